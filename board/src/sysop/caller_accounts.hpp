#pragma once
// The sysop's view of the callers: every caller listed, and the downloads
// a caller made.

#include "db/caller_rows.hpp"
#include "db/database.hpp"

#include <optional>
#include <string>
#include <vector>

namespace board {

struct CallerSummary {
    std::string login;
    std::string first_name;
    std::string second_name;
    int32_t last_call = 0;
    int64_t downloads = 0;
    bool never_called = false; // added, and not called yet
};

struct DownloadLine {
    int32_t file_id = 0;
    std::optional<std::string> file_name; // nothing when the record is gone
    int32_t at = 0;
    int64_t bytes = 0;
    int64_t price = 0;
    bool copied = false; // sent and charged
};

class CallerAccounts {
  public:
    explicit CallerAccounts(Database& db) : db_(db) {}

    std::vector<CallerSummary> list();
    // The caller's downloads, oldest first.
    std::vector<DownloadLine> downloads(int64_t caller_id);

  private:
    Database& db_;
};

} // namespace board
