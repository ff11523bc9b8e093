#pragma once
#include <array>
#include <cstdint>
#include <keyword/keyword.h>
#include <string>
#include <vector>

namespace board {

// A caller's account as the board keeps it. Ratios of KW_NO_RATIO and
// allowances or credit of KW_NO_LIMIT mean no limit.
struct Account {
    int64_t files_uploaded = 0;
    int64_t files_downloaded = 0;
    int64_t files_ratio = KW_NO_RATIO;
    int64_t bytes_ratio = KW_NO_RATIO;
    int64_t bytes_uploaded = 0;
    int64_t bytes_downloaded = 0;
    std::array<int64_t, 3> byte_allowance = {KW_NO_LIMIT, KW_NO_LIMIT, KW_NO_LIMIT};
    int64_t credit = KW_NO_LIMIT;

    bool operator==(const Account&) const = default;
};

struct CallerRow {
    int64_t id = 0;
    std::string login;
    std::string first_name;
    std::string second_name;
    Account account;
    int32_t last_call = 0;
    // Added and not called yet: last_call is then when the caller was added,
    // which the plug-in is handed as the last call.
    bool never_called = false;
    std::string folder; // where the caller's results, tag file and downloads live
    // The caller's own folder on their PC, named by the results file for the
    // tag file when the caller calls over the line; empty by default.
    std::string offline_folder;
    std::vector<std::string> terms; // the download-flag terms the caller meets
};

} // namespace board
