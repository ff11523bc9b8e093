#pragma once
// What a search was, in the words of the results file's second heading line.

#include "caller/caller_action.hpp"
#include "db/caller_rows.hpp"

#include <cstdint>
#include <string>

namespace board {

// "Search for "modem" in all conferences", "New files since the last call on
// 01 Apr 1996 in conference 3", ...; of a caller who never called, since the
// day the caller was added.
std::string search_wording(const SearchChoice& choice, const CallerRow& caller);

} // namespace board
