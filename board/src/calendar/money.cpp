/*
 * Writes cents as dollars, working on the amount without its sign in 64 bits, where even the
 * lowest 32-bit value can be negated.
 */
#include "calendar/money.hpp"

#include <cstdio>

namespace board {

std::string money_text(int32_t amount) {
    int64_t cents = amount;
    bool negative = cents < 0;
    if (negative) {
        cents = -cents;
    }
    std::string digits = std::to_string(cents / 100);
    std::string text = negative ? "-$" : "$";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits still to come are a multiple of three: "1234" gets one
        // before the 2.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += ',';
        }
        text += digits[i];
    }
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%02d", static_cast<int>(cents % 100));
    text += fraction;
    return text;
}

} // namespace board
