// The main window as it starts: components, captions, places, menus, the status bar layout,
// help and closing.
#include "code_page.hpp"
#include "help_window.hpp"
#include "window_fixture.hpp"

#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTextBrowser>

// Each slot is one test on a window of its own: init() of WindowTestCase builds it and waits until
// it is exposed, and cleanup() fails the test if an answer queued for a box was not taken.
class WindowTest : public WindowTestCase {
    Q_OBJECT

  private slots:
    void startsAsTheFormWasDesigned() {
        auto& w = Window();
        QCOMPARE(w.Form().windowTitle(),
                 QStringLiteral("Velmora Media Offline Keyword Vantrel v1.0"));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Keyword Vantrel"));
        // 425 wide, or wider where the font in use needs it for the texts of the status bar.
        QVERIFY(w.Form().centralWidget()->width() >= 425);
        // The heights below add up to this one: 34 for Panel1, 159 for the tree and 24 for Panel3
        // make 217, so none of them can change alone.
        QCOMPARE(w.Form().centralWidget()->height(), 217);
        QCOMPARE(w.Tree()->height(), 159);
        QCOMPARE(w.Find<QWidget>("Panel1")->height(), 34);
        QCOMPARE(w.Find<QWidget>("Panel3")->height(), 24);
        QCOMPARE(w.Tree()->model()->rowCount(), 0);
        QVERIFY(w.Form().font().bold());
        // Qt hands a parent's font down to its children, so the tree and the status label stay
        // plain only if they are given a weight of their own.
        QVERIFY(!w.Tree()->font().bold());
        QVERIFY(!w.Find<QLabel>("pnl_status")->font().bold());

        struct Expected {
            const char* name;
            QString caption;
            QRect place;
            bool enabled;
        };
        // The buttons are 95 wide and 5 apart (15 + 95 + 5 = 115), and the last ends at 410, which
        // leaves 15 on the right of 425 as on the left. Saving and tagging are disabled because no
        // results are open yet.
        for (const Expected& button :
             {Expected{"cmd_save", "Save Tag", QRect(15, 4, 95, 25), false},
              Expected{"BitBtn2", "Open KQR", QRect(115, 4, 95, 25), true},
              Expected{"cmd_tag", "Tag File", QRect(215, 4, 95, 25), false},
              Expected{"BitBtn1", "Quit", QRect(315, 4, 95, 25), true}}) {
            QPushButton* item = w.Button(button.name);
            // A failed check returns from the test, so a missing button is reported by name and
            // never dereferenced.
            QVERIFY2(item != nullptr, button.name);
            QCOMPARE(item->text(), button.caption);
            QCOMPARE(item->geometry(), button.place);
            QCOMPARE(item->isEnabled(), button.enabled);
            QVERIFY(!item->icon().isNull());
        }
        QCOMPARE(w.Label("pnl_status"), QString());
        QCOMPARE(w.Label("pnl_count"), QString());
        QCOMPARE(w.Find<QLabel>("pnl_status")->frameShadow(), QFrame::Sunken);
        QVERIFY(!w.Action("SaveTagFile1")->isEnabled());
        QVERIFY(w.Action("ExpandResults1")->isChecked());
    }

    void menusComeInTheirOrder() {
        QMenuBar* bar = Window().Form().menuBar();
        QStringList captions;
        for (QAction* menu : bar->actions()) {
            QStringList items;
            for (QAction* item : menu->menu()->actions()) {
                // A separator has no text to compare, so it is written as a dash. Only one level
                // is walked: an entry with a submenu would show just its own caption.
                items << (item->isSeparator() ? QStringLiteral("-") : item->text());
            }
            captions << menu->text() + QStringLiteral(": ") + items.join(QStringLiteral(", "));
        }
        QCOMPARE(captions,
                 (QStringList{"&File: &Open Results, -, &Save Tag File, -, Exit",
                              "&Settings: &Expand Results, Board &Texts", "&Help: &Contents"}));
    }

    void statusBarLaysOutItsTwoPanels() {
        auto& w = Window();
        w.Form().resize(425, w.Form().height());
        // The layout may follow the resize only once events have run, so the width is waited for
        // before the labels are measured.
        QTRY_COMPARE(w.Find<QWidget>("Panel3")->width(), 425);
        QCOMPARE(w.Find<QLabel>("pnl_status")->geometry(), QRect(4, 4, 277, 16));
        QCOMPARE(w.Find<QLabel>("pnl_count")->geometry(), QRect(284, 4, 135, 16));
        w.Form().resize(600, w.Form().height());
        QTRY_COMPARE(w.Find<QWidget>("Panel3")->width(), 600);
        // All of the 175 extra pixels go to the status label (277 + 175 = 452). The count label
        // keeps its 135, the gap of 3 and the 6 at the right edge.
        QCOMPARE(w.Find<QLabel>("pnl_status")->geometry(), QRect(4, 4, 452, 16));
        QCOMPARE(w.Find<QLabel>("pnl_count")->geometry(), QRect(459, 4, 135, 16));
    }

    void expandResultsTurnsItsMarkOver() {
        QAction* expand = Window().Action("ExpandResults1");
        expand->trigger();
        QVERIFY(!expand->isChecked());
        expand->trigger();
        QVERIFY(expand->isChecked());
    }

    // Windows-1252 until the caller chooses; the choice holds at the next run.
    void boardTextsAreReadAsTheCallerChoseAtTheNextRunToo() {
        // The window from init() was built before this clearing, so the test looks only at
        // fixtures made after it.
        QSettings(QStringLiteral("Velmora Media"), QStringLiteral("lorimax")).clear();
        {
            // The inner scope destroys this window before the next one is built, which stands for
            // closing the program and starting it again.
            WindowFixture first;
            QVERIFY(first.Action("BoardTextsWindows1")->isChecked());
            QCOMPARE(first.Form().Model().CodePage(), offline::CodePage::Windows1252);
            first.Action("BoardTextsDos1")->trigger();
            QCOMPARE(first.Form().Model().CodePage(), offline::CodePage::Dos437);
        }
        WindowFixture next;
        QVERIFY(next.Action("BoardTextsDos1")->isChecked());
        QVERIFY(!next.Action("BoardTextsWindows1")->isChecked());
        QCOMPARE(next.Form().Model().CodePage(), offline::CodePage::Dos437);
        // Going back to Windows 1252 also leaves the default stored for whatever runs next.
        next.Action("BoardTextsWindows1")->trigger();
        QCOMPARE(lorimax::RememberedBoardTexts(), offline::CodePage::Windows1252);
    }

    void contentsOpensTheHelp() {
        Window().Action("Contens1")->trigger();
        // The lookup is not retried, so the window must exist as a child of the form as soon as
        // the action returns; only its showing may come later.
        auto* help = Window().Form().findChild<lorimax::HelpWindow*>(QStringLiteral("HelpWindow"));
        QVERIFY(help != nullptr);
        QTRY_VERIFY(help->isVisible());
        auto* browser = help->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
        QCOMPARE(browser->source(), QUrl(QStringLiteral("qrc:/lorimax/help/lorimax.html")));
        // The address alone would not show that the page was loaded, so a phrase of its text is
        // looked for too.
        QVERIFY(browser->toPlainText().contains(QStringLiteral("Tagging and untagging files")));
    }

    void quitClosesTheWindowWithoutAsking() {
        Window().Button("BitBtn1")->click();
        // The fixture still owns the closed form, so it can be asked after the click.
        QVERIFY(!Window().Form().isVisible());
        QCOMPARE(Window().ShownTexts(), QStringList());
    }
};

// The macro's main creates the QApplication before the test object, which the widgets need. The
// moc output is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
