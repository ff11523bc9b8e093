#pragma once
#include <cstdint>
#include <vector>

namespace board {

// An answer to a query, in the byte layout the plug-in reads.
using AnswerBlock = std::vector<uint8_t>;

} // namespace board
