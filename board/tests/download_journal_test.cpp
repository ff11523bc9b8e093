// The books of downloads: what each step of the journal charges, gives back
// and keeps.

#include "db/board_store.hpp"
#include "db/caller_store.hpp"
#include "db/download_journal.hpp"
#include "db/schema.hpp"

#include <gtest/gtest.h>

namespace board {
namespace {

// An in-memory board with one library and two files, on which tests drive the journal directly. No
// file is copied: each test plays the steps of a download and reads the results back through the
// caller store, the board store and the journal.
class JournalTest : public ::testing::Test {
  protected:
    JournalTest() : db(":memory:", Database::Mode::create) {
        create_schema(db);
        BoardStore store(db);
        store.add_conference({1, "Main", ""});
        store.add_library({10, 1, "Utilities", "C:\\U", ""});
        // The file rows are declared further down, but their initializers have run before this
        // body starts.
        store.add_file(paid);
        store.add_file(free_file);
        callers.emplace(db);
        journal.emplace(db);
    }

    // The numbered login keeps several callers of one test apart; the account is stored as given,
    // so a test can compare against it later.
    int64_t caller_with(Account account) {
        CallerRow c;
        c.login = "c" + std::to_string(next_login++);
        c.account = account;
        c.folder = "callers/" + c.login;
        return callers->add(c);
    }

    // A download through every step of the journal.
    JournalEntry charged(int64_t caller, const FileRow& file, bool tagged = false) {
        // Stops at the charge without calling finish, leaving the test free to refund the entry or
        // finish it.
        JournalEntry e = journal->begin(caller, file, 10, file.name, tagged);
        journal->charge(e);
        return e;
    }

    // Reads the stored row anew, as the FileRow members keep their starting counts. The file must
    // exist, since the result is dereferenced unchecked.
    int32_t dl_count(int32_t file_id) { return BoardStore(db).file(file_id)->dl_count; }

    // Comes before the stores that are built on it, so it outlives them.
    Database db;
    std::optional<CallerStore> callers;
    std::optional<DownloadJournal> journal;
    // Starts with 3 downloads, has 1000 bytes and costs 40 credit; the expected sums below follow
    // from these.
    FileRow paid{100, 10, 3, 0, 0, 1000, false, 40, "PAID.ZIP", "Paid", ""};
    // Marked free, yet priced at 10: the mark spares the bytes, not the credit.
    FileRow free_file{101, 10, 0, 0, 0, 900, true, 10, "FREE.ZIP", "Free", ""};
    int next_login = 0;
};

TEST_F(JournalTest, AChargeTakesTheFirstLimitedAllowanceAndTheCredit) {
    Account a;
    // The first slot has no limit and is passed over, so the 1000 bytes come off the second, 5000
    // to 4000, and the third stays at 7000.
    a.byte_allowance = {KW_NO_LIMIT, 5000, 7000};
    a.credit = 100;
    a.files_downloaded = 2;
    a.bytes_downloaded = 300;
    int64_t id = caller_with(a);
    JournalEntry e = journal->begin(id, paid, 10, "PAID.ZIP", false);
    EXPECT_EQ(callers->account(id), a) << "nothing is charged before the copy is whole";
    journal->charge(e);
    Account after = callers->account(id);
    EXPECT_EQ(after.files_downloaded, 3);
    EXPECT_EQ(after.bytes_downloaded, 1300);
    EXPECT_EQ(after.byte_allowance, (std::array<int64_t, 3>{KW_NO_LIMIT, 4000, 7000}));
    EXPECT_EQ(after.credit, 60);
    EXPECT_EQ(dl_count(100), 4);
    EXPECT_EQ(callers->download_count(id), 1);
}

TEST_F(JournalTest, AFreeFileCostsItsPriceButNoBytesAndNoLimitStaysNone) {
    Account a;
    // A limited slot comes first here, so the 900 bytes would show if they were charged.
    a.byte_allowance = {5000, KW_NO_LIMIT, KW_NO_LIMIT};
    a.credit = 100;
    int64_t id = caller_with(a);
    charged(id, free_file);
    Account after = callers->account(id);
    EXPECT_EQ(after.files_downloaded, 1);
    EXPECT_EQ(after.bytes_downloaded, 0);
    EXPECT_EQ(after.byte_allowance[0], 5000);
    EXPECT_EQ(after.credit, 90);

    // The no-limit value is a marker, not an amount: taking 1000 bytes or 40 credit from it would
    // turn it into an ordinary number.
    int64_t unlimited = caller_with(Account{});
    charged(unlimited, paid);
    EXPECT_EQ(callers->account(unlimited).byte_allowance,
              (std::array<int64_t, 3>{KW_NO_LIMIT, KW_NO_LIMIT, KW_NO_LIMIT}));
    EXPECT_EQ(callers->account(unlimited).credit, KW_NO_LIMIT);
}

TEST_F(JournalTest, ARefundGivesBackExactlyWhatTheChargeTook) {
    Account a;
    a.byte_allowance = {KW_NO_LIMIT, 5000, 7000};
    a.credit = 100;
    int64_t id = caller_with(a);
    // Tagged, so that the charge also keeps a status for the file, which the refund has to remove
    // as well.
    JournalEntry e = charged(id, paid, true);
    journal->refund(e);
    EXPECT_EQ(callers->account(id), a);
    EXPECT_EQ(dl_count(100), 3);
    EXPECT_TRUE(journal->kept_statuses(id).empty());
    EXPECT_TRUE(journal->unsettled(id).empty());
}

TEST_F(JournalTest, UnsettledDownloadsAndKeptStatusesNameTheirCallers) {
    // One caller has a download begun but not charged, one has finished, and one has kept statuses
    // without any download. The first and the last still need settling.
    int64_t pending = caller_with(Account{});
    int64_t done = caller_with(Account{});
    int64_t tagged = caller_with(Account{});
    JournalEntry p = journal->begin(pending, paid, 10, "PAID.ZIP", false);
    journal->finish(charged(done, paid));
    journal->keep_statuses(tagged, std::vector<offline::TagPair>{{7, 2}, {8, 7}});
    // A refusal is recorded as well, but leaves nothing to settle and charges nothing.
    journal->refuse(done, free_file, 10);

    EXPECT_EQ(journal->callers_to_settle(), (std::vector<int64_t>{pending, tagged}));
    std::vector<JournalEntry> open = journal->unsettled(pending);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].state, JournalEntry::State::pending);
    // The entry's ID is part of the name, so two downloads of one file get different partial
    // files; entry 1 would give ".PAID.ZIP.1.part".
    EXPECT_EQ(open[0].part_name(), ".PAID.ZIP." + std::to_string(p.id) + ".part");
    EXPECT_EQ(journal->kept_statuses(tagged), (std::vector<offline::TagPair>{{7, 2}, {8, 7}}));

    // Each call clears one caller's reason for being listed, so both are needed to empty the list.
    journal->undo(p);
    journal->forget_statuses(tagged);
    EXPECT_TRUE(journal->callers_to_settle().empty());
    // The count takes in the finished and the refused download, while the account shows just the
    // charged one.
    EXPECT_EQ(callers->download_count(done), 2);
    EXPECT_EQ(callers->account(done).files_downloaded, 1);
}

TEST_F(JournalTest, ATaggedChargeKeepsTheFileAsDownloaded) {
    int64_t id = caller_with(Account{});
    charged(id, paid, true);
    EXPECT_EQ(journal->kept_statuses(id),
              (std::vector<offline::TagPair>{{paid.id, KW_TAG_DOWNLOADED}}));
}

// Over the line: a download whose data went out is sent, unsettled until its
// charge is written, and charged once however often that is tried (by the
// server's loop and by another run's recovery alike).
TEST_F(JournalTest, ASentDownloadIsChargedOnceAndDone) {
    int64_t id = caller_with(Account{});
    // Taken before the download begins, so the check at the end shows a rise of exactly one.
    int32_t count = dl_count(paid.id);
    JournalEntry e = journal->begin(id, paid, 10, "PAID.ZIP", true);
    journal->mark_sent(e);
    std::vector<JournalEntry> open = journal->unsettled(id);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].state, JournalEntry::State::sent);
    EXPECT_EQ(journal->callers_to_settle(), std::vector<int64_t>{id});
    EXPECT_EQ(callers->account(id), Account{}) << "nothing charged before the charge";

    // The same download is charged by two routes. The copy in open[0] was read before the first
    // charge and still says sent, so the second attempt must find out from the database that
    // nothing is left to do.
    journal->owe(e);
    journal->charge_owed();
    journal->charge_delivered(open[0]);
    EXPECT_TRUE(journal->owed().empty());
    // Settled without a call to finish, unlike a download that goes through charge.
    EXPECT_TRUE(journal->unsettled(id).empty());
    EXPECT_EQ(callers->account(id).files_downloaded, 1);
    EXPECT_EQ(dl_count(paid.id), count + 1);
    EXPECT_EQ(journal->kept_statuses(id),
              (std::vector<offline::TagPair>{{paid.id, KW_TAG_DOWNLOADED}}));
}

} // namespace
} // namespace board
