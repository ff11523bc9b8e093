#pragma once
// An open board: its folder, its database and the stores on it, its clock.

#include "calendar/clock.hpp"
#include "db/board_store.hpp"
#include "db/caller_store.hpp"
#include "db/database.hpp"
#include "db/download_journal.hpp"
#include "site/board_paths.hpp"
#include "site/drive_map.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace board {

class BoardSite {
  public:
    // Reading never writes to the board, so it works on one that cannot be
    // written; writing brings an older board up to date first.
    enum class Access { write, read };

    // Opens an existing board; throws BoardError when there is none, or when
    // the database is not a board's (which is then left as it is).
    BoardSite(const std::filesystem::path& root, Clock clock, Access access = Access::write);

    const BoardPaths& paths() const { return paths_; }
    Database& database() { return db_; }
    BoardStore& board() { return board_; }
    CallerStore& callers() { return callers_; }
    DownloadJournal& journal() { return journal_; }
    // The drives as they were when the board was opened.
    const DriveMap& drives() const { return drives_; }
    const Clock& clock() const { return clock_; }
    // What the sysop should know of the board's make: that it was brought up
    // to date, or that it is older and will be at the next writing.
    const std::optional<std::string>& make_note() const { return make_note_; }

  private:
    BoardPaths paths_;
    Database db_;
    std::optional<std::string> make_note_; // found before the stores prepare
    BoardStore board_;
    CallerStore callers_;
    DownloadJournal journal_;
    DriveMap drives_;
    Clock clock_;
};

} // namespace board
