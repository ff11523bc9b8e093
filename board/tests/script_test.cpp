/*
 * Feeds script texts to read_script and checks the steps that come out. Wishes such as search,
 * show and answer become steps, while choose, cdrom and halt yield none and change the searches
 * after them. A bad line must raise a BoardError that names its number.
 */
#include "caller/script.hpp"
#include "errors/board_error.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace board {
namespace {

std::vector<ScriptStep> parse(const std::string& text) {
    std::istringstream in(text);
    return read_script(in);
}

TEST(Script, ChoicesCarryIntoTheSearchesAfterThem) {
    // Thirteen lines follow the comment and blank line or stand among them, but only eight become
    // steps: the two choose lines and the cdrom line are folded into later searches.
    auto steps = parse("# a caller\n\nsearch zip tools\nchoose 3 1\ncdrom on\nnew last-call\n"
                       "choose all\nnew 7\nshow 12\ndownload -5\nforward 9\nanswer no\nclose\n");
    ASSERT_EQ(steps.size(), 8u);
    EXPECT_EQ(steps[0].line, 3u);
    EXPECT_EQ(steps[0].action.search.text, "zip tools");
    EXPECT_TRUE(steps[0].action.search.all_conferences);
    EXPECT_FALSE(steps[0].action.search.include_cdrom);
    EXPECT_FALSE(steps[0].action.search.is_new_files());

    const SearchChoice& since = steps[1].action.search;
    // "choose 3 1" keeps the order given, and "cdrom on" holds until it is changed.
    EXPECT_EQ(since.new_days, since_last_call);
    EXPECT_FALSE(since.all_conferences);
    EXPECT_EQ(since.conferences, (std::vector<int32_t>{3, 1}));
    EXPECT_TRUE(since.include_cdrom);

    EXPECT_EQ(steps[2].action.search.new_days, 7);
    // "choose all" undoes the earlier list of conferences.
    EXPECT_TRUE(steps[2].action.search.all_conferences);
    EXPECT_EQ(steps[3].action.kind, CallerAction::Kind::show);
    // A file ID may be negative, unlike a number of days or of files.
    EXPECT_EQ(steps[4].action.file_id, -5);
    EXPECT_EQ(steps[5].action.kind, CallerAction::Kind::forward);
    EXPECT_TRUE(steps[6].is_answer);
    EXPECT_FALSE(steps[6].answer);
    EXPECT_EQ(steps[7].action.kind, CallerAction::Kind::close);
}

TEST(Script, AHaltCarriesIntoTheSearchesAfterItUntilTurnedOff) {
    auto steps = parse("search a\nhalt after 3\nsearch b\nnew 7\nhalt after 0\nsearch c\n"
                       "halt off\nsearch d\n");
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_FALSE(steps[0].action.search.halt_after);
    EXPECT_EQ(steps[1].action.search.halt_after, 3);
    EXPECT_EQ(steps[2].action.search.halt_after, 3);
    // A halt after 0 files is a value of its own, distinct from no halt, which is an empty
    // optional.
    EXPECT_EQ(steps[3].action.search.halt_after, 0);
    EXPECT_FALSE(steps[4].action.search.halt_after);
}

TEST(Script, BadLinesAreNamedByNumber) {
    // Each message is only the part that must occur in the error. Where it stops at the line
    // number, the wording is left open.
    const std::pair<const char*, const char*> cases[] = {
        {"search\n", "script line 1: a search text"},
        {"quit\nsearch "
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
         "xxxxxxxxxxxxxxxxxx\n",
         "script line 2"},
        {"show twelve\n", "script line 1: expected a file id"},
        {"show 99999999999\n", "script line 1"},
        {"download 12 13\n", "script line 1"},
        {"choose 1 x\n", "script line 1"},
        {"choose\n", "script line 1"},
        {"cdrom maybe\n", "script line 1: expected on or off"},
        {"halt soon\n", "script line 1: expected halt after"},
        {"halt after -1\n", "script line 1: a number of files cannot be negative"},
        {"halt after many\n", "script line 1: expected a number of files"},
        {"new -2\n", "script line 1: days cannot be negative"},
        {"new soon\n", "script line 1"},
        {"answer perhaps\n", "script line 1"},
        {"\n\nquit now\n", "script line 3"},
        {"dance\n", "script line 1: unknown wish"},
    };
    for (const auto& [text, message] : cases) {
        try {
            parse(text);
            // Reached only when parse throws nothing; the failure is recorded and the loop goes on
            // to the next case.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const BoardError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace board
