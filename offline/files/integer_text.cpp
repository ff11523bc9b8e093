/*
 * Converts text to signed 32-bit integers and numbers back to text. ParseInteger tries the short
 * way of IntegerValue first, which hands anything but one to nine plain digits to
 * IntegerValueOfAnyForm. That one takes off blanks and sign, lets Magnitude check the digits and
 * the range, and applies the sign last.
 */
#include "files/integer_text.hpp"

#include <charconv>

namespace offline {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Digits after the sign: decimal must fit the signed range, hexadecimal any 32-bit pattern.
bool Magnitude(std::string_view digits, bool negative, std::uint32_t& bits) {
    if (!digits.empty() && digits.front() == '$') {
        digits.remove_prefix(1);
        if (digits.empty()) {
            return false;
        }
        std::uint64_t value = 0;
        for (char c : digits) {
            const int digit = HexDigit(c);
            if (digit < 0) {
                return false;
            }
            value = value * 16 + static_cast<std::uint64_t>(digit);
            // Tested after each digit, so the 64-bit value cannot overflow however long the text
            // is, and leading zeros do no harm.
            if (value > 0xFFFFFFFFu) {
                return false;
            }
        }
        bits = static_cast<std::uint32_t>(value);
        return true;
    }
    if (digits.empty()) {
        return false;
    }
    // The lowest value is one further from zero than the highest, so "-2147483648" passes and
    // "2147483648" does not.
    const std::uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > limit) {
            return false;
        }
    }
    bits = static_cast<std::uint32_t>(value);
    return true;
}

} // namespace

std::string IntegerResult::ErrorMessage() const {
    return "'" + OffendingText() + "' is not a valid integer value";
}

bool IntegerValueOfAnyForm(std::string_view text, std::int32_t& value) {
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') {
        ++start;
    }
    bool negative = false;
    if (start < text.size() && (text[start] == '+' || text[start] == '-')) {
        negative = text[start] == '-';
        ++start;
    }
    std::uint32_t bits = 0;
    if (!Magnitude(text.substr(start), negative, bits)) {
        return false;
    }
    if (negative) {
        // Unsigned subtraction wraps to the two's complement pattern, which also covers the lowest
        // value: 1 becomes 0xFFFFFFFF, that is -1. By the same step "-$FFFFFFFF" gives 1.
        bits = 0u - bits;
    }
    value = static_cast<std::int32_t>(bits);
    return true;
}

IntegerResult ParseInteger(std::string_view text) {
    std::int32_t value = 0;
    return IntegerValue(text, value) ? IntegerResult::Of(value) : IntegerResult::Invalid(text);
}

std::string IntegerText(std::int64_t value) {
    // The longest 64-bit number takes 20 characters with its sign, so to_chars cannot run out of
    // room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

} // namespace offline
