#pragma once
// Callers' passwords as the board keeps them: only a salted yescrypt hash,
// never the password itself.

#include <string>
#include <string_view>

namespace board {

// A new hash with a fresh random salt; throws BoardError when the system
// cannot make one.
std::string hash_password(std::string_view password);

// Whether the password is the one the hash was made from. A hash that is
// missing or damaged matches nothing.
bool password_matches(std::string_view password, const std::string& hash);

// Costs about as much as a real check, for a login the board does not know,
// so that the time of the answer does not tell it.
void check_against_nothing(std::string_view password);

} // namespace board
