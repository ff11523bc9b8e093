#pragma once
// The values of a caller's account and what each may hold: the range of the
// host service that carries it to the plug-in, and for a limit its no-limit
// marker.

#include "db/caller_rows.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace board {

struct AccountRange {
    const char* name; // as "files-ratio"
    const char* meaning;
    int64_t& (*value)(Account&);
    int64_t low;
    int64_t high;
    std::optional<int64_t> marker;

    bool holds(int64_t v) const { return (v >= low && v <= high) || (marker && v == *marker); }
};

const std::vector<AccountRange>& account_ranges();

} // namespace board
