// Tags are never lost without a word: quitting, closing and opening other results ask first,
// Escape on a save question saves nothing, and a save says where it went.
#include "window_fixture.hpp"

namespace {
// Both the leaving check and the opening check compare against this exact text, so a change to the
// wording of the question has to be made here too.
const QString kUnsaved = QStringLiteral(
    "The tags have changed since they were last saved. Do you want to save them first?");
} // namespace

class KeepingTagsTest : public WindowTestCase {
    Q_OBJECT

  private slots:
    // A row gives the way out, the answer to the question and the two results expected: whether
    // the window is gone and whether the tag file is on disk. Cancel must leave the window open
    // and the disk untouched, No closes without a file, and Yes closes with one.
    void leavingWithUnsavedTagsAsks_data() {
        QTest::addColumn<bool>("byQuit");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("quit, cancel") << true << int(QMessageBox::Cancel) << false << false;
        QTest::newRow("quit, no") << true << int(QMessageBox::No) << true << false;
        QTest::newRow("quit, yes") << true << int(QMessageBox::Yes) << true << true;
        QTest::newRow("closing, cancel") << false << int(QMessageBox::Cancel) << false << false;
        QTest::newRow("closing, yes") << false << int(QMessageBox::Yes) << true << true;
    }
    void leavingWithUnsavedTagsAsks() {
        QFETCH(bool, byQuit);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        auto& w = Window();
        w.Open();
        w.Tag(3);
        w.Answer({QMessageBox::StandardButton(answer)});
        // A Yes leads into the save's own two questions, so two more answers are lined up for
        // those rows. In the other rows no save starts and one answer is enough.
        if (saved) {
            w.Answer({QMessageBox::No, QMessageBox::No});
        }
        if (byQuit) {
            w.Button("BitBtn1")->click();
        } else {
            w.Form().close();
        }
        // Only the first text is compared because the rows that save show further questions after
        // it.
        QCOMPARE(w.ShownTexts().constFirst(), kUnsaved);
        QCOMPARE(w.Form().isVisible(), !closed);
        QCOMPARE(std::filesystem::exists(w.TagFile()), saved);
    }

    void nothingChangedSinceTheSaveAsksNothing() {
        auto& w = Window();
        w.Open();
        w.Tag(3);
        w.Save(QMessageBox::No, QMessageBox::No);
        w.Button("BitBtn1")->click();
        QVERIFY(!w.Form().isVisible());
        // An empty list means the quit raised no box: the save has already brought the file level
        // with the tags.
        QCOMPARE(w.ShownTexts(), QStringList());
    }

    // The same open is tried twice. After Cancel the old tree must still be there with its tag,
    // seen as the status line at 4 under file 3. After Yes the tags are saved first and the other
    // results load.
    void openingOtherResultsWithUnsavedTagsAsks() {
        auto& w = Window();
        w.Open();
        w.Tag(3);
        w.Answer({QMessageBox::Cancel});
        w.Open({{'C', "Other"}});
        QCOMPARE(w.ShownTexts(), QStringList{kUnsaved});
        QCOMPARE(w.Text(4), QStringLiteral("File Currently Tagged for Download."));

        w.Answer({QMessageBox::Yes, QMessageBox::No, QMessageBox::No});
        w.Open({{'C', "Other"}});
        QCOMPARE(w.Text(1), QStringLiteral("Other"));
        // The tag saved a moment ago is read back with the new results, which gives the 1. Those
        // results hold a conference and no files, so no tag finds its file and the number in
        // brackets is 0.
        QCOMPARE(w.Label("pnl_count"), QStringLiteral("1 File Tagged.  (0)"));
        QVERIFY(!w.Form().Document().HasUnsavedTags());
    }

    void escapeOnASaveQuestionSavesNothing_data() {
        QTest::addColumn<int>("answeredBefore");
        // The number counts the save questions answered with Yes before Escape is pressed. With 1,
        // a save already under way must still be dropped without writing anything.
        QTest::newRow("first question") << 0;
        QTest::newRow("second question") << 1;
    }
    void escapeOnASaveQuestionSavesNothing() {
        QFETCH(int, answeredBefore);
        auto& w = Window();
        w.Open();
        w.Tag(3);
        if (answeredBefore > 0) {
            w.Answer({QMessageBox::Yes});
        }
        w.PressOnNextBox(Qt::Key_Escape);
        w.Button("cmd_save")->click();
        QVERIFY(!std::filesystem::exists(w.TagFile()));
        // The tags must still count as unsaved, or a later quit would drop them without asking.
        QVERIFY(w.Form().Document().HasUnsavedTags());
        QCOMPARE(w.Label("pnl_status"), QStringLiteral("File Currently Tagged for Download."));
    }

    void aSaveSaysWhereItWent() {
        auto& w = Window();
        // HOME is moved to the test's folder before the results are opened, so that the tag folder
        // DL lies inside the home folder and the save goes to DL itself.
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(QString::fromStdString(w.Folder().string())));
        std::filesystem::create_directory(w.Folder() / "DL");
        fixture::WriteResults(w.ResultsFile(), fixture::FolderLine(w.Folder() / "DL"),
                              fixture::kSample);
        w.OpenFile(w.ResultsFile());
        w.Tag(3);
        w.Save(QMessageBox::No, QMessageBox::No);
        // HOME is put back before the comparisons, since a failing QCOMPARE returns from the
        // function at once and would leave the changed value to the tests that follow.
        qputenv("HOME", home);
        QCOMPARE(w.Label("pnl_status"),
                 QStringLiteral("Tags saved: ") +
                     QString::fromStdString((w.Folder() / "DL" / "keyword.tag").string()));
        QVERIFY(std::filesystem::exists(w.Folder() / "DL" / "keyword.tag"));
    }
};

QTEST_MAIN(KeepingTagsTest)
#include "keeping_tags_test.moc"
