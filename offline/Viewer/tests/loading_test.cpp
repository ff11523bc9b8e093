// Opening results files: the tree, the expand setting, the tags read back, and the error box.
#include "window_fixture.hpp"

class LoadingTest : public WindowTestCase {
    Q_OBJECT

  private slots:
    // The tag {12, 1} belongs to the file at 4 and puts a status line at 5, which moves the items
    // after it down by one. That is why the sample's eleventh item, PAK251.EXE, is looked for at
    // 12.
    void opensResultsAsAnExpandedTree() {
        auto& w = Window();
        w.OpenWithTags({{12, 1}});
        // The model's top level holds the conferences alone, two in the sample.
        QCOMPARE(w.Tree()->model()->rowCount(), 2);
        QCOMPARE(w.Text(1), QStringLiteral("Main"));
        QCOMPARE(w.Text(3), QStringLiteral("PKZ204G.EXE  202574  03-11-93  PKZip 2.04g"));
        QCOMPARE(w.Text(5), QStringLiteral("File was downloaded sucessfully."));
        QCOMPARE(w.Text(12), QStringLiteral("PAK251.EXE   120000  02-02-92  PAK 2.51"));
        // These are the two conferences (1 and 9), their libraries (2, 7 and 10) and the tagged
        // file (4), which is open so that its status line shows.
        for (std::size_t open : {1, 2, 4, 7, 9, 10}) {
            QVERIFY2(w.Expanded(open), qPrintable(QString::number(open)));
        }
        QVERIFY(!w.Expanded(3));
        QCOMPARE(w.Label("pnl_count"), QStringLiteral("1 File Tagged.  (1)"));
        QVERIFY(w.Action("SaveTagFile1")->isEnabled());
        QVERIFY(w.Button("cmd_save")->isEnabled());
        QCOMPARE(w.Form().Document().SystemName(), std::string("Velmora BBS"));
    }

    // The setting is on at the start, so one trigger before the open turns it off for this load.
    void withoutExpandOnlyTheConferencesShow() {
        auto& w = Window();
        w.Action("ExpandResults1")->trigger();
        w.OpenWithTags({{12, 1}});
        QVERIFY(!w.Expanded(1));
        QVERIFY(!w.Expanded(2));
        // The matched file is set open and shows so once its library is opened.
        QVERIFY(w.Expanded(4));
        // An item can be marked as expanded while a closed parent hides it, so visibility is
        // checked by its rectangle: visualRect gives an invalid one for an item that is not shown.
        QVERIFY(!w.Tree()->visualRect(w.Item(2)).isValid());
        w.Action("ExpandResults1")->trigger();
        QVERIFY(!w.Expanded(1)); // the tree shown keeps its state
    }

    void cancelOnlyBringsTheSaveStateUpToDate() {
        auto& w = Window();
        w.Open();
        // An empty file name stands for a dialog that was cancelled. The tree must stay, and
        // saving must still be possible for the results already loaded.
        lorimax::FileOpenDialog::setNextFileName(QString());
        w.Button("BitBtn2")->click();
        QCOMPARE(w.Tree()->model()->rowCount(), 2);
        QVERIFY(w.Button("cmd_save")->isEnabled());
    }

    // The empty list of lines leaves a results file with its four heading lines alone. The two
    // tags are still read and counted, but no file is there to match them, hence the 0 in
    // brackets, and saving stays off.
    void fourLineResultsLeaveSavingDisabled() {
        auto& w = Window();
        w.OpenWithTags({{7, 0}, {8, 1}}, {});
        QCOMPARE(w.Tree()->model()->rowCount(), 0);
        QCOMPARE(w.Label("pnl_count"), QStringLiteral("2 Files Tagged.  (0)"));
        QVERIFY(!w.Action("SaveTagFile1")->isEnabled());
        QVERIFY(!w.Button("cmd_save")->isEnabled());
    }

    // A missing tag file is no error: it gives a count of zero, in the plural form.
    void noTagFileCountsNothing() {
        auto& w = Window();
        w.Open();
        QCOMPARE(w.Label("pnl_count"), QStringLiteral("0 Files Tagged.  (0)"));
    }

    // The tag file is written once and both spellings of its folder must lead to it. Its id 40 is
    // the last file of the sample, at 11, so the text of status 6 appears at 12.
    void tagFolderWithOrWithoutBackslash() {
        auto& w = Window();
        fixture::WriteTags(w.TagFile(), {{40, 6}});
        for (const std::string& folder :
             {fixture::FolderLine(w.Folder()), fixture::FolderLine(w.Folder()) + "\\"}) {
            fixture::WriteResults(w.ResultsFile(), folder, fixture::kSample);
            w.OpenFile(w.ResultsFile());
            QCOMPARE(w.Label("pnl_count"), QStringLiteral("1 File Tagged.  (1)"));
            QCOMPARE(w.Text(12),
                     QStringLiteral("You didn't have enough Credit to download this file."));
        }
    }

    void badFileLineStopsTheLoadKeepingTheItemsRead() {
        auto& w = Window();
        w.Open(); // saving enabled before
        fixture::WriteTags(w.TagFile(), {{7, 1}});
        fixture::WriteBytes(w.ResultsFile(), "h1\r\nh2\r\nsys\r\n" +
                                                 fixture::FolderLine(w.Folder()) +
                                                 "\r\n\x7F"
                                                 "Main\r\n\x80"
                                                 "Utils\r\n\x82"
                                                 "7\r\n one\r\n\x82"
                                                 "x12\r\n two\r\n");
        w.Answer({QMessageBox::Ok});
        w.OpenFile(w.ResultsFile());
        QCOMPARE(w.ShownTexts(),
                 QStringList{fixture::Quote("Line 9 of the results file ", w.ResultsFile(),
                                            " should hold a file's number but holds \"x12\"; "
                                            "the files before that line are shown.")});
        QCOMPARE(w.Text(3), QStringLiteral("one"));
        // Item 4 could come from the file after the bad line or from a status line for id 7, which
        // the tag file does hold. Its absence rules out both.
        QVERIFY(!w.Item(4).isValid());
        QVERIFY(w.Expanded(1));
        // The tag file of these results was never read: saving now would lose its tags.
        QVERIFY(!w.Button("cmd_save")->isEnabled());
        QVERIFY(!w.Action("SaveTagFile1")->isEnabled());
        // The label is empty rather than zero because the tags on disk were not counted.
        QCOMPARE(w.Label("pnl_count"), QString());
        // Nor does a cancel of the next open make them saveable.
        lorimax::FileOpenDialog::setNextFileName(QString());
        w.Button("BitBtn2")->click();
        QVERIFY(!w.Button("cmd_save")->isEnabled());
    }

    // The board's results lose their end or their carriage returns on the way to the caller.
    void resultsCutShortSayWhereAndKeepWhatCameBefore_data() {
        // The part before the cut is eight complete lines, so a cut in the next line is reported
        // as 9 and one in the title after it as 10.
        QTest::addColumn<QString>("cut");
        QTest::addColumn<int>("line");
        // The digits 10 would pass as a number on their own. Only the missing line end tells that
        // the id may have gone on, as in the 1056 of the other row.
        QTest::newRow("in an id line") << QStringLiteral("\x82"
                                                         "10")
                                       << 9;
        QTest::newRow("in a title line") << QStringLiteral("\x82"
                                                           "1056\r\n DOO")
                                         << 10;
    }
    void resultsCutShortSayWhereAndKeepWhatCameBefore() {
        QFETCH(QString, cut);
        QFETCH(int, line);
        auto& w = Window();
        // The tag has the id 10, the same as the cut number. If the cut line were taken as a whole
        // file, that file would appear at 4, which the check on item 4 would catch.
        w.Files().WriteTags({{10, 0}});
        // The rows keep the cut text as a QString, and toLatin1 turns its character U+0082 back
        // into the single byte 0x82 that marks a file.
        fixture::WriteBytes(w.ResultsFile(), "h1\r\nh2\r\nsys\r\n" +
                                                 fixture::FolderLine(w.Folder()) +
                                                 "\r\n\x7F"
                                                 "Main\r\n\x80"
                                                 "Utils\r\n\x82"
                                                 "7\r\n one\r\n" +
                                                 cut.toLatin1().toStdString());
        w.Answer({QMessageBox::Ok});
        w.OpenFile(w.ResultsFile());
        QCOMPARE(w.ShownTexts(),
                 QStringList{fixture::Quote("The results file ", w.ResultsFile(),
                                            " ends in the middle of line ") +
                             QString::number(line) +
                             QStringLiteral(", as if it was cut short on its way; the files "
                                            "before that line are shown.")});
        QCOMPARE(w.Text(3), QStringLiteral("one"));
        QVERIFY(!w.Item(4).isValid());
        QVERIFY(!w.Button("cmd_save")->isEnabled());
    }

    // Both files lose their carriage returns here, so ids, titles and status codes have to be read
    // correctly with a line feed as the only line end.
    void resultsWithoutCarriageReturnsReadByTheirLineFeeds() {
        auto& w = Window();
        w.Files().WriteResults();
        w.Files().WriteTags({{12, 1}});
        for (const auto& file : {w.ResultsFile(), w.TagFile()}) {
            std::string bytes = fixture::ReadBytes(file);
            std::erase(bytes, '\r');
            fixture::WriteBytes(file, bytes);
        }
        w.OpenFile(w.ResultsFile());
        QCOMPARE(w.Text(12), QStringLiteral("PAK251.EXE   120000  02-02-92  PAK 2.51"));
        // This text shows that the tag file was split into the right pairs too: id 12 found its
        // file and code 1 its wording.
        QCOMPARE(w.Text(5), QStringLiteral("File was downloaded sucessfully."));
        QCOMPARE(w.Label("pnl_count"), QStringLiteral("1 File Tagged.  (1)"));
    }

    // The first load leaves a selected, tagged file behind, with its status in the bar and the
    // button set to untag. The second load must clear that state, since the selected item belongs
    // to a tree that is gone.
    void aLoadShowsTheNewResultsInTheStatusBarAndTheButton() {
        auto& w = Window();
        w.OpenWithTags({{7, 1}});
        w.Click(3);
        QCOMPARE(w.Button("cmd_tag")->text(), QStringLiteral("UnTag File"));
        QCOMPARE(w.Label("pnl_status"), QStringLiteral("File was downloaded sucessfully."));
        // Opening new results leaves an existing tag file alone, so it is removed by hand to get a
        // count of zero.
        std::filesystem::remove(w.TagFile());
        w.Open({{'C', "Other"}, {'L', "Lib"}, {'F', "one", 1}});
        QCOMPARE(w.Label("pnl_status"), QString());
        QCOMPARE(w.Label("pnl_count"), QStringLiteral("0 Files Tagged.  (0)"));
        // With nothing selected the button goes back to its plain text and is disabled.
        QCOMPARE(w.Button("cmd_tag")->text(), QStringLiteral("Tag File"));
        QVERIFY(!w.Button("cmd_tag")->isEnabled());

        // A load that fails shows no count of tags it did not read.
        w.Answer({QMessageBox::Ok});
        w.OpenFile(w.Folder() / "MISSING.KQR");
        QCOMPARE(w.Label("pnl_count"), QString());
        QCOMPARE(w.Tree()->model()->rowCount(), 0);
    }

    // A folder under the tag file's name exists but cannot be read as tags. The results stay on
    // screen, while saving is turned off because the tags could not be taken over.
    void unreadableTagFileStopsTheLoad() {
        auto& w = Window();
        std::filesystem::create_directory(w.TagFile());
        w.Answer({QMessageBox::Ok});
        w.Open();
        QCOMPARE(w.ShownTexts(),
                 QStringList{fixture::Quote("", w.TagFile(),
                                            " is a folder, not a tag file. Saving is off so that "
                                            "no tags are lost.")});
        QCOMPARE(w.Tree()->model()->rowCount(), 2);
        QVERIFY(!w.Button("cmd_save")->isEnabled());
    }

    void itemsOutOfOrderStayVisibleAndTaggable() {
        auto& w = Window();
        w.Open({{'F', "orphan", 5},
                {'C', "Main"},
                {'F', "before library", 6},
                {'L', "Utils"},
                {'F', "in Utils", 7}});
        const QStringList expected = {"(no conference)", "(no library)",   "orphan", "Main",
                                      "(no library)",    "before library", "Utils",  "in Utils"};
        for (int number = 1; number <= expected.size(); ++number) {
            QCOMPARE(w.Text(static_cast<std::size_t>(number)), expected[number - 1]);
        }
        // Tagging the orphan at 3 puts its status line at 4 and moves "before library" from 6 to
        // 7. Its own status line then lands at 8.
        w.Click(3);
        w.Button("cmd_tag")->click();
        w.Click(7); // "before library", one further down now
        w.Button("cmd_tag")->click();
        QCOMPARE(w.Text(4), QStringLiteral("File Currently Tagged for Download."));
        QCOMPARE(w.Text(8), QStringLiteral("File Currently Tagged for Download."));
        // The tags are listed in the order they were set, each with status 0.
        QCOMPARE(w.Form().Document().TagList(), (Tags{{5, 0}, {6, 0}}));
    }
};

QTEST_MAIN(LoadingTest)
#include "loading_test.moc"
