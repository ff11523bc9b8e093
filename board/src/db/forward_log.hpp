#pragma once
// The files callers forwarded to the sysop, each kept with who and when, for
// the sysop to look at.

#include "db/database.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace board {

struct ForwardRow {
    int32_t at = 0; // the board's date and time
    std::string login;
    int32_t file_id = 0;
    std::string file_name; // empty when the file has left the board since
};

class ForwardLog {
  public:
    explicit ForwardLog(Database& db) : db_(db) {}

    void record(int64_t caller_id, int32_t file_id, int32_t at);
    // Every forward, oldest first. None on a board older than the log.
    std::vector<ForwardRow> all();

  private:
    Database& db_;
};

} // namespace board
