#pragma once
// Where a library's files lie on disk: its DOS path resolved for the board.

#include "db/board_rows.hpp"
#include "site/board_paths.hpp"

#include <filesystem>
#include <optional>

namespace board {

// The library's folder; nothing when its path names no folder of the board.
std::optional<std::filesystem::path> library_folder(const BoardPaths& paths,
                                                    const LibraryRow& library);

} // namespace board
