// Handing files to callers: what is copied from where, and what a copy that
// fails leaves behind.

#include "session/download_desk.hpp"
#include "site/board_builder.hpp"
#include "temp_folder.hpp"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace board {
namespace {

// Makes the missing folders on the way first, since neither a library's folder nor the caller's
// downloads folder need exist before a test writes there.
void write_file(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    WriteWhole(file, bytes);
}

// A board on disk with two libraries on drive C and one caller, "alice". Tests put files in a
// library's folder, record them with add_file, call hand_over, then look at the outcome, the
// downloads folder and the caller's account.
class DownloadDeskTest : public ::testing::Test {
  protected:
    DownloadDeskTest() : paths(folder.path() / "board") {
        create_board(paths, BoardPlan{});
        // This temporary site is gone at the end of the statement, so the drive's row is in the
        // database before the site that the tests use is opened.
        BoardSite(paths.root, Clock())
            .database()
            .execute("INSERT INTO Drive (Letter, Folder) VALUES ('C', 'drives/C')");
        site.emplace(paths.root, Clock(5000));
        site->board().add_conference({1, "Main", ""});
        site->board().add_library({10, 1, "Utilities", "C:\\FILES\\UTIL", ""});
        site->board().add_library({40, 1, "Sysop Tools", "C:\\SYSOP\\TOOLS", ""});
        CallerRow c;
        c.login = "alice";
        add_caller(paths, site->callers(), c);
        // Read back from the store, because the row passed in held just a login, while the tests
        // need the caller's ID and folder.
        caller = *site->callers().find("alice");
    }

    std::filesystem::path utilities() const { return *paths.on_disk("C:\\FILES\\UTIL"); }
    std::filesystem::path downloads() const { return paths.resolve(caller.folder) / "downloads"; }
    DownloadOutcome hand_over(int32_t file_id) {
        return DownloadDesk(*site).hand_over(caller.id, Folder::open(paths.resolve(caller.folder)),
                                             file_id, false);
    }

    // The size is what the record claims; nothing here compares it with the file on disk, which
    // may be absent.
    void add_file(int32_t id, int32_t lib_id, const std::string& name, int32_t size) {
        site->board().add_file({id, lib_id, 0, 0, 0, size, false, 0, name, "A file", ""});
    }

    // Lists whatever lies in the folder, hidden names too, so a partial copy left behind would
    // show up. The order is unspecified, which is harmless while tests expect a single name.
    std::vector<std::string> downloaded() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(downloads())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    // Declared first because paths is built from it, and so destroyed last, after the site has
    // closed its database.
    TempFolder folder;
    BoardPaths paths;
    std::optional<BoardSite> site;
    CallerRow caller;
};

TEST_F(DownloadDeskTest, AFileIsTakenFromItsOwnLibrarysFolderOnly) {
    // The files that must stay out of reach really exist, so a refusal below cannot be put down to
    // a missing file.
    write_file(*paths.on_disk("C:\\SYSOP\\TOOLS") / "SECRET.TXT", "sysop's own");
    write_file(paths.root / "board.txt", "outside the drives");
    write_file(utilities() / "OWN.TXT", "own file");
    struct Case {
        int32_t id;
        const char* name; // of a file of the utilities
        bool copied;
    };
    const Case cases[] = {
        {100, "C:\\SYSOP\\TOOLS\\SECRET.TXT", false}, // another library's folder
        {101, "..\\..\\SYSOP\\TOOLS\\SECRET.TXT", false},
        {102, "C:\\..\\..\\board.txt", false},
        {103, "/etc/hostname", false},
        {104, "C:\\FILES\\UTIL\\OWN.TXT", true}, // a name that carries its folder
    };
    for (const Case& c : cases) {
        add_file(c.id, 10, c.name, 8);
        EXPECT_EQ(hand_over(c.id).copied(), c.copied) << c.name;
    }
    EXPECT_EQ(downloaded(), std::vector<std::string>{"OWN.TXT"});
    EXPECT_EQ(ReadWhole(downloads() / "OWN.TXT"), "own file");
    // Five requests, one copy: refused ones leave the count alone.
    EXPECT_EQ(site->callers().account(caller.id).files_downloaded, 1);
}

// A file the board cannot send is as good as missing to the caller; the
// sysop hears why when it is there all the same.
TEST_F(DownloadDeskTest, TheSysopIsToldOfAFileThatIsThereButCannotBeRead) {
    // Permission bits do not stop root, so the locked file would open and the case would prove
    // nothing.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    write_file(utilities() / "LOCKED.TXT", "locked");
    std::filesystem::permissions(utilities() / "LOCKED.TXT", std::filesystem::perms::none);
    struct Case {
        int32_t id;
        const char* name;
        const char* note; // what the sysop is told; nothing for a file that is gone
    };
    const Case cases[] = {
        {100, "LOCKED.TXT", "LOCKED.TXT: Permission denied"},
        {101, "GONE.TXT", nullptr},
    };
    for (const Case& c : cases) {
        add_file(c.id, 10, c.name, 6);
        DownloadOutcome outcome = hand_over(c.id);
        EXPECT_EQ(outcome.kind, DownloadOutcome::Kind::missing) << c.name;
        if (c.note) {
            EXPECT_NE(outcome.sysop_note.find(c.note), std::string::npos) << outcome.sysop_note;
        } else {
            EXPECT_EQ(outcome.sysop_note, "") << c.name;
        }
    }
    EXPECT_EQ(site->callers().account(caller.id).files_downloaded, 0);
}

// Files may grow only to a size while it lives; writes beyond it fail.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG, an
        // error the copying code can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        // Lowers just the soft limit, so the destructor may raise it again without privileges. The
        // limit holds for the whole process, so keep the object's scope short.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes back before the signal's default action, so no write in between can kill
        // the process.
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit before_{};
};

TEST_F(DownloadDeskTest, ACopyThatFailsHalfWayLeavesTheEarlierCopyWhole) {
    // 3 MiB against a limit of 1 MiB, so the copy breaks off after about a third. The source is
    // written before the limit applies.
    const int32_t size = 3 << 20;
    write_file(utilities() / "BIG.ZIP", std::string(size, 'n'));
    write_file(downloads() / "BIG.ZIP", "the copy of an earlier call");
    add_file(200, 10, "BIG.ZIP", size);
    DownloadOutcome outcome;
    {
        FileSizeLimit limit(1 << 20);
        outcome = hand_over(200);
    }
    EXPECT_FALSE(outcome.copied()) << outcome.error;
    EXPECT_EQ(downloaded(), std::vector<std::string>{"BIG.ZIP"});
    // The earlier text has 27 characters, so 40 covers it whole, yet a failure prints no more than
    // 40 of the big file's bytes.
    EXPECT_EQ(ReadWhole(downloads() / "BIG.ZIP").substr(0, 40), "the copy of an earlier call");
    EXPECT_EQ(site->callers().account(caller.id).files_downloaded, 0);
}

} // namespace
} // namespace board
