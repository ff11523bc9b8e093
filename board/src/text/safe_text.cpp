#include "text/safe_text.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace board {

namespace {

std::string with_marks(std::string_view text, bool line_feeds_kept) {
    std::string safe(text);
    for (char& c : safe) {
        // The flag spares the line feed alone; a carriage return still becomes "?".
        if (is_control(c) && !(line_feeds_kept && c == '\n')) {
            c = '?';
        }
    }
    return safe;
}

} // namespace

std::string shown(std::string_view text) {
    return with_marks(text, false);
}

std::string shown_lines(std::string_view text) {
    return with_marks(text, true);
}

size_t first_control(std::string_view text) {
    // Eight bytes at a time: a byte below 32, or one of 127 (zero once
    // 127 is taken away by xor), sets a high bit of the mark. A word
    // marked holds the first.
    constexpr uint64_t ones = 0x0101010101010101;
    constexpr uint64_t highs = 0x8080808080808080;
    size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + at, 8);
        uint64_t deleted = word ^ (ones * 127);
        if ((((word - ones * 32) & ~word) | ((deleted - ones) & ~deleted)) & highs) {
            break;
        }
    }
    for (; at < text.size(); ++at) {
        if (is_control(text[at])) {
            return at;
        }
    }
    return text.size();
}

void append_shown(std::string& text, std::string_view piece) {
    size_t at = text.size() + first_control(piece);
    text += piece;
    std::replace_if(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(), is_control, '?');
}

std::string fitted(std::string_view text, size_t columns) {
    std::string line(text.substr(0, columns == 0 ? text.size() : columns - 1));
    fit(line, columns);
    return line;
}

void fit(std::string& text, size_t columns) {
    if (columns != 0 && text.size() >= columns) {
        text.resize(columns - 1);
    }
}

std::string stripped(std::string_view text) {
    // Most texts have none: they are copied whole up to the first.
    auto first = text.begin() + static_cast<std::ptrdiff_t>(first_control(text));
    std::string safe(text.begin(), first);
    for (auto c = first; c != text.end(); ++c) {
        if (!is_control(*c)) {
            safe += *c;
        }
    }
    return safe;
}

} // namespace board
