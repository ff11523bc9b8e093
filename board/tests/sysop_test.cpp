// The sysop's tools beneath the command line: expressions checked as they
// are set, the plug-in's settings file, texts from file lists, the board's
// health report and its backup.

#include "db/drive_store.hpp"
#include "errors/board_error.hpp"
#include "site/board_builder.hpp"
#include "site/board_site.hpp"
#include "site/sample_board.hpp"
#include "site/settings_file.hpp"
#include "sysop/board_backup.hpp"
#include "sysop/board_check.hpp"
#include "sysop/file_texts.hpp"
#include "temp_folder.hpp"
#include "text/expression_check.hpp"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace board {
namespace {

// Checks the sysop's tools by calling their functions directly, without a kwboard process. The
// first tests give small inputs to the functions for expressions, terms, settings, drive letters
// and file texts. The later ones share a fixture that builds a sample board in a temporary folder;
// they alter that board through its database and files, or leave it as built, then check it or
// back it up. Expression and board faults come back as values, while a bad term, setting or backup
// target throws BoardError.
TEST(ExpressionCheck, RefusesWhatThePluginWouldReadAsFalseAndSaysWhy) {
    struct Case {
        std::string expression;
        const char* reason; // nullptr: sound
    };
    // Each faulty entry carries a piece of the reason expected, so a refusal for some other cause
    // fails the test as well.
    const Case cases[] = {
        {"", nullptr},
        {"   ", nullptr},
        {"MEMBER", nullptr},
        {"paid member", nullptr},
        {"~AND(MEMBER,~NOT(GUEST))", nullptr},
        {"~or( sysop , ~and(a,b) )", nullptr},
        {"~AND(MEMBER,~NOT(GUEST)", "has no \")\""},
        {"~XOR(A,B)", "~XOR is no operator"},
        {"~AND(A)", "takes two operands, not 1"},
        {"~OR(A,B,C)", "takes two operands, not 3"},
        {"~NOT(A,B)", "takes one operand, not 2"},
        {"~AND(A,)", "an operand is missing"},
        {"~NOT(A)B", "\"B\" after the last \")\" is ignored"},
        {"~AND(A,B)~OR(C,D)", "side by side"},
        {"AND(A,B)", "an operator starts with \"~\""},
        {"A,B", "a lone term cannot hold"},
        {"MEM~BER", "cannot stand inside a term"},
        {"~(A)", "~ is no operator"},
        {"~AND(A,B~C)", "cannot stand inside a term"},
        {"MEMBER\tGUEST", "control character"},
        {std::string(256, 'A'), "at most 255 characters"},
    };
    for (const Case& c : cases) {
        auto fault = expression_fault(c.expression);
        if (!c.reason) {
            EXPECT_FALSE(fault) << c.expression << ": " << fault.value_or("");
        } else {
            ASSERT_TRUE(fault) << c.expression;
            EXPECT_NE(fault->find(c.reason), std::string::npos) << c.expression << ": " << *fault;
        }
    }
}

TEST(ExpressionCheck, RefusesAnExpressionThatOutgrowsThePluginsWorkingText) {
    // 84 one-letter terms in ~OR groups: 253 characters as written, but each
    // term becomes "-1" or "0" in the plug-in's working text, which is cut at
    // 255 characters.
    std::string expression = "A";
    // Each turn adds 7 characters, so the length runs 1, 8, 15 and on to 246, where 246 + 8 still
    // fits, and ends at 253 after 36 turns, with 37 terms. With every term written as "-1" that
    // makes 290 characters, past the 255.
    while (expression.size() + 8 <= 255) {
        expression = "~OR(" + expression + ",B)";
    }
    ASSERT_LE(expression.size(), 255u);
    auto fault = expression_fault(expression);
    ASSERT_TRUE(fault) << expression;
    EXPECT_NE(fault->find("longer than 255"), std::string::npos) << *fault;
}

TEST(CheckTerm, TakesAWordWithoutTheExpressionsCharacters) {
    EXPECT_NO_THROW(check_term("MEMBER"));
    for (const char* bad : {"", "PAID MEMBER", "A,B", "~NOT", "A(B", "A\tB"}) {
        EXPECT_THROW(check_term(bad), BoardError) << bad;
    }
}

TEST(VelmoraIni, TheBoardChangesOnlyItsTwoKeys) {
    TempFolder folder;
    BoardPaths paths(folder.path());
    WriteWhole(paths.settings, "[Other Program]\nCD Drives=keep\n"
                               "[file keyword quarrix]\nCD Drives=New Entry\nMy Note=stays\n"
                               "[Last]\nx=1\n");
    EXPECT_EQ(read_plugin_settings(paths).cd_drives, "") << "\"New Entry\" reads as empty";
    write_plugin_settings(paths, {"DE", "/var/log/board.log"});
    EXPECT_EQ(ReadWhole(paths.settings),
              "[Other Program]\nCD Drives=keep\n"
              "[file keyword quarrix]\nCD Drives=DE\nMy Note=stays\nLog File=/var/log/board.log\n"
              "[Last]\nx=1\n");
    PluginSettings read = read_plugin_settings(paths);
    EXPECT_EQ(read.cd_drives, "DE");
    EXPECT_EQ(read.log_file, "/var/log/board.log");

    std::filesystem::remove(paths.settings);
    write_plugin_settings(paths, {"", ""});
    EXPECT_EQ(ReadWhole(paths.settings), "[File Keyword Quarrix]\nCD Drives=\nLog File=\n");
    EXPECT_THROW(write_plugin_settings(paths, {"D\nE", ""}), BoardError);

    // A value the sysop put in the file by hand, and kept, is named.
    WriteWhole(paths.settings, "[File Keyword Quarrix]\nLog File=" + std::string(300, 'L') + "\n");
    PluginSettings kept = read_plugin_settings(paths);
    kept.cd_drives = "D";
    try {
        write_plugin_settings(paths, kept);
        ADD_FAILURE() << "written";
    } catch (const BoardError& e) {
        EXPECT_NE(std::string(e.what()).find("\"Log File\" in " + paths.settings.string()),
                  std::string::npos)
            << e.what();
    }
}

// A settings file a careless sysop let grow is refused by name, not read into
// memory whole, and a FIFO in its place is not waited on; neither is written.
TEST(VelmoraIni, AFileBeyondTheBoundOrNoRegularFileIsRefused) {
    TempFolder folder;
    BoardPaths paths(folder.path());
    const std::string section = "[File Keyword Quarrix]\nCD Drives=DE\n";
    const std::string fits =
        std::string(settings_file_limit - section.size() - 1, ';') + "\n" + section;
    WriteWhole(paths.settings, fits);
    EXPECT_EQ(read_plugin_settings(paths).cd_drives, "DE");

    const std::string too_large = ";" + fits;
    WriteWhole(paths.settings, too_large);
    for (const std::function<void()>& use :
         {std::function<void()>([&] { read_plugin_settings(paths); }), std::function<void()>([&] {
              write_plugin_settings(paths, {"E", ""});
          })}) {
        try {
            use();
            ADD_FAILURE() << "read";
        } catch (const BoardError& e) {
            EXPECT_NE(std::string(e.what()).find(paths.settings.string() + ": it is larger than"),
                      std::string::npos)
                << e.what();
        }
    }
    EXPECT_EQ(ReadWhole(paths.settings), too_large);

    std::filesystem::remove(paths.settings);
    ASSERT_EQ(::mkfifo(paths.settings.c_str(), 0600), 0);
    // A writer, so that a reader that waits for one goes on; a reader that
    // looks and leaves before it writes must not end the test by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    std::thread writer([&] { std::ofstream(paths.settings) << section; });
    EXPECT_THROW(read_plugin_settings(paths), BoardError);
    int reader = ::open(paths.settings.c_str(), O_RDONLY | O_NONBLOCK); // lets the writer through
    writer.join();
    ::close(reader);
}

TEST(CdDriveLetters, AreUpperCasedOnceEach) {
    EXPECT_EQ(cd_drive_letters("de"), "DE");
    EXPECT_EQ(cd_drive_letters("DDE"), "DE");
    EXPECT_THROW(cd_drive_letters("D,E"), BoardError);
}

TEST(FileTexts, TheFirstLineIsTheTitleCutAtABlank) {
    FileTexts short_one = texts_of({"  Telix 3.22 - terminal program", "", "dials\x1b[2J fast"});
    EXPECT_EQ(short_one.title, "Telix 3.22 - terminal program");
    EXPECT_EQ(short_one.description, "dials[2J fast");
    FileTexts long_one = texts_of({"A terminal program with a dialling directory, scripts and "
                                   "every transfer protocol"});
    EXPECT_EQ(long_one.title, "A terminal program with a dialling directory, scripts and");
    EXPECT_EQ(long_one.description, "every transfer protocol");
    EXPECT_EQ(texts_of({std::string(70, 'X')}).title, std::string(60, 'X'));
    // A DIZ of box art in code page 437: the art is no title.
    FileTexts art = texts_of({"\xC9\xCD\xCD\xCD\xCD\xBB", "\xBA  -=*=-  \xBA",
                              "\xBA Caf\x82 Menu 2.0 \xBA", "\xC8\xCD\xCD\xCD\xCD\xBC"});
    EXPECT_EQ(art.title, "\xBA Caf\x82 Menu 2.0 \xBA");
    EXPECT_EQ(art.description, "\xC8\xCD\xCD\xCD\xCD\xBC");
}

class SampleBoard : public ::testing::Test {
  protected:
    SampleBoard() : paths(folder.path() / "board") {
        create_board(paths, sample_plan());
        fill_sample_board(paths);
    }
    BoardSite open() { return BoardSite(paths.root, Clock()); }

    // Must stay above paths, which the constructor builds from folder.path(): members are
    // initialised in the order they are declared.
    TempFolder folder;
    BoardPaths paths;
};

TEST_F(SampleBoard, TheCheckFindsWhatNeedsTheSysop) {
    BoardSite site = open();
    EXPECT_TRUE(check_board(site).empty());

    std::filesystem::path util = *site.drives().folder_of(site.board().library(10)->path);
    FileRow missing = *site.board().file(site.board().file_ids(10).front());
    FileRow changed = *site.board().file(site.board().file_ids(10).back());
    ASSERT_TRUE(std::filesystem::remove(util / *dos_base_name(missing.name)));
    WriteWhole(util / changed.name, "shorter");
    site.database().execute("UPDATE Conference SET AccessFlag = '~AND(A,B' WHERE ID = 2");
    site.database().execute("UPDATE Library SET Path = 'C:\\NOWHERE' WHERE ID = 22");
    site.database().execute("UPDATE Library SET Path = 'E:\\PASCAL' WHERE ID = 21");
    site.database().execute(
        "UPDATE Caller SET FilesRatio = 40000, Credit = -5 WHERE Login = 'bob'");
    site.database().execute(
        "UPDATE Caller SET BytesRatio = 100, BytesUploaded = 25000000 WHERE Login = 'carol'");
    std::filesystem::permissions(paths.database, std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    WriteWhole(paths.settings, std::string(settings_file_limit + 1, ';'));
    // Made before logins matched without regard to case.
    site.database().execute("INSERT INTO Caller (Login, FirstName, SecondName, LastCall, Folder) "
                            "VALUES ('BOB', 'BOB', 'OTHER', 0, 'callers/BOB')");

    std::vector<std::string> seen;
    for (const Finding& f : check_board(site)) {
        seen.push_back(f.where + ": " + f.fault);
    }
    auto has = [&seen](const std::string& part) {
        return std::any_of(seen.begin(), seen.end(), [&part](const std::string& s) {
            return s.find(part) != std::string::npos;
        });
    };
    EXPECT_EQ(seen.size(), 11u) << ::testing::PrintToString(seen);
    EXPECT_TRUE(has("callers BOB and bob: their logins differ only in case"));
    EXPECT_TRUE(has("file " + std::to_string(missing.id) + " " + missing.name + ": missing"));
    EXPECT_TRUE(has("file " + std::to_string(changed.id) + " " + changed.name + ": is 7 bytes"));
    EXPECT_TRUE(has("conference 2 Programmers' Corner: its expression"));
    EXPECT_TRUE(has("library 22 Assembler: its folder"));
    EXPECT_TRUE(has("library 21 Pascal: its drive E is not mapped"));
    EXPECT_TRUE(has("caller bob: files-ratio is 40000"));
    EXPECT_TRUE(has("caller bob: credit is -5"));
    EXPECT_TRUE(has("caller carol: bytes-ratio 100 times bytes-uploaded 25000000 does not fit"));
    EXPECT_TRUE(has("board.db: other local users may read it (mode 0604)"));
    EXPECT_TRUE(has("the settings file: " + paths.settings.string() + ": it is larger than"));
}

// What a download would refuse is found by the check, not by a caller.
TEST_F(SampleBoard, TheCheckNamesAFileSwappedForALinkOutOfItsDrive) {
    BoardSite site = open();
    std::filesystem::path util = *site.drives().folder_of(site.board().library(10)->path);
    FileRow linked = *site.board().file(site.board().file_ids(10).front());
    std::filesystem::path file = util / *dos_base_name(linked.name);
    std::filesystem::path outside = folder.path() / "secret.txt";
    WriteWhole(outside, std::string(static_cast<size_t>(linked.size), 's'));
    std::filesystem::remove(file);
    std::filesystem::create_symlink(outside, file);
    std::vector<Finding> findings = check_board(site);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].where, "file " + std::to_string(linked.id) + " " + linked.name);
    EXPECT_NE(findings[0].fault.find("is not sent to callers: " + file.string() + " is " +
                                     outside.string() + ", outside its drive's folder"),
              std::string::npos)
        << findings[0].fault;
}

TEST_F(SampleBoard, TheCheckNamesALibraryFolderTheBoardsUserCannotRead) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every folder";
    }
    BoardSite site = open();
    std::filesystem::path util = *site.drives().folder_of(site.board().library(10)->path);
    std::filesystem::permissions(util, std::filesystem::perms::owner_write);
    std::vector<Finding> findings = check_board(site);
    std::filesystem::permissions(util, std::filesystem::perms::owner_all);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].where.rfind("library 10 ", 0), 0u) << findings[0].where;
    EXPECT_NE(findings[0].fault.find(util.string() + " cannot be read by the board's user"),
              std::string::npos)
        << findings[0].fault;
}

TEST_F(SampleBoard, AnOlderBoardKeepsItsLibrariesLettersInItsOwnDrivesFolder) {
    // The site is a temporary, closed at the end of this statement, so the next one opens the
    // altered database afresh.
    open().database().execute("DROP TABLE Drive; PRAGMA user_version = 2");
    // Read access comes before the ordinary open below, so the folder for D has to be found while
    // the Drive table is still dropped.
    BoardSite read(paths.root, Clock(), BoardSite::Access::read);
    EXPECT_EQ(read.drives().drive('D'), paths.drives / "D") << "read as it will be brought";
    BoardSite site = open();
    EXPECT_EQ(site.drives().drive('C'), paths.drives / "C");
    EXPECT_EQ(site.drives().drive('D'), paths.drives / "D");
    EXPECT_FALSE(site.drives().drive('E'));
    EXPECT_TRUE(check_board(site).empty());
}

TEST_F(SampleBoard, ABackupIsTheWholeDatabaseInANewFile) {
    BoardSite site = open();
    std::filesystem::path copy = folder.path() / "copy.db";
    back_up(site.database(), copy);
    // SQLite in WAL mode keeps recent writes in a "-wal" file beside the database; the backup must
    // be complete without one.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "copy.db-wal")) << "one file";
    Database backup(copy, Database::Mode::open_existing);
    Statement files = backup.prepare("SELECT COUNT(*), SUM(Size) FROM File");
    files.step();
    Statement originals = site.database().prepare("SELECT COUNT(*), SUM(Size) FROM File");
    originals.step();
    EXPECT_EQ(files.integer(0), originals.integer(0));
    EXPECT_EQ(files.integer(1), originals.integer(1));
    EXPECT_THROW(back_up(site.database(), copy), BoardError) << "never over an existing file";
}

} // namespace
} // namespace board
