#pragma once
// What the sysop reads of a board's calls: before callers come, what the
// board found (the activity log that cannot be written, books left to settle
// from an earlier run), and after each call the rules the plug-in broke, the
// queries the board refused, what the sysop should put right, and why a call
// ended early.

#include "session/caller_session.hpp"
#include "site/board_site.hpp"

#include <ostream>
#include <string>

namespace board {

// Checks the activity log and settles the books of callers not on line.
void prepare_for_calls(BoardSite& site, std::ostream& out);

void report_call(std::ostream& out, const std::string& login, const CallerSession& session);

} // namespace board
