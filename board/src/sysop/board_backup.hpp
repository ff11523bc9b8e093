#pragma once
// A copy of the board's database taken while callers may be on line, with
// SQLite's online backup: the copy is the database at one moment, whole.

#include "db/database.hpp"

#include <filesystem>

namespace board {

// Copies the database into a new file `target`, which must not exist; the
// file takes its name only once the copy is whole. Throws BoardError.
void back_up(Database& db, const std::filesystem::path& target);

} // namespace board
