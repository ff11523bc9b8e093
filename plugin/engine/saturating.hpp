#pragma once
// Running account totals never wrap: they stop at the 32-bit limits, and never
// on the lowest value, which the board reads as "no limit".

#include <algorithm>
#include <cstdint>
#include <limits>

namespace keyword {

inline int32_t SaturatingAdd(int32_t total, int64_t amount) {
    int64_t sum = int64_t{total} + amount;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, int64_t{INT32_MIN} + 1, INT32_MAX));
}

} // namespace keyword
