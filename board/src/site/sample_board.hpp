#pragma once
// The bundled sample board: six conferences (one closed by an access
// expression, one without libraries, one on a CD-ROM drive), thirteen
// libraries with a few hundred files on disk, and five callers.

#include "site/board_builder.hpp"

namespace board {

// The plan of the sample board (its settings file names drive D as CD-ROM).
BoardPlan sample_plan();

// Fills a board made with sample_plan(): the tables, the library folders
// with every file in them, and the callers. The same on every run.
void fill_sample_board(const BoardPaths& paths);

} // namespace board
