#pragma once
// The board's tables, as they grew: those the plug-in reads ("Conference",
// "Library", "File", "Settings") and the board's own (callers, their terms,
// the downloads journal, the tag statuses kept for the callers' tag files,
// the drives, the search index, the callers' passwords).
// A board says it is one by its mark: PRAGMA application_id holds the
// board's own number and user_version the version of its tables.

#include "db/database.hpp"

#include <cstdint>

namespace board {

inline constexpr int32_t board_application_id = 0x4B57424F; // "KWBO"
inline constexpr int32_t board_schema_version = 10;

// What a database file is to the board.
enum class BoardMake {
    current,
    older, // a board of an earlier version, also one from before the mark
    newer, // a board of a later kwboard
    none,  // no board: another program's database, an empty or foreign file
};

// Reads the mark and, for a file without one, which tables it holds; never
// writes.
BoardMake make_of(Database& db);

// Creates the tables of a new board and marks it, in one transaction.
void create_schema(Database& db);

// Brings an older board to the current version and marks it, in one
// transaction.
void bring_up_to_date(Database& db);

} // namespace board
