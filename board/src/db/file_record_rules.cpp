/*
 * Tests a size and a price against the range of a signed 32-bit number and words the refusal, the
 * size first if both are out.
 */
#include "db/file_record_rules.hpp"

#include <limits>

namespace board {
namespace {

constexpr int64_t most = std::numeric_limits<int32_t>::max();

} // namespace

std::optional<std::string> file_record_refusal(int64_t size, int64_t price) {
    // 2147483647 still fits and 2147483648 does not, as in file_record_fits; keep the two alike.
    if (size < 0 || size > most) {
        return "a size of " + std::to_string(size) + " bytes does not fit the record's " +
               std::to_string(most) + " bytes";
    }
    if (price < 0 || price > most) {
        return "a price of " + std::to_string(price) + " cents does not fit the record";
    }
    return std::nullopt;
}

} // namespace board
