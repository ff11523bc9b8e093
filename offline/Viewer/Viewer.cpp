/*
 * Builds the main window of a tag viewer and routes user actions between a results document, a
 * tree model over that document's tree, and the menu, buttons and status panels. Opening by menu,
 * button or drop ends in one load routine, which settles unsaved tags before it replaces the
 * document's contents and then resets the panels. Clicks, keys and double-clicks act on the tree's
 * current row, and tagging goes through the document, after which the panels are refreshed from
 * it. Saving asks two questions and reports whether the tags were written, and both loading and
 * closing stop when that answer is no. Whether the last load read everything is kept in
 * loadedWhole_, so a cancelled open dialog cannot enable saving for a partial load.
 */
#include "Viewer.hpp"

#include "application.hpp"
#include "caller_messages.hpp"
#include "code_page.hpp"
#include "dialogs.hpp"
#include "files/tag_status.hpp"
#include "help_window.hpp"
#include "outline_delegate.hpp"
#include "path_text.hpp"
#include "status_panel.hpp"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace lorimax {

namespace {

// The size below the menu bar: of the 217 pixels of height, the button band takes 34 and the
// status bar 24, which leaves 159 for the tree.
constexpr int kClientWidth = 425;
constexpr int kClientHeight = 217;
constexpr int kButtonBandHeight = 34;
constexpr int kStatusBarHeight = 24;
// The status text takes what the count text leaves: 4 pixels on the left, 3 between them and 6
// on the right. The count panel is 135 wide, or as wide as its text needs.
constexpr int kStatusLeft = 4;
constexpr int kCountGap = 3;
constexpr int kRightGap = 6;
constexpr int kCountWidth = 135;
// A count text as long as that of a large tag file; the window opens wide enough for it.
const QString kWideCountText = QStringLiteral("100000 Files Tagged.  (100000)");
// The constructor measures the texts of codes 0 to this one; a longer text under a higher code
// would not be counted in the opening width.
constexpr std::int32_t kLastStatusCode = 7;

const QString kUnsavedQuestion = QStringLiteral(
    "The tags have changed since they were last saved. Do you want to save them first?");

// The size is in pixels, not points, because the buttons and panels are placed at fixed pixel
// positions and the text has to keep in step with them.
QFont FormFont(int pixelHeight, bool bold) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

StatusPanel* NewStatusPanel(QWidget* parent, const char* name, const QRect& place) {
    auto* panel = new StatusPanel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFont(FormFont(11, false));
    panel->setGeometry(place);
    return panel;
}

// A results file dropped on the window: one local file ending in .KQR.
QString DroppedResults(const QMimeData* data) {
    // The count is tested before constFirst, which must not be called on an empty list. Two files
    // dropped together are refused, not reduced to the first.
    if (data == nullptr || data->urls().size() != 1 || !data->urls().constFirst().isLocalFile()) {
        return {};
    }
    const QString file = data->urls().constFirst().toLocalFile();
    // The ending matches in either case, so "mail.kqr" is taken too. Any other file gives an empty
    // string, which the drag and drop handlers read as a refusal.
    return file.endsWith(QStringLiteral(".KQR"), Qt::CaseInsensitive) ? file : QString();
}

QString FromUtf8(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

} // namespace

// model_ is built from document_.Tree(), and members are initialised in the order the class
// declares them, so document_ must stay declared ahead of model_.
TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), model_(document_.Tree()) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Velmora Media Offline Keyword Vantrel v1.0"));
    setWindowIconText(kApplicationTitle);
    setFont(FormFont(11, true));
    setAcceptDrops(true);

    // The parts are built in order of need: the tree must exist before it goes into the layout,
    // and the status bar must exist before its panels can be measured for the opening width.
    OpenDialog = new FileOpenDialog(this);
    help_ = new HelpWindow(this);
    CreateMenus();
    CreateTree();

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Outline1, 1);
    layout->addWidget(CreateButtonBand());
    layout->addWidget(CreateStatusBar());
    setCentralWidget(client);

    // The longest status text and the count panel fit in the window as it opens.
    int statusWidth = 0;
    // Takes the widest of the status texts, so that none of them is cut when the window opens at
    // its default size.
    for (std::int32_t code = 0; code <= kLastStatusCode; ++code) {
        statusWidth =
            std::max(statusWidth, pnl_status->WidthFor(FromCodePage(offline::TagStatusText(code))));
    }
    const int countWidth = std::max(kCountWidth, pnl_count->WidthFor(kWideCountText));
    // With a status text of 277 pixels and the plain count panel this gives 4 + 277 + 3 + 135 + 6
    // = 425, exactly kClientWidth; wider texts widen the window.
    const int width =
        std::max(kClientWidth, kStatusLeft + statusWidth + kCountGap + countWidth + kRightGap);
    move(200, 99);
    resize(width, menuBar()->sizeHint().height() + kClientHeight);
}

TMainForm::~TMainForm() {
    FormDestroy();
}

void TMainForm::CreateMenus() {
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    const auto action = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        return item;
    };
    const auto separator = [](QMenu* menu, const char* name) {
        QAction* item = menu->addSeparator();
        item->setObjectName(QString::fromLatin1(name));
        return item;
    };

    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    OpenResults1 = action(File1, "OpenResults1", QStringLiteral("&Open Results"));
    N2 = separator(File1, "N2");
    SaveTagFile1 = action(File1, "SaveTagFile1", QStringLiteral("&Save Tag File"));
    // Saving stays off until results are loaded; EnableSaving later switches this item and the
    // cmd_save button together.
    SaveTagFile1->setEnabled(false);
    N1 = separator(File1, "N1");
    Exit1 = action(File1, "Exit1", QStringLiteral("Exit"));

    Settings1 = MainMenu1->addMenu(QStringLiteral("&Settings"));
    Settings1->setObjectName(QStringLiteral("Settings1"));
    // The menu item turns its own check mark over (ExpandResults1Click); the next load reads it.
    ExpandResults1 = action(Settings1, "ExpandResults1", QStringLiteral("&Expand Results"));
    ExpandResults1->setCheckable(true);
    ExpandResults1->setChecked(true);
    QMenu* boardTexts = Settings1->addMenu(QStringLiteral("Board &Texts"));
    boardTexts->setObjectName(QStringLiteral("BoardTexts1"));
    BoardTextsDos1 = action(boardTexts, "BoardTextsDos1", QStringLiteral("&DOS (437)"));
    BoardTextsWindows1 =
        action(boardTexts, "BoardTextsWindows1", QStringLiteral("&Windows (1252)"));
    // An action group is exclusive by default, so checking one page unchecks the other.
    auto* pages = new QActionGroup(boardTexts);
    for (QAction* page : {BoardTextsDos1, BoardTextsWindows1}) {
        page->setCheckable(true);
        pages->addAction(page);
    }
    // The remembered page reaches the model here, before CreateTree attaches the view, so the tree
    // starts out with the right page.
    const offline::CodePage remembered = RememberedBoardTexts();
    model_.SetCodePage(remembered);
    (remembered == offline::CodePage::Dos437 ? BoardTextsDos1 : BoardTextsWindows1)
        ->setChecked(true);
    // A choice is both stored for later starts and applied to the model at once. It hangs on
    // triggered, which setChecked does not emit, so restoring the check mark above does not store
    // the page again.
    const auto choose = [this](offline::CodePage page) {
        RememberBoardTexts(page);
        model_.SetCodePage(page);
    };
    connect(BoardTextsDos1, &QAction::triggered, this,
            [choose] { choose(offline::CodePage::Dos437); });
    connect(BoardTextsWindows1, &QAction::triggered, this,
            [choose] { choose(offline::CodePage::Windows1252); });

    Help1 = MainMenu1->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Contens1 = action(Help1, "Contens1", QStringLiteral("&Contents"));

    // Shown beside the captions; F1 is the form's help context 1.
    OpenResults1->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    SaveTagFile1->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    Exit1->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    Contens1->setShortcut(QKeySequence(Qt::Key_F1));

    connect(OpenResults1, &QAction::triggered, this, &TMainForm::OpenResults1Click);
    connect(SaveTagFile1, &QAction::triggered, this, &TMainForm::SaveTagFile1Click);
    connect(Exit1, &QAction::triggered, this, &TMainForm::Exit1Click);
    connect(Contens1, &QAction::triggered, this, &TMainForm::Contens1Click);
}

void TMainForm::CreateTree() {
    Outline1 = new QTreeView(this);
    Outline1->setObjectName(QStringLiteral("Outline1"));
    Outline1->setHeaderHidden(true);
    // Lets the view measure one row and reuse its height, which holds only as long as the delegate
    // draws every row equally high.
    Outline1->setUniformRowHeights(true);
    // The view does not take ownership of a delegate, so it is given the tree as its parent to be
    // deleted with it.
    Outline1->setItemDelegate(new OutlineDelegate(Outline1));
    Outline1->setIconSize(QSize(12, 12));
    Outline1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Outline1->setFont(FormFont(12, false));
    // The model has to be set before selectionModel() is used below, because setModel gives the
    // view a new selection model and a connection to the earlier one would be lost.
    Outline1->setModel(&model_);
    Outline1->installEventFilter(this);
    // Clicking another row runs the handler twice, through this signal and currentChanged, which
    // is harmless because it only redraws the state. A click on the row that is already current
    // emits this signal alone.
    connect(Outline1, &QTreeView::clicked, this, &TMainForm::Outline1Click);
    // Moving the selection with the keys shows the file's state as a click does.
    connect(Outline1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TMainForm::Outline1Click);
    connect(Outline1, &QTreeView::doubleClicked, this, &TMainForm::Outline1DblClick);
}

QWidget* TMainForm::CreateButtonBand() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    static_cast<QFrame*>(Panel1)->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedHeight(kButtonBandHeight);
    // Buttons are 95 wide and start 100 apart, leaving gaps of 5; the last one ends at 315 + 95 =
    // 410, inside the minimum client width of 425.
    const auto button = [this](const char* name, const QString& caption,
                               QStyle::StandardPixmap picture, int left) {
        auto* item = new QPushButton(style()->standardIcon(picture), caption, Panel1);
        item->setObjectName(QString::fromLatin1(name));
        item->setGeometry(left, 4, 95, 25);
        item->setIconSize(QSize(14, 14));
        return item;
    };
    cmd_save = button("cmd_save", QStringLiteral("Save Tag"), QStyle::SP_DialogSaveButton, 15);
    BitBtn2 = button("BitBtn2", QStringLiteral("Open KQR"), QStyle::SP_DialogOpenButton, 115);
    cmd_tag = button("cmd_tag", QStringLiteral("Tag File"), QStyle::SP_DialogApplyButton, 215);
    BitBtn1 = button("BitBtn1", QStringLiteral("Quit"), QStyle::SP_DialogCloseButton, 315);
    cmd_save->setEnabled(false);
    cmd_tag->setEnabled(false);
    connect(cmd_save, &QPushButton::clicked, this, &TMainForm::SaveTagFile1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TMainForm::OpenResults1Click);
    connect(cmd_tag, &QPushButton::clicked, this, &TMainForm::cmd_tagClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TMainForm::Exit1Click);
    return Panel1;
}

QWidget* TMainForm::CreateStatusBar() {
    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    static_cast<QFrame*>(Panel3)->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3->setFixedHeight(kStatusBarHeight);
    pnl_status = NewStatusPanel(Panel3, "pnl_status", QRect(kStatusLeft, 4, 277, 16));
    pnl_count = NewStatusPanel(Panel3, "pnl_count", QRect(284, 4, kCountWidth, 16));
    // Installed once both panels exist, since the resize handler it leads to uses them both.
    Panel3->installEventFilter(this);
    return Panel3;
}

// Lays out the status panels when their bar changes size, and lets that event travel on. A tagging
// key on a file is consumed by returning true, so the tree does not act on it as well; on other
// rows these keys keep their usual effect in the tree.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel3 && event->type() == QEvent::Resize) {
        Panel3Resize();
    }
    if (watched == Outline1 && event->type() == QEvent::KeyPress) {
        // Space and Enter on a file tag or untag it as the button does.
        const int key = static_cast<QKeyEvent*>(event)->key();
        const auto item = document_.Tree().ItemAt(SelectedNumber());
        if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && item &&
            item->level == Level::File) {
            cmd_tagClick();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Gives the count panel its current width and the status panel the rest. For a bar of 500 and a
// count of 135, the status panel gets 500 - 148 = 352 and ends at 356; the count starts at 359 and
// ends at 494, 6 short of the edge.
void TMainForm::Panel3Resize() {
    const int countWidth = pnl_count->width();
    pnl_status->resize(Panel3->width() - (kStatusLeft + kCountGap + countWidth + kRightGap),
                       pnl_status->height());
    pnl_count->move(kStatusLeft + pnl_status->width() + kCountGap, pnl_count->y());
}

// The count panel is sized first because Panel3Resize reads its width to place both. A shorter
// text lets it shrink again, but not below 135.
void TMainForm::LayOutStatusPanels() {
    pnl_count->resize(std::max(kCountWidth, pnl_count->WidthFor(pnl_count->text())),
                      pnl_count->height());
    Panel3Resize();
}

// Runs from the destructor while the members are still alive. The tree is a child widget, deleted
// by the base class only after model_ is gone, so it is detached from the model here.
void TMainForm::FormDestroy() {
    document_.WipeOutline();
    Outline1->setModel(nullptr);
}

std::size_t TMainForm::SelectedNumber() const {
    return model_.NumberOf(Outline1->currentIndex());
}

void TMainForm::OpenResults1Click() {
    if (OpenDialog->Execute()) {
        OpenResultsFile(OpenDialog->FileName());
        return;
    }
    // Results whose tags were not all read stay unsaveable after a cancel too.
    EnableSaving(loadedWhole_ && model_.rowCount() > 0);
}

// Returns false only when the user keeps the present results, and true even when the load reported
// an error. The question about unsaved tags has to come before LoadResults, which replaces the
// tags it is about.
bool TMainForm::OpenResultsFile(const QString& fileName) {
    if (!UnsavedTagsSettled()) {
        return false;
    }
    OpenDialog->RememberFolderOf(fileName);
    const auto outcome = document_.LoadResults(PathOf(fileName));
    ShowOpenedItems(outcome);
    loadedWhole_ = !outcome.error;
    // The old caption, status and count are cleared before the error box opens, so they do not
    // stand behind it as if they belonged to the new results.
    ShowNewResults(loadedWhole_);
    if (outcome.error) {
        MessageBox::ShowError(this, FromUtf8(*outcome.error));
        // The tags of these results were not all read: a save now would lose the rest.
        EnableSaving(false);
        return true;
    }
    EnableSaving(model_.rowCount() > 0);
    return true;
}

void TMainForm::ShowNewResults(bool whole) {
    // Nothing is selected in the new tree; the count is that of these results, when they were
    // read whole with their tags.
    cmd_tag->setText(QStringLiteral("Tag File"));
    cmd_tag->setEnabled(false);
    pnl_status->Show(QString());
    if (whole) {
        ShowCountText();
    } else {
        // No count is shown for a partial load; the layout still runs so that a panel widened for
        // an earlier count goes back to its usual width.
        pnl_count->Show(QString());
        LayOutStatusPanels();
    }
}

void TMainForm::ShowOpenedItems(const ResultsDocument::LoadOutcome& outcome) {
    const ResultsTree& tree = document_.Tree();
    // The setting governs conferences and libraries only; matched files are expanded below
    // whatever it says.
    if (ExpandResults1->isChecked()) {
        for (std::uint32_t index = 0; index < tree.ConferenceCount(); ++index) {
            Outline1->expand(model_.IndexOf(ItemRef{Level::Conference, index, 0}));
        }
        for (std::uint32_t index = 0; index < tree.LibraryCount(); ++index) {
            Outline1->expand(model_.IndexOf(ItemRef{Level::Library, index, 0}));
        }
    }
    // A matched file is set open; under a closed library it shows so once the caller opens it.
    for (const std::uint32_t file : outcome.matchedFiles) {
        Outline1->expand(model_.IndexOf(ItemRef{Level::File, file, 0}));
    }
}

// Reads the state from the document each time, so ToggleSelected can also call it to refresh after
// a change. On a row that is not a file it only disables the button and leaves caption and status
// text standing; an untagged file clears the status text.
void TMainForm::Outline1Click() {
    const auto item = document_.Tree().ItemAt(SelectedNumber());
    if (!item || item->level != Level::File) {
        cmd_tag->setEnabled(false);
        return;
    }
    const TFileTag& tag = document_.Tree().Tag(item->index);
    QString text;
    if (tag.Tagged) {
        cmd_tag->setText(QStringLiteral("UnTag File"));
        text = FromCodePage(offline::TagStatusText(tag.Status));
    } else {
        cmd_tag->setText(QStringLiteral("Tag File"));
    }
    pnl_status->Show(text);
    cmd_tag->setEnabled(true);
}

void TMainForm::cmd_tagClick() {
    ToggleSelected(false);
}

void TMainForm::Outline1DblClick() {
    ToggleSelected(true);
}

// Common path of button, keys and double-click. The document decides whether anything changed; if
// not, the panels and the tree are left as they are. Untagging refreshes the texts but does not
// open, close or scroll anything.
void TMainForm::ToggleSelected(bool byDoubleClick) {
    const auto change = document_.ToggleTag(SelectedNumber());
    if (!change.changed) {
        return;
    }
    Outline1Click();
    if (change.tagged) {
        const QModelIndex file = model_.IndexOf(ItemRef{Level::File, change.file, 0});
        // After a double-click the tree turns the file over itself, which opens it.
        Outline1->setExpanded(file, !byDoubleClick);
        ScrollToStatusLine(change.file);
    }
    ShowCountText();
}

void TMainForm::ScrollToStatusLine(std::uint32_t file) {
    // Once the tree has opened the file (after a double-click, right after this handler).
    const std::uint32_t row = document_.Tree().StatusLineCount(file) - 1;
    // A persistent index follows its row if the model changes before the timer fires, and turns
    // invalid if the row goes, which the lambda checks. With Outline1 as context, the call is
    // dropped if the tree is destroyed first.
    const QPersistentModelIndex line(model_.IndexOf(ItemRef{Level::StatusLine, file, row}));
    QTimer::singleShot(0, Outline1, [this, line] {
        if (line.isValid()) {
            Outline1->scrollTo(line);
        }
    });
}

void TMainForm::ShowCountText() {
    pnl_count->Show(FromUtf8(document_.CountText()));
    LayOutStatusPanels();
}

void TMainForm::EnableSaving(bool enabled) {
    SaveTagFile1->setEnabled(enabled);
    cmd_save->setEnabled(SaveTagFile1->isEnabled());
}

void TMainForm::SaveTagFile1Click() {
    SaveTags();
}

// Returns true only when the tag file was written. Cancel at either question leaves before
// SaveTags of the document is reached, so nothing is written; a failed write is shown and also
// gives false, which keeps UnsavedTagsSettled from letting a load or a close go on.
bool TMainForm::SaveTags() {
    std::int32_t flags = 0;
    const QString prompt =
        QStringLiteral(
            "Do you want to be prompted for download of the files when you log back onto ") +
        FromCodePage(document_.SystemName(), model_.CodePage()) + QStringLiteral(" ?");
    const auto promptAnswer = MessageBox::Confirm(this, prompt);
    if (promptAnswer == QMessageBox::Cancel) {
        return false;
    }
    if (promptAnswer == QMessageBox::Yes) {
        flags = offline::kTagFlagPromptAtLogon;
    }
    const auto deleteAnswer = MessageBox::Confirm(
        this, QStringLiteral("Do you want the tag file to be deleted if all the "
                             "files are downloaded successfully ?"));
    if (deleteAnswer == QMessageBox::Cancel) {
        return false;
    }
    if (deleteAnswer == QMessageBox::Yes) {
        flags += offline::kTagFlagDeleteWhenAllDownloaded;
    }
    if (const auto error = document_.SaveTags(flags)) {
        MessageBox::ShowError(this, FromUtf8(*error));
        return false;
    }
    // This message stays until a file row is clicked or selected, or other results are loaded.
    pnl_status->Show(FromUtf8(SavedText(document_.TagFile(), document_.TagFileBesideResults())));
    return true;
}

// True means the caller may drop the current tags: there was nothing to save, the save succeeded,
// or the user chose No. Yes followed by a cancelled or failed save counts as not settled, just
// like Cancel.
bool TMainForm::UnsavedTagsSettled() {
    if (!document_.HasUnsavedTags()) {
        return true;
    }
    switch (MessageBox::Confirm(this, kUnsavedQuestion)) {
    case QMessageBox::Yes:
        return SaveTags();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TMainForm::Contens1Click() {
    help_->ShowContents();
}

// Goes through close() so that closeEvent can still ask about unsaved tags and keep the window
// open.
void TMainForm::Exit1Click() {
    close();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (UnsavedTagsSettled()) {
        event->accept();
    } else {
        event->ignore();
    }
}

// Without acceptance here Qt does not deliver the drop, so unsuitable files are turned away while
// still being dragged.
void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedResults(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

// The data is examined again to get the path; the file then takes the same route as one chosen in
// the dialog, including the question about unsaved tags.
void TMainForm::dropEvent(QDropEvent* event) {
    const QString file = DroppedResults(event->mimeData());
    if (!file.isEmpty()) {
        event->acceptProposedAction();
        OpenResultsFile(file);
    }
}

} // namespace lorimax
