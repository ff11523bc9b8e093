#pragma once
// Creates a new board: its folder, database, the plug-in's settings file and
// the folders of its DOS drives and callers.

#include "db/board_store.hpp"
#include "db/caller_rows.hpp"
#include "db/caller_store.hpp"
#include "site/board_paths.hpp"

#include <filesystem>
#include <string>

namespace board {

// What a new board is made with: its name, default download flag and
// CD-ROM drives.
struct BoardPlan {
    std::string system_name = "Velmora Point BBS";
    std::string dl_flag;   // the board's default download flag
    std::string cd_drives; // drive letters of the CD-ROM drives
};

// Makes the folder, the tables and the settings file "Velmora.ini" with the
// plug-in's section ("CD Drives", "Log File" naming the board's activity
// log). Throws BoardError when a board is there already.
void create_board(const BoardPaths& paths, const BoardPlan& plan);

// Adds a caller, with a folder of its own under the board's callers/ unless
// one is given. Throws BoardError for a bad or taken login.
int64_t add_caller(const BoardPaths& paths, CallerStore& callers, CallerRow caller);

} // namespace board
