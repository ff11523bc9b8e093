// Settling the books a stopped process left: each step of a download at
// which it stopped is finished or undone, and the statuses kept go into the
// tag file.

#include "session/books.hpp"
#include "site/board_builder.hpp"
#include "site/caller_files.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

namespace board {
namespace {

// A board with one file priced at 30 and one caller, alice, whose credit of 100 pays for it. The
// tests call settle_books in their own process, so what a stopped process would leave is laid out
// by hand in the journal and in the caller's folder.
class BooksTest : public ::testing::Test {
  protected:
    BooksTest() : paths(folder.path() / "board") {
        create_board(paths, BoardPlan{});
        site.emplace(paths.root, Clock(5000));
        site->board().add_conference({1, "Main", ""});
        site->board().add_library({10, 1, "Utilities", "C:\\FILES\\UTIL", ""});
        site->board().add_file(file);
        CallerRow c;
        c.login = "alice";
        c.account.credit = 100;
        add_caller(paths, site->callers(), c);
        // Read back from the table because `c` was given neither the id nor the folder that the
        // helpers below use.
        caller = *site->callers().find("alice");
        std::filesystem::create_directories(downloads());
    }

    std::filesystem::path home() const { return paths.resolve(caller.folder); }
    std::filesystem::path downloads() const { return home() / downloads_leaf; }
    void settle() { settle_books(*site, caller.id, Folder::open(home())); }
    // The number of files downloaded serves as the count of charges that stand; it drops again
    // when one is undone.
    int64_t charges() { return site->callers().account(caller.id).files_downloaded; }

    // Comes first because the constructor builds `paths` from it. It is also destroyed last, after
    // the site that works inside it.
    TempFolder folder;
    BoardPaths paths;
    std::optional<BoardSite> site;
    CallerRow caller;
    FileRow file{100, 10, 0, 0, 0, 4, false, 30, "PAID.ZIP", "Paid", ""};
};

TEST_F(BooksTest, EachStepADownloadStoppedAtIsFinishedOrUndone) {
    struct Case {
        const char* stopped;
        bool charged, part_there, copy_named;
        bool delivered;
    };
    // Two facts decide the end: whether the download was charged and whether a copy is there under
    // either name. Charged with a copy is finished; the rest is undone, including a charge whose
    // copy was lost.
    const Case cases[] = {
        {"before the copy was whole", false, true, false, false},
        {"before the copy was charged", false, false, false, false},
        {"after the charge", true, true, false, true},
        {"after the copy took its name", true, false, true, true},
        {"after the copy was lost", true, false, false, false},
    };
    for (const Case& c : cases) {
        // The cases share one caller, so the folder is emptied for each and the charges are
        // compared as a difference.
        std::filesystem::remove_all(downloads());
        std::filesystem::create_directories(downloads());
        int64_t before = charges();
        JournalEntry e = site->journal().begin(caller.id, file, 5000, "PAID.ZIP", false);
        if (c.charged) {
            site->journal().charge(e);
        }
        if (c.part_there) {
            WriteWhole(downloads() / e.part_name(), "copy");
        }
        if (c.copy_named) {
            WriteWhole(downloads() / "PAID.ZIP", "copy");
        }
        settle();
        SCOPED_TRACE(c.stopped);
        EXPECT_TRUE(site->journal().unsettled(caller.id).empty());
        EXPECT_EQ(charges() - before, c.delivered ? 1 : 0);
        EXPECT_EQ(std::filesystem::exists(downloads() / "PAID.ZIP"), c.delivered);
        EXPECT_FALSE(std::filesystem::exists(downloads() / e.part_name()));
    }
    // Two of the five cases deliver, which leaves 100 - 2 * 30 = 40. The 30 charged for the lost
    // copy must therefore have been given back.
    EXPECT_EQ(site->callers().account(caller.id).credit, 100 - 2 * file.price);
}

TEST_F(BooksTest, KeptStatusesGoIntoTheTagFileOnceAndHalfFilesAreSweptAway) {
    Folder home_folder = Folder::open(home());
    // File 100 is tagged twice, since a kept status has to reach each pair with its id and not
    // just the first.
    write_tag_file(home_folder, 2, std::vector<offline::TagPair>{{100, 0}, {7, 0}, {100, 0}});
    site->journal().keep_statuses(caller.id, std::vector<offline::TagPair>{{100, 1}, {7, 6}});
    // Stands for a results file that a stopped process left half written; settling removes it as
    // well.
    WriteWhole(home() / ".KEYWORD.KQR.99-1.part", "half");
    settle();
    EXPECT_EQ(read_tag_file(home_folder)->pairs,
              (std::vector<offline::TagPair>{{100, 1}, {7, 6}, {100, 1}}));
    EXPECT_TRUE(site->journal().kept_statuses(caller.id).empty());
    EXPECT_FALSE(std::filesystem::exists(home() / ".KEYWORD.KQR.99-1.part"));
}

} // namespace
} // namespace board
