#pragma once
// The activity log the plug-in keeps ("Log File" in its settings file),
// checked before a run: the plug-in loses its lines without a word when the
// log cannot be written, so the board says so at the start.

#include "site/board_paths.hpp"

#include <optional>
#include <string>

namespace board {

// Why the activity log cannot be written (its folder missing, a folder or a
// device in its place, a full disk); nothing when it can, or when the
// settings name no log.
std::optional<std::string> activity_log_problem(const BoardPaths& paths);

} // namespace board
