#pragma once
// Boards of any size for benchmarks: conferences of 20 libraries of at most
// 2,000 files each (well inside the 16,383 IDs a plug-in list holds). Only
// the tables are made, in one transaction; no file is put on disk.

#include "site/board_builder.hpp"

#include <cstdint>

namespace board {

inline constexpr int64_t most_files_per_library = 2000;

struct GeneratedSize {
    int64_t files = 0;
    uint64_t seed = 1;
    int64_t files_per_library = most_files_per_library; // 1 to most_files_per_library
};

void fill_generated_board(const BoardPaths& paths, const GeneratedSize& size);

} // namespace board
