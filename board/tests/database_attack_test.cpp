// The board's database as a careless sysop and a failing machine leave it,
// through kwboard as built: a lock held too long, a file that is no board, an
// older board, a read-only board and a board moved to another folder.

#include "kwboard_runs.hpp"

#include <cstdlib>
#include <fstream>
#include <sqlite3.h>
#include <unistd.h>

namespace board {
namespace {

class BoardDatabase : public KwboardRuns {
  protected:
    // A database of SQL of the test's, made without the board's code.
    static void make_database(const std::filesystem::path& file, const char* sql) {
        sqlite3* db = nullptr;
        // ASSERT_EQ leaves only this function, not the test that called it, and needs the function
        // to return void.
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
};

// One kwboard process serves two callers while another connection holds the database's write lock.
// The run must fail as a whole, yet show both transcripts and leave both accounts and download
// folders as they were.
TEST_F(BoardDatabase, ALockHeldTooLongEndsOnlyTheWaitingLinesAndEveryTranscriptIsShown) {
    FileRow a = file_where(std::string(open_library) + " AND Price = 0", "Size");
    // Excluding a's id gives the two callers different files. Both files are free, so a lack of
    // credit cannot be what stops them.
    FileRow b = file_where(
        std::string(open_library) + " AND Price = 0 AND ID <> " + std::to_string(a.id), "Size");
    Account alice = account_of("alice");
    Account sysop = account_of("sysop");
    // The extra options add sysop as a second caller to alice's call, and --lock-wait is set short
    // so that the test does not sit out a long wait.
    std::vector<std::string> arguments = call_arguments(
        "alice", fetch_script(a),
        {"--caller", "sysop", "--script", script(fetch_script(b)), "--lock-wait", "1"});
    KwboardEnd run;
    {
        sqlite3* holder = nullptr;
        ASSERT_EQ(sqlite3_open(paths.database.c_str(), &holder), SQLITE_OK);
        // BEGIN IMMEDIATE takes SQLite's write lock at once without changing anything: other
        // connections can begin no write until the ROLLBACK. kwboard has to run between the two.
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        run = kwboard(arguments);
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    }
    EXPECT_FALSE(run.succeeded()) << run.all();
    EXPECT_TRUE(contains(run.output, "=== alice ===")) << run.all();
    EXPECT_TRUE(contains(run.output, "=== sysop ===")) << run.all();
    EXPECT_TRUE(contains(run.output + run.errors, "locked by another program")) << run.all();
    // The accounts read before the run are compared whole, so a charge for a file that was never
    // delivered would show here.
    EXPECT_EQ(account_of("alice"), alice);
    EXPECT_EQ(account_of("sysop"), sysop);
    EXPECT_TRUE(files_in_downloads("alice").empty());
    EXPECT_TRUE(files_in_downloads("sysop").empty());
}

TEST_F(BoardDatabase, AFileThatIsNoBoardIsNeverWrittenTo) {
    struct Case {
        const char* what;
        const char* sql; // none: an empty file
    };
    // The three files differ in how close they come to a board: no bytes at all, foreign tables,
    // and a single table that bears a board table's name.
    const Case cases[] = {
        {"an empty file", nullptr},
        {"another program's database", "CREATE TABLE Notes (Text TEXT); INSERT INTO Notes "
                                       "VALUES ('keep me');"},
        {"a board's tables but not all", "CREATE TABLE File (ID INTEGER PRIMARY KEY, Name TEXT);"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::filesystem::path root = folder.path() / ("other" + std::to_string(++n));
        std::filesystem::create_directories(root);
        std::filesystem::path file = root / "board.db";
        if (c.sql) {
            make_database(file, c.sql);
        } else {
            // Opening the stream creates the file with no bytes. SQLite accepts that as a valid
            // empty database, so the refusal has to come from kwboard itself.
            std::ofstream(file, std::ios::binary) << "";
        }
        std::string before = ReadWhole(file);
        // Both a command that shows a caller and a call are tried on each file, and neither may
        // change a byte of it.
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"caller", "show", "--board", root.string(), "--login",
                                       "alice"},
              with_option(call_arguments("alice", "quit\n"), "--board", root.string())}) {
            KwboardEnd run = kwboard(arguments);
            SCOPED_TRACE(std::string(c.what) + "\n" + run.all());
            EXPECT_FALSE(run.succeeded());
            EXPECT_TRUE(contains(run.errors, "is not a kwboard board"));
            EXPECT_EQ(ReadWhole(file), before);
            // SQLite keeps a -wal file beside a database in write-ahead mode; one left here would
            // show that kwboard had switched or written to the foreign file.
            EXPECT_FALSE(std::filesystem::exists(root / "board.db-wal"));
        }
    }
}

TEST_F(BoardDatabase, AnOlderBoardIsBroughtUpToDateWithAMessage) {
    FileRow f = file_where(std::string(open_library) + " AND Price = 0", "Size");
    make_older_board();
    std::vector<std::string> show = {"caller",  "show", "--board", paths.root.string(),
                                     "--login", "alice"};
    // Showing a caller must work on the older board with only a notice. The upgrade is left to the
    // call that follows, which is the one that reports it.
    KwboardEnd read = kwboard(show);
    ASSERT_TRUE(read.succeeded()) << read.all();
    EXPECT_TRUE(contains(read.errors, "made by an older kwboard")) << read.all();
    EXPECT_TRUE(contains(read.output, "alice: ALICE ARCHER")) << read.all();

    KwboardEnd written = call("alice", fetch_script(f));
    ASSERT_TRUE(written.succeeded()) << written.all();
    EXPECT_TRUE(contains(written.errors, "brought up to date")) << written.all();
    EXPECT_EQ(copies_recorded("alice"), 1);

    // The same command now prints nothing to the error stream, which shows that the upgrade was
    // stored in the database and not just applied to the one run.
    KwboardEnd again = kwboard(show);
    ASSERT_TRUE(again.succeeded()) << again.all();
    EXPECT_EQ(again.errors, "");
    EXPECT_TRUE(contains(again.output, "folder " + caller_folder("alice").string())) << again.all();
}

// Two ways a board comes to lie where it cannot be written: a read-only mount
// (bound in a user namespace of the test's own, where SQLite may not even make
// the shared-memory file) and a folder whose user may read but not write it.
TEST_F(BoardDatabase, AReadOnlyBoardStillShowsWhatItHolds) {
    ASSERT_TRUE(call("alice", "search modem\nquit\n").succeeded());
    auto expect_read_only = [this](const std::string& way) {
        SCOPED_TRACE(way);
        KwboardEnd shown =
            kwboard({"caller", "show", "--board", paths.root.string(), "--login", "alice"});
        EXPECT_TRUE(shown.succeeded()) << shown.all();
        EXPECT_TRUE(contains(shown.output, "alice: ALICE ARCHER")) << shown.all();
        KwboardEnd results =
            kwboard({"results", "--board", paths.root.string(), "--caller", "alice"});
        EXPECT_TRUE(results.succeeded()) << results.all();
        EXPECT_TRUE(contains(results.output, "+ Main Board")) << results.all();
        KwboardEnd called = call("alice", "search modem\nquit\n");
        EXPECT_FALSE(called.succeeded()) << called.all();
        EXPECT_TRUE(contains(called.errors, "read-only")) << called.all();
    };

    // A mount namespace of the test's own: a user namespace where one may be
    // made, else root's own (a chroot, where / is no mount to make private;
    // the bind is made private before it is made read-only).
    std::vector<std::string> namespace_of_own;
    if (std::system("unshare -rm true 2>/dev/null") == 0) {
        namespace_of_own = {"/usr/bin/unshare", "-rm"};
    } else if (geteuid() == 0 &&
               std::system("unshare -m --propagation unchanged true 2>/dev/null") == 0) {
        namespace_of_own = {"/usr/bin/unshare", "-m", "--propagation", "unchanged"};
    }
    if (!namespace_of_own.empty()) {
        runner = namespace_of_own;
        runner.insert(runner.end(), {"/bin/sh", "-c",
                                     "mount --bind \"$0\" \"$0\" && mount --make-private \"$0\" && "
                                     "mount -o remount,bind,ro \"$0\" && exec \"$@\"",
                                     paths.root.string()});
        expect_read_only("a read-only mount");

        // A board that stopped with changes in its write-ahead log, copied as
        // it lay: read as immutable, it would show them undone.
        std::filesystem::path stopped = folder.path() / "stopped";
        std::filesystem::create_directories(stopped);
        sqlite3* writer = nullptr;
        ASSERT_EQ(sqlite3_open(paths.database.c_str(), &writer), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(writer,
                               "PRAGMA wal_autocheckpoint = 0; UPDATE Caller SET FirstName = "
                               "'ALICIA' WHERE Login = 'alice'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        for (const char* part : {"board.db", "board.db-wal"}) {
            std::filesystem::copy_file(paths.root / part, stopped / part);
        }
        sqlite3_close(writer);
        sql("UPDATE Caller SET FirstName = 'ALICE' WHERE Login = 'alice'");
        runner.back() = stopped.string();
        KwboardEnd shown =
            kwboard({"caller", "show", "--board", stopped.string(), "--login", "alice"});
        EXPECT_FALSE(shown.succeeded()) << shown.all();
        EXPECT_FALSE(contains(shown.output, "ALICE ARCHER")) << shown.all();
        EXPECT_TRUE(
            contains(shown.errors, "write-ahead log " + (stopped / "board.db-wal").string()))
            << shown.all();
    } else {
        ADD_FAILURE() << "no mount namespace here to mount the board read-only in";
    }

    // Root writes whatever its rights say: the board is given to nobody, who
    // then only reads it.
    std::vector<std::filesystem::path> board_paths = {paths.root};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(paths.root)) {
        board_paths.push_back(entry.path());
    }
    runner.clear();
    if (geteuid() == 0) {
        runner = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    }
    for (const auto& path : board_paths) {
        if (geteuid() == 0) {
            ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0) << path;
        }
        if (!std::filesystem::is_symlink(path)) {
            std::filesystem::permissions(path,
                                         std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_write |
                                             std::filesystem::perms::others_write,
                                         std::filesystem::perm_options::remove);
        }
    }
    expect_read_only("a folder its user cannot write");
    for (const auto& path : board_paths) {
        if (!std::filesystem::is_symlink(path)) {
            std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
        }
    }
}

// A database file the board's user may not write (a chmod, a copy made
// without care) reads well and takes no write: it is named before any
// caller is let in, and by check.
TEST_F(BoardDatabase, ADatabaseFileThatCannotBeWrittenIsNamedBeforeAnyCall) {
    ASSERT_TRUE(call("alice", "search modem\nquit\n").succeeded());
    // The board's user is nobody when the tests run as root, whom no mode
    // keeps from writing.
    if (geteuid() == 0) {
        runner = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
        ASSERT_EQ(::lchown(paths.root.c_str(), 65534, 65534), 0);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(paths.root)) {
            ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
        }
    }
    for (const char* suffix : {"", "-shm"}) {
        std::filesystem::path part = paths.database.string() + suffix;
        SCOPED_TRACE(part);
        // Another program on the board keeps its shared-memory file there.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(paths.database.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "SELECT COUNT(*) FROM File", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        std::filesystem::permissions(part, std::filesystem::perms::owner_read);
        KwboardEnd called = call("alice", "search modem\nquit\n");
        EXPECT_FALSE(called.succeeded()) << called.all();
        EXPECT_FALSE(contains(called.output, "Connected as")) << called.all();
        EXPECT_TRUE(contains(called.errors, "cannot write " + part.string())) << called.all();
        KwboardEnd checked = kwboard({"check", "--board", paths.root.string()});
        EXPECT_EQ(checked.end.code, 1) << checked.all();
        EXPECT_TRUE(contains(checked.output, "(chmod u+w " + part.string() + ")")) << checked.all();
        std::filesystem::permissions(part, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_write);
        sqlite3_close(other);
    }
    EXPECT_TRUE(call("alice", "search modem\nquit\n").succeeded());
}

TEST_F(BoardDatabase, AMovedBoardKeepsItsFilesInItsNewFolder) {
    FileRow f = file_where(std::string(open_library) + " AND Price = 0", "Size");
    std::filesystem::path moved = folder.path() / "moved";
    // From here on paths.root names a folder that is gone, so the call below has its --board
    // option set to the new place.
    std::filesystem::rename(paths.root, moved);
    KwboardEnd run =
        kwboard(with_option(call_arguments("alice", fetch_script(f)), "--board", moved.string()));
    ASSERT_TRUE(run.succeeded()) << run.all();
    EXPECT_TRUE(
        std::filesystem::exists(moved / "callers" / "alice" / "downloads" / *dos_base_name(f.name)))
        << run.all();
    EXPECT_TRUE(std::filesystem::exists(moved / "callers" / "alice" / "KEYWORD.KQR"));
    // The old folder must not come back: a path kept from before the move could have made kwboard
    // create it again.
    EXPECT_FALSE(std::filesystem::exists(paths.root));
}

} // namespace
} // namespace board
