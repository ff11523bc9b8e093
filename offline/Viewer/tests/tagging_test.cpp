// Tagging by button and double-click, what a click shows, and saving with the two questions.
#include "window_fixture.hpp"

namespace {
// Drives the window as a caller would, by click, key, double-click and button, and compares the
// button text, the two labels, the tree and the tag list after each step. Clicks and texts take
// item numbers that run over the whole tree, so a status line shown under a file moves everything
// below it down by one. In the sample without tags, item 3 is the file with id 7, item 4 the one
// with id 12 and item 7 the one with id 30. Saving asks two questions, whose answers become one
// number in the tag file.
const QString kPrompt = QStringLiteral(
    "Do you want to be prompted for download of the files when you log back onto Velmora BBS ?");
const QString kDelete = QStringLiteral(
    "Do you want the tag file to be deleted if all the files are downloaded successfully ?");
} // namespace

class TaggingTest : public WindowTestCase {
    Q_OBJECT

  private slots:
    void tagFileOfThreeIdsTwoInTheTree() {
        auto& w = Window();
        w.OpenWithTags({{7, 0}, {12, 1}, {99, 7}});
        // The first number counts the entries of the tag file, the one in brackets those found in
        // these results; id 99 is not among them.
        QCOMPARE(w.Label("pnl_count"), QStringLiteral("3 Files Tagged.  (2)"));
        QVERIFY(w.Expanded(3));
        QCOMPARE(w.Text(4), QStringLiteral("File Currently Tagged for Download."));
        // The status line of file 3 is item 4, so the file with id 12 has moved from 4 to 5 and
        // its own status is item 6.
        QVERIFY(w.Expanded(5));
        QCOMPARE(w.Text(6), QStringLiteral("File was downloaded sucessfully."));

        QCOMPARE(w.Save(QMessageBox::No, QMessageBox::No), (QStringList{kPrompt, kDelete}));
        // The entry for id 99 is written back with its status 7, although the results do not list
        // it; saving must not drop tags that belong to other results.
        QCOMPARE(
            QString::fromStdString(fixture::ReadBytes(w.TagFile())),
            QString::fromStdString(fixture::kComments + "0\r\n7\r\n0\r\n12\r\n1\r\n99\r\n7\r\n"));
    }

    void clickShowsTheStateOfFilesOnly() {
        auto& w = Window();
        w.OpenWithTags({{12, 1}});
        w.Click(4);
        QCOMPARE(w.Button("cmd_tag")->text(), QStringLiteral("UnTag File"));
        QVERIFY(w.Button("cmd_tag")->isEnabled());
        QCOMPARE(w.Label("pnl_status"), QStringLiteral("File was downloaded sucessfully."));
        // Anything but a file switches the button off but leaves the status label as it was, so
        // the text of the last file stays in view.
        for (std::size_t other : {1, 2, 5}) { // conference, library, status line
            w.Click(other);
            QVERIFY(!w.Button("cmd_tag")->isEnabled());
            QCOMPARE(w.Label("pnl_status"), QStringLiteral("File was downloaded sucessfully."));
        }
        // An untagged file clears the label, which still held the text of file 4.
        w.Click(3);
        QCOMPARE(w.Button("cmd_tag")->text(), QStringLiteral("Tag File"));
        QCOMPARE(w.Label("pnl_status"), QString());
        QVERIFY(w.Button("cmd_tag")->isEnabled());
    }

    void statusOfLettersShowsNoText() {
        auto& w = Window();
        // The status of id 7 is not a number. The file still counts as tagged and the tree shows
        // the word as it stands, while the label stays empty.
        fixture::WriteBytes(w.TagFile(), fixture::kComments + "0\r\n7\r\nlots\r\n");
        w.Open();
        w.Click(3);
        QCOMPARE(w.Button("cmd_tag")->text(), QStringLiteral("UnTag File"));
        QCOMPARE(w.Label("pnl_status"), QString());
        QCOMPARE(w.Text(4), QStringLiteral("lots"));
    }

    void movingTheSelectionWithTheKeysShowsTheFilesState() {
        auto& w = Window();
        w.OpenWithTags({{12, 1}});
        w.Click(3);
        QCOMPARE(w.Button("cmd_tag")->text(), QStringLiteral("Tag File"));
        // File 3 is untagged and has no status line, so one step down lands on file 4. No mouse
        // click is involved, so the button and label must follow the current item.
        QTest::keyClick(w.Tree(), Qt::Key_Down);
        QCOMPARE(w.Button("cmd_tag")->text(), QStringLiteral("UnTag File"));
        QCOMPARE(w.Label("pnl_status"), QStringLiteral("File was downloaded sucessfully."));
    }

    void aKeptStatusWithoutTextShowsItsNumber() {
        auto& w = Window();
        // The file ends after the id 12, without a status for it.
        fixture::WriteBytes(w.TagFile(), fixture::kComments + "0\r\n7\r\nlots\r\n12");
        w.Open();
        QCOMPARE(w.Label("pnl_count"), QStringLiteral("2 Files Tagged.  (2)"));
        QCOMPARE(w.Text(4), QStringLiteral("lots"));
        QCOMPARE(w.Text(6), QStringLiteral("-1")); // no status line of its own: the kept -1
    }

    void sameIdTwiceFallsOnOneFile() {
        auto& w = Window();
        // Both entries count and both hang below file 7, as items 8 and 9 in the order of the tag
        // file.
        w.OpenWithTags({{30, 0}, {30, 5}});
        QCOMPARE(w.Label("pnl_count"), QStringLiteral("2 Files Tagged.  (2)"));
        QCOMPARE(w.Tree()->model()->rowCount(w.Item(7)), 2);
        QCOMPARE(w.Text(8), QStringLiteral("File Currently Tagged for Download."));
        QCOMPARE(w.Text(9), QStringLiteral("You didn't have enough Bytes to download this file."));
    }

    void buttonTagsAndUntags() {
        auto& w = Window();
        w.OpenWithTags({{15, 4}});
        w.Click(4); // ARJ 2.41, id 12
        w.Button("cmd_tag")->click();
        QCOMPARE(w.Button("cmd_tag")->text(), QStringLiteral("UnTag File"));
        QCOMPARE(w.Label("pnl_status"), QStringLiteral("File Currently Tagged for Download."));
        // The new status line takes number 5 and pushes LHA213.EXE down; after untagging, item 5
        // is that file again.
        QCOMPARE(w.Text(5), QStringLiteral("File Currently Tagged for Download."));
        QVERIFY(w.Expanded(4));
        QCOMPARE(w.Label("pnl_count"), QStringLiteral("2 Files Tagged.  (2)"));
        // A new tag goes to the end of the list with status 0, and the entry that was loaded keeps
        // its place and its status 4.
        QCOMPARE(w.Form().Document().TagList(), (Tags{{15, 4}, {12, 0}}));

        w.Button("cmd_tag")->click();
        QCOMPARE(w.Button("cmd_tag")->text(), QStringLiteral("Tag File"));
        QCOMPARE(w.Label("pnl_status"), QString());
        QCOMPARE(w.Text(5), QStringLiteral("LHA213.EXE    65536  01-20-93  LHA 2.13"));
        QCOMPARE(w.Label("pnl_count"), QStringLiteral("1 File Tagged.  (1)"));
        QCOMPARE(w.Form().Document().TagList(), (Tags{{15, 4}}));
    }

    void doubleClickTagsAndUntags() {
        auto& w = Window();
        w.Open();
        w.DoubleClick(3);
        // The file must be open after the double-click, so that its new status line can be seen.
        QVERIFY(w.Expanded(3));
        QCOMPARE(w.Text(4), QStringLiteral("File Currently Tagged for Download."));
        QCOMPARE(w.Label("pnl_count"), QStringLiteral("1 File Tagged.  (1)"));
        w.DoubleClick(3);
        QCOMPARE(w.Tree()->model()->rowCount(w.Item(3)), 0);
        QCOMPARE(w.Label("pnl_count"), QStringLiteral("0 Files Tagged.  (0)"));
        QCOMPARE(w.Button("cmd_tag")->text(), QStringLiteral("Tag File"));
        // Double-clicks elsewhere only turn branches over.
        w.DoubleClick(2);
        // The library was open after loading, so a double-click closes it, and no tag is made.
        QVERIFY(!w.Expanded(2));
        QVERIFY(w.Form().Document().TagList().empty());
    }

    // Untagging forgets the entry altogether, so tagging again does not bring back the old status
    // 1: id 7 returns with status 0, behind id 40.
    void retaggingResetsTheStatusAndMovesTheEntry() {
        auto& w = Window();
        w.OpenWithTags({{7, 1}, {40, 6}});
        w.Click(3);
        w.Button("cmd_tag")->click();
        w.Button("cmd_tag")->click();
        QCOMPARE(w.Label("pnl_status"), QStringLiteral("File Currently Tagged for Download."));
        QCOMPARE(w.Form().Document().TagList(), (Tags{{40, 6}, {7, 0}}));
    }

    // The first question adds 1 and the second adds 2, so two answers of Yes give 3.
    void savingWritesTheAnswersAsFlags_data() {
        QTest::addColumn<int>("prompt");
        QTest::addColumn<int>("remove");
        QTest::addColumn<QString>("flags");
        QTest::newRow("no, no") << int(QMessageBox::No) << int(QMessageBox::No) << "0";
        QTest::newRow("yes, no") << int(QMessageBox::Yes) << int(QMessageBox::No) << "1";
        QTest::newRow("no, yes") << int(QMessageBox::No) << int(QMessageBox::Yes) << "2";
        QTest::newRow("yes, yes") << int(QMessageBox::Yes) << int(QMessageBox::Yes) << "3";
    }
    void savingWritesTheAnswersAsFlags() {
        QFETCH(int, prompt);
        QFETCH(int, remove);
        QFETCH(QString, flags);
        auto& w = Window();
        w.Open();
        w.Click(7);
        w.Button("cmd_tag")->click();
        // The columns hold plain int, so the answers are cast back to buttons here.
        QCOMPARE(w.Save(QMessageBox::StandardButton(prompt), QMessageBox::StandardButton(remove)),
                 (QStringList{kPrompt, kDelete}));
        QCOMPARE(QString::fromStdString(fixture::ReadBytes(w.TagFile())),
                 QString::fromStdString(fixture::kComments) + flags +
                     QStringLiteral("\r\n30\r\n0\r\n"));
    }

    // Saving without tags is allowed and still asks both questions; the file then ends after the
    // flags.
    void savingWithNoTagsWritesTheHeadingOnly() {
        auto& w = Window();
        w.Open();
        w.Answer({QMessageBox::No, QMessageBox::No});
        w.Action("SaveTagFile1")->trigger();
        QCOMPARE(fixture::ReadBytes(w.TagFile()), fixture::kComments + "0\r\n");
    }

    void failedSaveShowsTheErrorAndKeepsTheOldFile() {
        auto& w = Window();
        w.OpenWithTags({{7, 1}});
        const std::string before = fixture::ReadBytes(w.TagFile());
        // A folder occupies the name that the save writes to first, so the save fails before
        // keyword.tag itself is touched.
        std::filesystem::create_directory(w.Folder() / "keyword.tag.new");
        w.Click(5); // ARJ 2.41, below the status line of 7
        w.Button("cmd_tag")->click();
        // Two answers for the questions and a third for the error message that follows them.
        w.Answer({QMessageBox::No, QMessageBox::No, QMessageBox::Ok});
        w.Button("cmd_save")->click();
#ifdef _WIN32
        // Windows opens no folder for writing, as it opens no file it may not write.
        const char* const reason = " (File access denied).";
#else
        const char* const reason = " (I/O error 21).";
#endif
        QCOMPARE(w.ShownTexts(), (QStringList{kPrompt, kDelete,
                                              fixture::Quote("The tags could not be saved to ",
                                                             w.TagFile(), reason)}));
        QCOMPARE(fixture::ReadBytes(w.TagFile()), before);
        // Both tags are still in memory after the failure, including the new one.
        QCOMPARE(w.Form().Document().TagList(), (Tags{{7, 1}, {12, 0}}));
    }

    void itemNumbersPast16BitsActOnThatItem() {
        auto& w = Window();
        std::vector<fixture::Line> lines = {{'C', "Main"}, {'L', "Big"}};
        // The conference and the library are items 1 and 2, so a file's number is its id plus 2.
        // Item 40000 is beyond 32767 and would turn into -25536 in a signed 16-bit number.
        for (int id = 1; id <= 40010; ++id) {
            lines.push_back({'F', "file " + std::to_string(id), id});
        }
        w.Open(lines);
        w.Click(40000); // file 39998
        QCOMPARE(w.Form().Model().NumberOf(w.Tree()->currentIndex()), std::size_t{40000});
        w.Button("cmd_tag")->click();
        QCOMPARE(w.Text(40000), QStringLiteral("file 39998"));
        // The status line lands directly below the clicked file, which shows that the insertion
        // used the full number too.
        QCOMPARE(w.Text(40001), QStringLiteral("File Currently Tagged for Download."));
        QCOMPARE(w.Form().Document().TagList(), (Tags{{39998, 0}}));
    }
};

QTEST_MAIN(TaggingTest)
#include "tagging_test.moc"
