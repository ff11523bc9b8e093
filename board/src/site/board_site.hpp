#pragma once
// An open board: its folder, its database and the stores on it, its clock.

#include "calendar/clock.hpp"
#include "db/board_store.hpp"
#include "db/caller_store.hpp"
#include "db/database.hpp"
#include "site/board_paths.hpp"

#include <filesystem>

namespace board {

class BoardSite {
  public:
    // Opens an existing board; throws BoardError when there is none.
    BoardSite(const std::filesystem::path& root, Clock clock);

    const BoardPaths& paths() const { return paths_; }
    Database& database() { return db_; }
    BoardStore& board() { return board_; }
    CallerStore& callers() { return callers_; }
    const Clock& clock() const { return clock_; }

  private:
    BoardPaths paths_;
    Database db_;
    BoardStore board_;
    CallerStore callers_;
    Clock clock_;
};

} // namespace board
