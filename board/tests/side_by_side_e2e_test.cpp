// Many callers on one board at once, each on a line of its own.

#include "end_to_end.hpp"
#include "site/board_builder.hpp"

#include <gtest/gtest.h>

namespace board {
namespace {

// In one board run, and in three rooms beside this thread as the line runs
// its calls, each room on its own connection to the board.
TEST_F(EndToEnd, TenCallersSideBySideGetWhatEachGetsAlone) {
    struct Caller {
        const char* login;
        std::vector<std::string> terms;
        Account account;
        const char* script;
    };
    Account tight;
    tight.files_ratio = 2;
    tight.files_uploaded = 1;
    tight.credit = 50;
    Account roomy;
    roomy.byte_allowance = {500000, KW_NO_LIMIT, KW_NO_LIMIT};
    const Caller callers[] = {
        {"c01", {"MEMBER"}, tight, "search modem\ndownload 1051\nquit\n"},
        {"c02", {"GUEST"}, roomy, "search e\nquit\n"},
        {"c03", {"SYSOP", "MEMBER"}, roomy, "cdrom on\nsearch zip\nquit\n"},
        {"c04", {"REGISTERED"}, tight, "choose 1 2\nsearch disk\nquit\n"},
        // banned by the board's default flag: every conference is closed
        {"c05", {"BANNED"}, roomy, "search a\nquit\n"},
        {"c06", {"MEMBER", "REGISTERED"}, roomy, "new 200\nquit\n"},
        {"c07", {}, tight, "choose 3\ncdrom on\nsearch game\nquit\n"},
        // conference 4 is closed to a guest: that choice is refused, the next searched
        {"c08",
         {"GUEST", "SYSOP"},
         roomy,
         "choose 4 6\ncdrom on\nsearch .\nchoose 6\nsearch .\nquit\n"},
        {"c09", {"SYSOP"}, tight, "search tools\nshow 1101\nquit\n"},
        {"c10", {"MEMBER"}, roomy, "choose 6\nnew 400\ncdrom on\nsearch modem\nquit\n"},
    };
    {
        BoardSite site = open_site();
        for (const Caller& c : callers) {
            CallerRow row;
            row.login = c.login;
            row.first_name = c.login;
            row.second_name = "CALLER";
            row.terms = c.terms;
            row.account = c.account;
            add_caller(site.paths(), site.callers(), row);
        }
    }
    std::vector<ScriptedCall> calls;
    for (const Caller& c : callers) {
        calls.push_back({c.login, c.script, ""});
    }
    std::vector<std::vector<std::string>> results_together;
    for (size_t threads : {0, 3}) {
        std::vector<CallOutcome> together =
            threads == 0 ? run(calls) : run_in_rooms(calls, threads);
        std::vector<std::string>& results = results_together.emplace_back();
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_TRUE(together[i].faults.empty())
                << calls[i].login << ": " << together[i].faults.front();
            EXPECT_FALSE(together[i].abandoned);
            results.push_back(results_of(calls[i].login));
            EXPECT_EQ(results.back().find("\x82") == std::string::npos,
                      std::string(calls[i].login) == "c05")
                << calls[i].login;
            std::filesystem::remove(std::filesystem::path(caller_folder(calls[i].login)) /
                                    "KEYWORD.KQR");
        }
    }
    for (size_t i = 0; i < calls.size(); ++i) {
        call(calls[i].login, calls[i].script);
        for (const std::vector<std::string>& results : results_together) {
            EXPECT_EQ(results_of(calls[i].login), results[i]) << calls[i].login;
        }
    }
}

} // namespace
} // namespace board
