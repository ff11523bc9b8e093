// Results files are outside input on the caller's PC: crafted ones must not make lorimax read,
// overwrite or hang on any other file, and results taken home keep their tags beside them.
#include "window_fixture.hpp"

#include <QDir>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// Opens crafted or misplaced files in the real window and checks three things: the message shown,
// whether saving is still offered, and that nearby files were left as they were. The usual path is
// to lay out files in the window's folder, set the answers for the message boxes, open or save,
// and then compare the shown texts. Answers have to be set before the action that brings up the
// boxes. Reading from a pipe without a writer would block, so a slot that hangs is a failure as
// well.
const std::filesystem::path kCrafted = CRAFTED_RESULTS;

// Something under a file's name that is no file: a pipe, or on Windows, where a pipe has no
// name in a folder, a folder.
void MakeOther(const std::filesystem::path& path) {
#ifdef _WIN32
    std::filesystem::create_directory(path);
#else
    ::mkfifo(path.c_str(), 0600);
#endif
}

// Looks at the path itself without following a link, so a pipe that was replaced by a plain file,
// or by a link to something else, no longer counts.
bool IsOther(const std::filesystem::path& path) {
#ifdef _WIN32
    return std::filesystem::is_directory(path);
#else
    return std::filesystem::symlink_status(path).type() == std::filesystem::file_type::fifo;
#endif
}

// The working folder of one test, given back afterwards: a crafted relative name would be
// read against it.
class WorkingFolder {
  public:
    // The old folder is remembered in the initialiser, before setCurrent changes it. The new
    // folder is created first, because changing into a missing one fails.
    explicit WorkingFolder(const std::filesystem::path& folder) : before_(QDir::currentPath()) {
        std::filesystem::create_directories(folder);
        QDir::setCurrent(QString::fromStdString(folder.string()));
    }
    // Runs as well when a failed QCOMPARE leaves the slot early, so later tests do not start in
    // this folder.
    ~WorkingFolder() { QDir::setCurrent(before_); }
    // A copy would set the old folder back a second time, possibly while the other object is still
    // in use.
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

  private:
    QString before_;
};

} // namespace

class SafetyTest : public WindowTestCase {
    Q_OBJECT

  private slots:
    void folderLinesThatNameAnotherFileOpenNothing_data() {
        QTest::addColumn<QString>("crafted");
        QTest::newRow("a file") << QStringLiteral("line-4-names-a-file.KQR");
        QTest::newRow("a pipe") << QStringLiteral("line-4-names-a-pipe.KQR");
        QTest::newRow("/dev/zero") << QStringLiteral("line-4-names-dev-zero.KQR");
    }
    void folderLinesThatNameAnotherFileOpenNothing() {
        QFETCH(QString, crafted);
        auto& w = Window();
        const WorkingFolder working(w.Folder() / "working");
        // Both targets lie in the working folder, where a relative name would find them; their
        // content and kind are compared after the attempt.
        fixture::WriteBytes(w.Folder() / "working" / "aimed.txt", "the caller's own file\n");
        MakeOther(w.Folder() / "working" / "pipe.fifo");
        const auto results = w.Files().Copy(kCrafted / crafted.toStdString());

        w.Answer({QMessageBox::Ok});
        w.OpenFile(results);
        QCOMPARE(w.ShownTexts(),
                 QStringList{fixture::Quote("Line 4 of the results file ", results,
                                            " names a tag folder too long for the tag file's "
                                            "name; the results were not opened.")});
        QCOMPARE(w.Tree()->model()->rowCount(), 0);
        QVERIFY(!w.Action("SaveTagFile1")->isEnabled());
        QCOMPARE(fixture::ReadBytes(w.Folder() / "working" / "aimed.txt"),
                 std::string("the caller's own file\n"));
        QVERIFY(IsOther(w.Folder() / "working" / "pipe.fifo"));
        // No tag file may turn up in the working folder either, which is where a relative name
        // would have put it.
        QVERIFY(!std::filesystem::exists(w.Folder() / "working" / "keyword.tag"));
    }

    void aFolderLineOfTheRootKeepsTheTagsBesideTheResults() {
        auto& w = Window();
        // Noted beforehand, so the check at the end also holds on a PC that already has such a
        // file in its root.
        const bool rootHadOne = std::filesystem::exists("/keyword.tag");
        const auto results = w.Files().Copy(kCrafted / "line-4-names-the-root.KQR");
        w.OpenFile(results);
        w.Click(3);
        w.Button("cmd_tag")->click();
        // Two texts are the two questions; a third would be an error message from the save.
        QCOMPARE(w.Save(QMessageBox::No, QMessageBox::No).size(), 2);
        // After the heading come the flags, 0 for two answers of No, then the id 12 of the tagged
        // file and its status 0.
        QCOMPARE(fixture::ReadBytes(w.TagFile()), fixture::kComments + "0\r\n12\r\n0\r\n");
        QCOMPARE(std::filesystem::exists("/keyword.tag"), rootHadOne);
    }

    // An empty results column opens the ordinary results file, and an empty tags column leaves the
    // tag file out. The @ stands for the test's folder, which is known only when the test runs.
    void devicesPipesAndFoldersAreRefusedByName_data() {
        QTest::addColumn<QString>("results");
        QTest::addColumn<QString>("tags");
        QTest::addColumn<QString>("text");
#ifdef _WIN32
        // A device name opens the device in every folder; Windows names it in full.
        QTest::newRow("results NUL") << "NUL"
                                     << ""
                                     << "\"\\\\.\\NUL\" is a device or a pipe, not a results file.";
        QTest::newRow("results folder") << "@\\F.KQR"
                                        << ""
                                        << "\"@\\F.KQR\" is a folder, not a results file.";
        QTest::newRow("tags folder") << ""
                                     << "folder"
                                     << "\"@\\keyword.tag\" is a folder, not a tag file. "
                                        "Saving is off so that no tags are lost.";
#else
        // This device never reports an end, so reading it to the end would not return.
        QTest::newRow("results /dev/zero")
            << "/dev/zero"
            << ""
            << "\"/dev/zero\" is a device or a pipe, not a results file.";
        QTest::newRow("results pipe") << "@/R.KQR"
                                      << ""
                                      << "\"@/R.KQR\" is a device or a pipe, not a results file.";
        QTest::newRow("results folder") << "@/F.KQR"
                                        << ""
                                        << "\"@/F.KQR\" is a folder, not a results file.";
        QTest::newRow("tags pipe") << ""
                                   << "pipe"
                                   << "\"@/keyword.tag\" is a device or a pipe, not a tag file. "
                                      "Saving is off so that no tags are lost.";
        // Reached through a link called keyword.tag: the message names the link, but the refusal
        // depends on what it points to.
        QTest::newRow("tags /dev/zero") << ""
                                        << "/dev/zero"
                                        << "\"@/keyword.tag\" is a device or a pipe, not a tag "
                                           "file. Saving is off so that no tags are lost.";
#endif
    }
    void devicesPipesAndFoldersAreRefusedByName() {
        QFETCH(QString, results);
        QFETCH(QString, tags);
        QFETCH(QString, text);
        auto& w = Window();
        const QString folder = QString::fromStdString(w.Folder().string());
        // QFETCH made local copies, so the replacement does not touch the data rows.
        results.replace(QLatin1Char('@'), folder);
        text.replace(QLatin1Char('@'), folder);
        std::filesystem::create_directory(w.Folder() / "F.KQR");
#ifdef _WIN32
        if (tags == QStringLiteral("folder")) {
            std::filesystem::create_directory(w.TagFile());
        }
#else
        ::mkfifo((w.Folder() / "R.KQR").c_str(), 0600);
        if (tags == QStringLiteral("pipe")) {
            ::mkfifo(w.TagFile().c_str(), 0600);
        } else if (!tags.isEmpty()) {
            std::filesystem::create_symlink(tags.toStdString(), w.TagFile());
        }
#endif
        // Written for every row, so that in the rows about tags the results are good and the tag
        // file is the only thing to object to.
        w.Files().WriteResults();
        w.Answer({QMessageBox::Ok});
        w.OpenFile(results.isEmpty() ? w.ResultsFile()
                                     : std::filesystem::path(results.toStdString()));
        QCOMPARE(w.ShownTexts(), QStringList{text});
        // Holds for both kinds of row: without results there is nothing to save, and with an
        // unreadable tag file a save could replace tags that were never loaded.
        QVERIFY(!w.Action("SaveTagFile1")->isEnabled());
    }

    void resultsTooLargeAreRefusedWithoutReadingThem() {
        auto& w = Window();
        // The comma expression creates the empty file first, since resize_file needs an existing
        // one, and then yields its path. The size is 536870912 + 1 bytes, one more than the limit,
        // and is set without writing that many bytes.
        std::filesystem::resize_file((fixture::WriteBytes(w.ResultsFile(), ""), w.ResultsFile()),
                                     (std::uintmax_t{512} << 20) + 1);
        w.Answer({QMessageBox::Ok});
        w.OpenFile(w.ResultsFile());
        QCOMPARE(w.ShownTexts(),
                 QStringList{fixture::Quote("The results file ", w.ResultsFile(),
                                            " is larger than 512 MiB, more than lorimax opens.")});
    }

    void aTagFileThatTurnedIntoAPipeIsNotReplaced() {
        auto& w = Window();
        w.Open();
        w.Click(3);
        w.Button("cmd_tag")->click();
        // The pipe appears after the results were opened, so the look taken at opening cannot find
        // it; the save has to check the place again.
        MakeOther(w.TagFile());
        w.Answer({QMessageBox::No, QMessageBox::No, QMessageBox::Ok});
        w.Button("cmd_save")->click();
        QCOMPARE(w.ShownTexts().last(),
                 fixture::Quote("", w.TagFile(),
                                " is not a tag file that lorimax may replace; the tags were not "
                                "saved."));
        QVERIFY(IsOther(w.TagFile()));
        // The tag made above must still count as unsaved, so the caller can try again.
        QVERIFY(w.Form().Document().HasUnsavedTags());
    }

    void resultsTakenHomeKeepTheirTagsBesideThem_data() {
        QTest::addColumn<QString>("folderLine");
        QTest::newRow("another system's folder") << QStringLiteral("C:\\DL");
        QTest::newRow("empty") << QString();
        QTest::newRow("missing here") << QStringLiteral("\\home\\nobody\\lorimax-missing");
        QTest::newRow("missing on a drive") << QStringLiteral("C:\\lorimax-missing\\DL");
    }
    void resultsTakenHomeKeepTheirTagsBesideThem() {
        QFETCH(QString, folderLine);
        auto& w = Window();
        // Only the folder line differs between the rows; the listing is the usual sample, in which
        // item 7 is a file.
        fixture::WriteResults(w.ResultsFile(), folderLine.toStdString(), fixture::kSample);
        w.OpenFile(w.ResultsFile());
        w.Click(7);
        w.Button("cmd_tag")->click();
        QCOMPARE(w.Save(QMessageBox::Yes, QMessageBox::No).size(), 2);
        QCOMPARE(w.Label("pnl_status"), QStringLiteral("Tags saved beside the results: ") +
                                            QString::fromStdString(w.TagFile().string()));
        // Opening the same results again shows that loading looks in the place where saving wrote:
        // the tag is counted and its status line is item 8, below file 7.
        w.OpenFile(w.ResultsFile());
        QCOMPARE(w.Label("pnl_count"), QStringLiteral("1 File Tagged.  (1)"));
        QCOMPARE(w.Text(8), QStringLiteral("File Currently Tagged for Download."));
    }
};

QTEST_MAIN(SafetyTest)
#include "safety_test.moc"
