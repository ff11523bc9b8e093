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

    Database db;
    std::optional<CallerStore> callers;
    int next_login = 0;
};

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
    // As callers type them.
    ASSERT_TRUE(callers->find("SAME"));
    EXPECT_EQ(callers->find("SAME")->login, "same");
    EXPECT_FALSE(callers->find("sam"));
}

// Boards made before logins matched without regard to case may hold a pair
// that differs only in case: the login exactly as typed wins, else the one
// added first.
TEST_F(CallerStoreTest, ALoginTypedInAnotherCaseFindsTheExactOneElseTheFirstAdded) {
    for (const char* login : {"BOB", "bob"}) {
        CallerRow c;
        c.login = login;
        c.folder = "/tmp";
        callers->add(c);
    }
    const struct {
        const char* typed;
        const char* found;
    } cases[] = {{"bob", "bob"}, {"BOB", "BOB"}, {"Bob", "BOB"}, {"bOB", "BOB"}};
    for (const auto& c : cases) {
        std::optional<CallerRow> found = callers->find(c.typed);
        ASSERT_TRUE(found) << c.typed;
        EXPECT_EQ(found->login, c.found) << c.typed;
    }
}

} // namespace
} // namespace board
