#pragma once
#include "db/database.hpp"

namespace board {

// Creates the board's tables: those the plug-in reads ("Conference",
// "Library", "File", "Settings") and the board's own (callers, their terms,
// downloads).
void create_schema(Database& db);

} // namespace board
