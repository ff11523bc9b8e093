#pragma once
// A new password as the sysop gives it: typed twice at the terminal, unseen,
// or the first line of standard input.

#include <string>

namespace board {

// Throws BoardError when the two typed differ or the password is empty.
std::string typed_password();

} // namespace board
