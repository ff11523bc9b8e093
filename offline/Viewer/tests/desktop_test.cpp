// The keyboard and the desktop: Space and Enter tag, the menu's keys, the open dialog's folder,
// and results dropped on the window.
#include "window_fixture.hpp"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

// Drives the main window with real key presses and drag events, then reads the outcome back from
// the tree, the labels and the files on disk. The tests reach the window through Window() and open
// the sample results or write their own. Items are named by display number, counted from 1 down
// the tree, and a status line takes a number too, so numbers shift as files are tagged. Drop()
// stands in for the desktop's drag and drop.
class DesktopTest : public WindowTestCase {
    Q_OBJECT

  private slots:
    void spaceAndEnterTagAndUntagAFile_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("enter") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
    }
    void spaceAndEnterTagAndUntagAFile() {
        QFETCH(int, key);
        auto& w = Window();
        w.Open();
        // Item 3 is the file with id 7, after conference Main (1) and library Utilities (2).
        // Tagging it puts its status line at number 4.
        w.Click(3);
        QTest::keyClick(w.Tree(), Qt::Key(key));
        QCOMPARE(w.Text(4), QStringLiteral("File Currently Tagged for Download."));
        QCOMPARE(w.Button("cmd_tag")->text(), QStringLiteral("UnTag File"));
        QTest::keyClick(w.Tree(), Qt::Key(key));
        QCOMPARE(w.Label("pnl_count"), QStringLiteral("0 Files Tagged.  (0)"));
        // Item 2 is a library, on which the same key must leave the tag list empty.
        w.Click(2);
        QTest::keyClick(w.Tree(), Qt::Key(key));
        QVERIFY(w.Form().Document().TagList().empty());
    }

    void theMenuShowsItsKeys() {
        auto& w = Window();
        QCOMPARE(w.Action("OpenResults1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(w.Action("SaveTagFile1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(w.Action("Exit1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
        QCOMPARE(w.Action("Contens1")->shortcut(), QKeySequence(Qt::Key_F1));
    }

    void ctrlSSavesAndCtrlOOpens() {
        auto& w = Window();
        // Qt passes shortcuts only to the active window, so the key clicks below would do nothing
        // before this.
        QVERIFY(QTest::qWaitForWindowActive(&w.Form()));
        w.Open();
        w.Tag(3);
        w.Answer({QMessageBox::No, QMessageBox::No});
        QTest::keyClick(w.Tree(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(fixture::ReadBytes(w.TagFile()), fixture::kComments + "0\r\n7\r\n0\r\n");
        w.ShownTexts();
        // The results file is replaced under the same name by a single conference, so "Other" as
        // item 1 proves that Ctrl+O read it again.
        w.Files().WriteResults({{'C', "Other"}});
        lorimax::FileOpenDialog::setNextFileName(QString::fromStdString(w.ResultsFile().string()));
        QTest::keyClick(w.Tree(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(w.Text(1), QStringLiteral("Other"));
    }

    void theOpenDialogStartsInTheFolderOfTheResultsOpenedLast() {
        auto& w = Window();
        auto* dialog = w.Form().findChild<lorimax::FileOpenDialog*>(QStringLiteral("OpenDialog"));
        std::filesystem::create_directory(w.Folder() / "elsewhere");
        fixture::WriteResults(w.Folder() / "elsewhere" / "R.KQR", "C:\\DL", fixture::kSample);
        w.OpenFile(w.Folder() / "elsewhere" / "R.KQR");
        QCOMPARE(lorimax::PathOf(dialog->StartFolder()), w.Folder() / "elsewhere");
        // The second file arrives by drop rather than by opening, and it must move the dialog's
        // start folder as well.
        w.Files().WriteResults();
        QVERIFY(Drop(w, w.ResultsFile()));
        QCOMPARE(lorimax::PathOf(dialog->StartFolder()), w.Folder());
    }

    void resultsDroppedOnTheWindowOpen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("opened");
        QTest::newRow("upper case") << QStringLiteral("RESULTS.KQR") << true;
        QTest::newRow("lower case") << QStringLiteral("results.kqr") << true;
        QTest::newRow("another kind of file") << QStringLiteral("README.TXT") << false;
    }
    void resultsDroppedOnTheWindowOpen() {
        QFETCH(QString, name);
        QFETCH(bool, opened);
        auto& w = Window();
        // The file gets valid results whatever its name, so README.TXT is refused for its name
        // alone. The 2 rows are the conferences Main and Archive.
        const auto file = w.Folder() / name.toStdString();
        fixture::WriteResults(file, fixture::FolderLine(w.Folder()), fixture::kSample);
        QCOMPARE(Drop(w, file), opened);
        QCOMPARE(w.Tree()->model()->rowCount(), opened ? 2 : 0);
    }

  private:
    // Drags a file onto the window and drops it there; whether the window took it.
    static bool Drop(WindowFixture& w, const std::filesystem::path& file) {
        // The events keep only a pointer to this data, so it has to outlive both of them.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
        const QPoint middle = w.Form().rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w.Form(), &enter);
        // A desktop delivers no drop after a refused enter, so none is sent here either.
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w.Form(), &drop);
        return drop.isAccepted();
    }
};

// Runs each private slot as a test, once for each row of its _data slot if it has one. The moc
// file is included because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
