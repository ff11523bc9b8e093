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
        // The optional lets the store be built after create_schema has run; as a plain member it
        // would be constructed before the tables exist.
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
    // Only one caller was added, so id + 1 names nobody: the answer is false, not an exception.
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

// Two logins may differ only in case (a sysop's slip the check names): the
// one exactly as typed, else the first added. Each is looked up through the
// index of logins, so that a login the line's loop looks up, known or
// guessed, never reads every caller.
TEST_F(CallerStoreTest, OfLoginsThatDifferOnlyInCaseTheOneAsTypedElseTheFirst) {
    CallerRow c;
    c.folder = "/tmp";
    for (const char* login : {"BOB", "bob"}) {
        c.login = login;
        callers->add(c);
    }
    const std::pair<const char*, const char*> cases[] = {
        {"bob", "bob"}, {"BOB", "BOB"}, {"Bob", "BOB"}, {"bOB", "BOB"}};
    for (const auto& [typed, found] : cases) {
        ASSERT_TRUE(callers->find(typed)) << typed;
        EXPECT_EQ(callers->find(typed)->login, found) << typed;
    }
    Statement plan = db.prepare("EXPLAIN QUERY PLAN SELECT ID FROM Caller WHERE Login = ?1 "
                                "COLLATE NOCASE");
    ASSERT_TRUE(plan.step());
    EXPECT_NE(plan.text(3).find("INDEX CallerByLogin"), std::string::npos) << plan.text(3);
}

} // namespace
} // namespace board
