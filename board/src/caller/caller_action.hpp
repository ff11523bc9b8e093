#pragma once
// What a caller asks the board for at its menu.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace board {

// The days of a new-files search that means "since my last call".
constexpr int32_t since_last_call = -1;

struct SearchChoice {
    bool all_conferences = true;
    std::vector<int32_t> conferences; // when not all
    bool include_cdrom = false;
    std::string text;                // a keyword search
    std::optional<int32_t> new_days; // a new-files search: days, or since_last_call
    // The caller halts the search once it has found this many files.
    std::optional<int32_t> halt_after;

    bool is_new_files() const { return new_days.has_value(); }
};

struct CallerAction {
    // take_results and send_tag_file: the caller on a line takes the results
    // file home, or sends the tag file back.
    enum class Kind { search, show, download, forward, take_results, send_tag_file, quit, close };

    Kind kind = Kind::quit;
    SearchChoice search; // for search
    int32_t file_id = 0; // for show, download, forward
};

struct ConferenceOffer {
    int32_t id = 0;
    std::string name;
};

} // namespace board
