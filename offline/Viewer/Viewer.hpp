#pragma once

#include "results_document.hpp"
#include "results_model.hpp"

#include <QMainWindow>

class QAction;
class QMenu;
class QPushButton;
class QTreeView;
class QWidget;

namespace lorimax {

class FileOpenDialog;
class HelpWindow;
class StatusPanel;

// The main window of lorimax: the results tree, the four buttons and the status bar. The
// components keep the names of the form (Outline1, cmd_tag, pnl_status, ...) as object names.
// A results file comes through the open dialog, a drop on the window or the command line.
class TMainForm : public QMainWindow {
    Q_OBJECT

  public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    ResultsDocument& Document() { return document_; }
    ResultsModel& Model() { return model_; }

    void OpenResults1Click();
    // Opens results after asking about unsaved tags; false when the caller kept them.
    bool OpenResultsFile(const QString& fileName);
    void Outline1Click();
    void Outline1DblClick();
    void cmd_tagClick();
    void SaveTagFile1Click();
    void Panel3Resize();
    void Contens1Click();
    void Exit1Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void CreateMenus();
    void CreateTree();
    QWidget* CreateButtonBand();
    QWidget* CreateStatusBar();
    void FormDestroy();
    std::size_t SelectedNumber() const;
    void ToggleSelected(bool byDoubleClick);
    void ShowOpenedItems(const ResultsDocument::LoadOutcome& outcome);
    void ShowNewResults(bool whole);
    void ShowCountText();
    void LayOutStatusPanels();
    void EnableSaving(bool enabled);
    // Saves with the two questions; false when the caller cancelled or the save failed.
    bool SaveTags();
    // True when nothing unsaved is in the way: no unsaved tags, or the caller saved or dropped
    // them.
    bool UnsavedTagsSettled();
    void ScrollToStatusLine(std::uint32_t file);

    ResultsDocument document_;
    ResultsModel model_;
    // The last load read the results and their tags to the end.
    bool loadedWhole_ = true;

    QMenu* File1 = nullptr;
    QAction* OpenResults1 = nullptr;
    QAction* N2 = nullptr;
    QAction* SaveTagFile1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Settings1 = nullptr;
    QAction* ExpandResults1 = nullptr;
    // How the board's texts are read, remembered between runs.
    QAction* BoardTextsDos1 = nullptr;
    QAction* BoardTextsWindows1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Contens1 = nullptr;
    FileOpenDialog* OpenDialog = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* cmd_save = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* cmd_tag = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QWidget* Panel3 = nullptr;
    StatusPanel* pnl_status = nullptr;
    StatusPanel* pnl_count = nullptr;
    QTreeView* Outline1 = nullptr;
    HelpWindow* help_ = nullptr;
};

} // namespace lorimax
