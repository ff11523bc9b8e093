#pragma once
// A sample board and the real plug-in library, with callers who follow
// scripts; what each caller saw comes back as a transcript.

#include "site/board_paths.hpp"
#include "site/board_site.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace board {

struct ScriptedCall {
    std::string login;
    std::string script;
    std::string start_parameter;
};

struct CallOutcome {
    std::string transcript;
    std::vector<std::string> faults;
    bool abandoned = false;
};

class EndToEnd : public ::testing::Test {
  protected:
    EndToEnd();

    // Runs the calls side by side in one board run, with the clock at `now`.
    std::vector<CallOutcome> run(const std::vector<ScriptedCall>& calls,
                                 const std::string& now = "1996-04-07 20:19");
    // The same in `threads` rooms beside this thread, as the line serves
    // them: each call's turns posted to its room until every call has ended.
    std::vector<CallOutcome> run_in_rooms(const std::vector<ScriptedCall>& calls, size_t threads,
                                          const std::string& now = "1996-04-07 20:19");
    // One call, which must end without a plug-in fault.
    std::string call(const std::string& login, const std::string& script,
                     const std::string& start_parameter = "",
                     const std::string& now = "1996-04-07 20:19");

    // A person's call: what they type, and what they saw on a terminal of
    // `page_height` rows (0: not paged).
    std::string call_at_terminal(const std::string& login, const std::string& keystrokes,
                                 int page_height = 0);

    std::string caller_folder(const std::string& login);
    std::string results_of(const std::string& login);
    BoardSite open_site();

    TempFolder folder;
    BoardPaths paths;
};

} // namespace board
