#pragma once
#include <cstdint>
#include <string>

namespace board {

// An amount of the board's credit units (cents) as the caller reads it:
// "$1,234.56", "-$0.25".
std::string money_text(int32_t amount);

} // namespace board
