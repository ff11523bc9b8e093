// What a caller who can touch the board's disks while it runs, and a sysop
// who starts several kwboards at once, meet through kwboard as built: a
// planted file's mode bits, a folder of the drives swapped for a link while
// the board opens a file to send, an older board brought up to date by
// several calls at once.

#include "kwboard_runs.hpp"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace board {
namespace {

// Adds nothing to KwboardRuns but a suite name for the tests below; TEST_F builds a fresh object
// of it for each test.
class Review : public KwboardRuns {};

// Uses lstat, so a link at the path reports its own bits and not those of its target. The mask
// drops the file type but keeps the set-user, set-group and sticky bits beside the permissions. If
// lstat fails, the test is marked as failed and the result is 0.
mode_t mode_bits(const std::filesystem::path& file) {
    struct stat st {};
    EXPECT_EQ(::lstat(file.c_str(), &st), 0) << file;
    return st.st_mode & 07777;
}

// Puts "a file", "a FIFO" or "a folder", as the board names them, at a path.
void put_in_place(const std::string& kind, const std::filesystem::path& path) {
    // A failed ASSERT in here returns from this helper only; the calling test goes on.
    if (kind == "a FIFO") {
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
    } else if (kind == "a folder") {
        std::filesystem::create_directory(path);
    } else {
        // Any other kind ends here as a plain file. The tests also paste the kind into the message
        // they expect, so its wording must match the board's.
        std::ofstream(path) << "planted\n";
    }
}

// Plants the three files the board is going to replace: the results file, the tag file and the
// copy of a download. The two calls that follow must leave each with new content and without the
// set-ID bits.
TEST_F(Review, AFileTheBoardReplacesNeverTakesASetUserOrSetGroupBit) {
    FileRow f = file_where(std::string(open_library) + " AND Price = 0", "Size");
    add_caller("planter");
    save_tags("planter", 0, {{f.id, KW_TAG_TAGGED}});
    std::filesystem::create_directories(downloads_of("planter"));
    // The caller's own files, made to run as whoever owns them, world-writable.
    const std::filesystem::path planted[] = {caller_folder("planter") / "KEYWORD.KQR",
                                             tag_file("planter"),
                                             downloads_of("planter") / *dos_base_name(f.name)};
    for (const auto& file : planted) {
        // A file that exists already keeps its content and only gets the new mode, so for it the
        // mode check at the end is the telling one.
        if (!std::filesystem::exists(file)) {
            std::ofstream(file, std::ios::binary) << "planted\n";
        }
        // The mode is set by chmod once the file is there, because the umask would take bits away
        // from a mode given at creation.
        ASSERT_EQ(::chmod(file.c_str(), 06777), 0) << file;
    }

    // The search writes the results file; the second call, with an empty script, sends the tagged
    // file.
    KwboardEnd found = call("planter", "search " + stem_of(f) + "\nquit\n");
    KwboardEnd tagged = call("planter", "", {"--tagged"});

    ASSERT_TRUE(found.succeeded()) << found.all();
    ASSERT_TRUE(tagged.succeeded()) << tagged.all();
    // Without a recorded copy the planted download would not have been due for replacement, and
    // the checks below would mean little.
    ASSERT_EQ(copies_recorded("planter"), 1) << tagged.all();
    for (const auto& file : planted) {
        EXPECT_NE(ReadWhole(file), "planted\n") << file << " was not replaced";
        // From 06777 only the 06000 part goes: the ordinary permissions stay at 0777.
        EXPECT_EQ(mode_bits(file), 0777u) << file;
    }
}

// Swaps a folder and a link to another folder, both ways, until stopped.
class FolderSwapper {
  public:
    FolderSwapper(std::filesystem::path folder, std::filesystem::path link)
        : folder_(std::move(folder)), link_(std::move(link)), thread_([this] { run(); }) {}
    // The thread must be joined before the folder is looked at, or it could swap once more after
    // the check. After an odd number of swaps the link stands at the folder's path, and one more
    // exchange puts the real folder back.
    ~FolderSwapper() {
        stop_ = true;
        thread_.join();
        if (std::filesystem::is_symlink(folder_)) {
            exchange();
        }
    }
    // The thread works through this object's address, so the object can be neither copied nor
    // moved.
    FolderSwapper(const FolderSwapper&) = delete;
    FolderSwapper& operator=(const FolderSwapper&) = delete;

  private:
    void run() {
        while (!stop_) {
            exchange();
        }
    }
    // RENAME_EXCHANGE swaps the two names in one atomic step, so another process finds either the
    // folder or the link at the path, with no moment when it is missing. A failed call changes
    // nothing, and the loop simply tries again.
    void exchange() {
        ::renameat2(AT_FDCWD, folder_.c_str(), AT_FDCWD, link_.c_str(), RENAME_EXCHANGE);
    }

    std::filesystem::path folder_, link_;
    // Set by the thread that destroys the object while the swapping thread reads it, hence atomic.
    std::atomic<bool> stop_{false};
    // Declared last because members are built in order of declaration: the thread starts at once
    // and uses the paths and stop_.
    std::thread thread_;
};

// Four callers at a time download the files of one library while its folder is swapped with a link
// to look-alikes. A refused download is fine; a copy that differs from the library's own file is
// not.
TEST_F(Review, AFolderOfTheDrivesSwappedForALinkNeverSendsAFileFromOutside) {
    std::vector<FileRow> files;
    {
        BoardSite site = open_site();
        // Names with a backslash lie in a folder of their own, so they are left out: the rest sit
        // directly in the library folder that is swapped. The site is closed again before the race
        // starts.
        Statement s = site.database().prepare(
            "SELECT ID FROM File WHERE LibID = 12 AND Name NOT LIKE '%\\%' ORDER BY ID");
        while (s.step()) {
            files.push_back(*site.board().file(static_cast<int32_t>(s.integer(0))));
        }
    }
    ASSERT_GE(files.size(), 10u);
    std::filesystem::path library = library_folder(files.front());
    // Outside the drives, files of the same names and sizes that are no
    // library's.
    std::filesystem::path outside = folder.path() / "outside";
    std::filesystem::create_directories(outside);
    std::string script_text;
    for (const FileRow& f : files) {
        std::string name = *dos_base_name(f.name);
        // Each look-alike has the size of the real file, so only its content, all 'S', gives it
        // away.
        std::ofstream(outside / name, std::ios::binary)
            << std::string(static_cast<size_t>(f.size), 'S');
        // The search comes first because a file that was not offered to the caller is refused.
        script_text += "search " + stem_of(f) + "\ndownload " + std::to_string(f.id) + "\n";
    }
    // The link stands beside the library folder, since an exchange of names works only within one
    // file system.
    std::filesystem::path link = library.parent_path() / "SWAPPED";
    std::filesystem::create_directory_symlink(outside, link);
    const std::vector<std::string> logins = {"racer1", "racer2", "racer3", "racer4"};
    for (const std::string& login : logins) {
        add_caller(login);
    }

    {
        // The swapper lives only in this block: its destructor puts the real folder back before
        // the copies are compared with the library's files.
        FolderSwapper swapper(library, link);
        for (int round = 0; round < 5; ++round) {
            std::vector<std::unique_ptr<KwboardProcess>> runs;
            for (const std::string& login : logins) {
                // All four calls are started before the first is waited for, so that they overlap.
                runs.push_back(start(call_arguments(login, script_text + "quit\n")));
            }
            for (auto& run : runs) {
                KwboardEnd end = run->wait();
                // Only a death by signal fails here; the exit code is left open, because a call
                // may have had its downloads refused.
                ASSERT_TRUE(end.end.exited) << end.all();
            }
        }
    }

    size_t sent = 0;
    for (const std::string& login : logins) {
        SCOPED_TRACE(login);
        for (const std::string& name : files_in_downloads(login)) {
            ++sent;
            // Compared inside EXPECT_TRUE so that a failure does not print two whole files.
            EXPECT_TRUE(ReadWhole(downloads_of(login) / name) == ReadWhole(library / name))
                << name << " came from outside the drives";
        }
        expect_books_kept(login, Account{});
    }
    // If nothing had been sent, the loop above would have passed without comparing a single copy.
    EXPECT_GT(sent, 0u) << "the race was never run: every file was refused";
}

// The planted names follow the pattern of the board's half-written files, but they are folders
// with something inside. Both must survive two calls in a row, and each call must still write its
// results file.
TEST_F(Review, AFolderNamedLikeAHalfWrittenFileOfTheBoardsIsLeftAlone) {
    add_caller("planter");
    const std::filesystem::path planted[] = {caller_folder("planter") / ".KEYWORD.KQR.1.part",
                                             caller_folder("planter") / ".keyword.tag.2.part"};
    for (const auto& folder_made : planted) {
        std::filesystem::create_directories(folder_made / "inside");
    }
    for (int call_number = 0; call_number < 2; ++call_number) {
        KwboardEnd run = call("planter", "search modem\nquit\n");
        ASSERT_TRUE(run.succeeded()) << run.all();
        EXPECT_TRUE(contains(run.output, "Results file")) << run.all();
    }
    for (const auto& folder_made : planted) {
        EXPECT_TRUE(std::filesystem::is_directory(folder_made / "inside")) << folder_made;
    }
}

// Kills a download at each of three steps, puts a folder where its half-written copy belongs, and
// lets the caller call again. That next call must end well with no copy recorded, the account as
// it was before the download, and the folder untouched.
TEST_F(Review, AFolderPutInPlaceOfAKilledDownloadsCopyNeitherStopsTheCallerNorIsSent) {
    FileRow f = file_where(std::string(open_library) + " AND Price = 200 AND Free = 0", "Size");
    int n = 0;
    for (const char* step : {"download-pending", "download-copied", "download-charged"}) {
        std::string login = "killed" + std::to_string(++n);
        add_caller(login);
        Account before = account_of(login);
        KwboardEnd killed =
            call(login, fetch_script(f), {}, {std::string("KWBOARD_FAULT=") + step});
        SCOPED_TRACE(std::string(step) + "\n" + killed.all());
        // KWBOARD_FAULT must really have ended the process by a signal; a normal exit would leave
        // nothing to recover.
        ASSERT_TRUE(killed.end.signalled);
        int64_t download = 0;
        {
            BoardSite site = open_site();
            Statement s = site.database().prepare("SELECT MAX(ID) FROM Download");
            ASSERT_TRUE(s.step());
            // The newest row is the download just killed, and its ID is part of the copy's name:
            // download 7 of GAME.ZIP gives .GAME.ZIP.7.part.
            download = s.integer(0);
        }
        std::filesystem::path part = downloads_of(login) / ("." + *dos_base_name(f.name) + "." +
                                                            std::to_string(download) + ".part");
        // Removing a missing file is no error, so this also serves a step at which no copy exists
        // yet.
        std::filesystem::remove(part);
        std::filesystem::create_directories(part / "inside");

        KwboardEnd next = call(login, "quit\n");

        ASSERT_TRUE(next.succeeded()) << next.all();
        EXPECT_EQ(copies_recorded(login), 0);
        EXPECT_EQ(account_of(login), before);
        EXPECT_FALSE(std::filesystem::exists(downloads_of(login) / *dos_base_name(f.name)));
        EXPECT_TRUE(std::filesystem::is_directory(part / "inside"));
    }
}

// Tries both kinds of caller's folder: alice's, and one named with --folder when mal is added.
// Each is replaced by a link to an empty folder, and the call must fail, name the link and leave
// that folder empty.
TEST_F(Review, ACallersFolderPutBackAsALinkIsNeverWrittenThrough) {
    FileRow f = file_where(std::string(open_library) + " AND Price = 0", "Size");
    std::filesystem::path aside = folder.path() / "aside";
    // A folder of the board's, and one in a home folder of the caller's own.
    const std::filesystem::path homes[] = {caller_folder("alice"), folder.path() / "home" / "bbs"};
    std::filesystem::create_directories(homes[1]);
    KwboardEnd added =
        kwboard({"caller", "add", "--board", paths.root.string(), "--login", "mal", "--first",
                 "MAL", "--second", "LORY", "--term", "MEMBER", "--folder", homes[1].string()});
    ASSERT_TRUE(added.succeeded()) << added.all();
    const char* logins[] = {"alice", "mal"};
    for (size_t i = 0; i < std::size(homes); ++i) {
        // Made anew for each caller, so that a file found in it can only come from this round.
        std::filesystem::remove_all(aside);
        std::filesystem::create_directories(aside);
        // The old folder has to go first, as a link cannot be created at a path already in use.
        std::filesystem::remove_all(homes[i]);
        std::filesystem::create_directory_symlink(aside, homes[i]);

        KwboardEnd run = call(logins[i], fetch_script(f));

        SCOPED_TRACE(run.all());
        EXPECT_FALSE(run.succeeded());
        EXPECT_TRUE(contains(run.errors, homes[i].string() + " is a link"));
        EXPECT_TRUE(std::filesystem::is_empty(aside));
        EXPECT_EQ(copies_recorded(logins[i]), 0);
    }
}

// Runs both a sysop's command and a caller's call against each kind, since both open the database.
TEST_F(Review, ADatabaseThatIsAFifoOrAFolderIsRefusedAtOnce) {
    std::filesystem::rename(paths.database, folder.path() / "board.db.aside");
    for (const char* kind : {"a FIFO", "a folder"}) {
        std::filesystem::remove_all(paths.database);
        put_in_place(kind, paths.database);
        for (const auto& arguments :
             {std::vector<std::string>{"caller", "show", "--board", paths.root.string(), "--login",
                                       "alice"},
              call_arguments("alice", "quit\n")}) {
            // Opening a FIFO to read can block until somebody writes to it; the time limit is
            // there for a board that would hang on it.
            KwboardEnd run = start(arguments)->wait(std::chrono::seconds(10));
            SCOPED_TRACE(std::string(kind) + "\n" + run.all());
            EXPECT_TRUE(run.end.exited && run.end.code == 1);
            EXPECT_TRUE(contains(run.errors, paths.database.string() + " is " + kind));
        }
    }
}

TEST_F(Review, WhatStandsInPlaceOfTheDownloadsFolderIsNamed) {
    FileRow f = file_where(std::string(open_library) + " AND Price = 0", "Size");
    for (const char* kind : {"a file", "a FIFO"}) {
        // In the second round this clears away the file planted in the first.
        std::filesystem::remove_all(downloads_of("alice"));
        put_in_place(kind, downloads_of("alice"));
        KwboardEnd run = call("alice", fetch_script(f));
        SCOPED_TRACE(run.all());
        EXPECT_TRUE(contains(run.output,
                             downloads_of("alice").string() + " is " + kind + ", not a folder"));
        EXPECT_EQ(copies_recorded("alice"), 0);
    }
}

// Eight calls by three callers start together on a board that still has to be brought up to date.
// Whichever call does the work, the others must go on too, apart from those refused because their
// caller is on line already.
TEST_F(Review, CallsStartedTogetherOnAnOlderBoardAllGoOn) {
    make_older_board();
    std::vector<std::unique_ptr<KwboardProcess>> runs;
    for (const char* login : {"alice", "bob", "sysop", "alice", "bob", "sysop", "alice", "bob"}) {
        runs.push_back(start(call_arguments(login, "search modem\nquit\n")));
    }
    for (auto& run : runs) {
        KwboardEnd end = run->wait();
        // A second line of a caller is told the caller is on line already.
        EXPECT_TRUE(end.succeeded() || contains(end.output, "already")) << end.all();
        // An SQL error naming this statement would mean that two calls tried to add the same
        // column.
        EXPECT_FALSE(contains(end.errors, "ALTER TABLE")) << end.all();
    }
    BoardSite site = open_site();
    EXPECT_EQ(site.make_note(), std::nullopt);
}

} // namespace
} // namespace board
