#pragma once
// A search text, upper-cased once, found in a file's texts as if they were
// upper-cased too (letters a to z only), without upper-casing a copy: a search
// matches every file's name, title and description it is handed.

#include "text/short_string.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace keyword {

// The first place from `at` to before `end` whose byte upper-cases to
// `upper`, or `end`. Eight bytes are looked at a time: a search's first byte
// is rare in most texts.
inline size_t FindUpperCased(std::string_view text, size_t at, size_t end, char upper) {
    const bool letter = upper >= 'A' && upper <= 'Z';
    // Or-ing 0x20 into a byte makes A to Z and a to z alike and makes no other
    // byte equal a lower-case letter but the upper-case one.
    const auto fold = static_cast<uint8_t>(letter ? 0x20 : 0);
    const auto wanted = static_cast<uint8_t>(static_cast<uint8_t>(upper) | fold);
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t ones = 0x0101010101010101ULL;
        constexpr uint64_t highs = 0x8080808080808080ULL;
        for (; at + 8 <= end; at += 8) {
            uint64_t word = 0;
            std::memcpy(&word, text.data() + at, 8);
            const uint64_t differs = (word | (ones * fold)) ^ (ones * wanted);
            // The lowest flagged byte is the first equal one; bytes above it
            // may be flagged falsely, and are not taken.
            const uint64_t equal = (differs - ones) & ~differs & highs;
            if (equal != 0) {
                return at + static_cast<size_t>(std::countr_zero(equal) / 8);
            }
        }
    }
    for (; at < end; ++at) {
        if ((static_cast<uint8_t>(text[at]) | fold) == wanted) {
            return at;
        }
    }
    return end;
}

// Whether `upper`, already upper-cased, occurs in `text` upper-cased.
inline bool ContainsUpperCased(std::string_view text, std::string_view upper) {
    if (upper.empty() || upper.size() > text.size()) {
        return upper.empty();
    }
    const size_t starts = text.size() - upper.size() + 1;
    for (size_t at = FindUpperCased(text, 0, starts, upper[0]); at < starts;
         at = FindUpperCased(text, at + 1, starts, upper[0])) {
        size_t i = 1;
        while (i < upper.size() && UpperAscii(text[at + i]) == upper[i]) {
            ++i;
        }
        if (i == upper.size()) {
            return true;
        }
    }
    return false;
}

} // namespace keyword
