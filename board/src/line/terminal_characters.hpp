#pragma once
// How a caller's terminal shows the board's 8-bit texts, from the name it
// gives itself (telnet's TTYPE): the BBS terminals' ANSI shows the bytes as
// DOS characters, the terminals of today's desktops take UTF-8.

#include <optional>
#include <string_view>

namespace board {

// True: UTF-8; false: the bytes as they are; nothing for a name that does
// not tell (vt100, dumb, none), where the board asks the caller.
std::optional<bool> utf8_terminal_named(std::string_view name);

} // namespace board
