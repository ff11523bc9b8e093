#pragma once
// Who runs kwboard on a board: the user who owns its folder, and for the line
// never root. A command run as anyone else would leave files behind that the
// board's user cannot write; each refusal names the command to use instead.

#include <string>

namespace board {

// The command line as typed, for the command each refusal shows.
void remember_command_line(int argc, char** argv);

// Throws BoardError when the board's folder exists and belongs to another
// user than the one running kwboard.
void require_board_owner(const std::string& folder);

// Throws BoardError when kwboard runs as root: a board on the line answers
// whoever calls, and a fault in it must not hand them the machine.
void refuse_root(const std::string& folder);

} // namespace board
