#pragma once
// The board's drives: each DOS drive letter the libraries' paths start with,
// mapped to a folder. A folder inside the board's own is kept relative to it,
// so that it moves with the board.

#include "db/database.hpp"

#include <string>
#include <vector>

namespace board {

struct DriveRow {
    char letter = 'C';  // A to Z
    std::string folder; // as kept: relative to the board's folder, or absolute
};

// The drives of a board made before drives were mapped: each letter its
// libraries use, in the board's own drives/ folder. Version 3 of the tables
// maps them so.
inline constexpr const char* drives_before_mapping =
    "SELECT DISTINCT upper(substr(Path, 1, 1)), 'drives/' || upper(substr(Path, 1, 1)) "
    "FROM Library WHERE substr(Path, 2, 1) = ':' AND upper(substr(Path, 1, 1)) BETWEEN 'A' AND "
    "'Z'";

class DriveStore {
  public:
    explicit DriveStore(Database& db) : db_(db) {}

    // In order of letter; for a board not yet brought up to date (opened to
    // read only), the drives it had before mapping.
    std::vector<DriveRow> drives();
    void set(const DriveRow& drive);

  private:
    Database& db_;
};

} // namespace board
