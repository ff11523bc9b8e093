#include "db/board_store.hpp"
#include "db/caller_store.hpp"
#include "db/schema.hpp"
#include "errors/board_error.hpp"

#include <gtest/gtest.h>

namespace board {
namespace {

class CallerStoreTest : public ::testing::Test {
  protected:
    CallerStoreTest() : db(":memory:", Database::Mode::create) {
        create_schema(db);
        BoardStore store(db);
        store.add_conference({1, "Main", ""});
        store.add_library({10, 1, "Utilities", "C:\\U", ""});
        store.add_file(paid);
        store.add_file(free_file);
        callers.emplace(db);
    }

    int64_t caller_with(Account account) {
        CallerRow c;
        c.login = "c" + std::to_string(next_login++);
        c.first_name = "A";
        c.second_name = "B";
        c.account = account;
        c.folder = "/tmp";
        c.terms = {"Member", "SYSOP"};
        return callers->add(c);
    }

    int32_t dl_count(int32_t file_id) { return BoardStore(db).file(file_id)->dl_count; }

    Database db;
    std::optional<CallerStore> callers;
    FileRow paid{100, 10, 3, 0, 0, 1000, false, 40, "PAID.ZIP", "Paid", ""};
    FileRow free_file{101, 10, 0, 0, 0, 900, true, 10, "FREE.ZIP", "Free", ""};
    int next_login = 0;
};

TEST_F(CallerStoreTest, ACopiedDownloadIsChargedToTheFirstLimitedAllowance) {
    Account a;
    a.byte_allowance = {KW_NO_LIMIT, 5000, 7000};
    a.credit = 100;
    a.files_downloaded = 2;
    a.bytes_downloaded = 300;
    int64_t id = caller_with(a);
    callers->record_download({id, paid, 10, true});
    Account after = callers->account(id);
    EXPECT_EQ(after.files_downloaded, 3);
    EXPECT_EQ(after.bytes_downloaded, 1300);
    EXPECT_EQ(after.byte_allowance, (std::array<int64_t, 3>{KW_NO_LIMIT, 4000, 7000}));
    EXPECT_EQ(after.credit, 60);
    EXPECT_EQ(dl_count(100), 4);
    EXPECT_EQ(callers->download_count(id), 1);
}

TEST_F(CallerStoreTest, AFreeFileCostsItsPriceButNoBytes) {
    Account a;
    a.byte_allowance = {5000, KW_NO_LIMIT, KW_NO_LIMIT};
    a.credit = 100;
    int64_t id = caller_with(a);
    callers->record_download({id, free_file, 10, true});
    Account after = callers->account(id);
    EXPECT_EQ(after.files_downloaded, 1);
    EXPECT_EQ(after.bytes_downloaded, 0);
    EXPECT_EQ(after.byte_allowance[0], 5000);
    EXPECT_EQ(after.credit, 90);
}

TEST_F(CallerStoreTest, NoLimitsStayNoLimits) {
    int64_t id = caller_with(Account{});
    callers->record_download({id, paid, 10, true});
    Account after = callers->account(id);
    EXPECT_EQ(after.byte_allowance,
              (std::array<int64_t, 3>{KW_NO_LIMIT, KW_NO_LIMIT, KW_NO_LIMIT}));
    EXPECT_EQ(after.credit, KW_NO_LIMIT);
    EXPECT_EQ(after.bytes_downloaded, 1000);
}

TEST_F(CallerStoreTest, ADownloadNotCopiedIsRecordedButNotCharged) {
    Account a;
    a.credit = 100;
    int64_t id = caller_with(a);
    callers->record_download({id, paid, 10, false});
    EXPECT_EQ(callers->account(id), a);
    EXPECT_EQ(dl_count(100), 3);
    EXPECT_EQ(callers->download_count(id), 1);
}

TEST_F(CallerStoreTest, TermsMatchWithoutRegardToLetterCase) {
    int64_t id = caller_with(Account{});
    EXPECT_TRUE(callers->meets(id, "MEMBER"));
    EXPECT_TRUE(callers->meets(id, "sysop"));
    EXPECT_FALSE(callers->meets(id, "GUEST"));
    EXPECT_FALSE(callers->meets(id, "MEMBER "));
    EXPECT_FALSE(callers->meets(id + 1, "MEMBER"));
}

TEST_F(CallerStoreTest, ALoginIsTakenOnce) {
    CallerRow c;
    c.login = "same";
    c.folder = "/tmp";
    callers->add(c);
    EXPECT_THROW(callers->add(c), BoardError);
    ASSERT_TRUE(callers->find("same"));
    EXPECT_FALSE(callers->find("SAME"));
}

} // namespace
} // namespace board
