#include "calendar/money.hpp"

#include <cstdio>

namespace board {

std::string money_text(int32_t amount) {
    int64_t cents = amount;
    bool negative = cents < 0;
    if (negative) {
        cents = -cents;
    }
    std::string dollars = std::to_string(cents / 100);
    for (size_t pos = dollars.size(); pos > 3; pos -= 3) {
        dollars.insert(pos - 3, ",");
    }
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%02d", static_cast<int>(cents % 100));
    return (negative ? "-$" : "$") + dollars + fraction;
}

} // namespace board
