#pragma once
// Short strings: texts of at most 255 characters. Whatever would be added
// beyond that is lost.

#include <cstddef>
#include <string>
#include <string_view>

namespace keyword {

inline constexpr size_t kShortStringMax = 255;

inline std::string ShortString(std::string_view text) {
    return std::string(text.substr(0, kShortStringMax));
}

inline void AppendShort(std::string& text, std::string_view piece) {
    if (text.size() < kShortStringMax) {
        text.append(piece.substr(0, kShortStringMax - text.size()));
    }
}

// Upper-cases the letters a to z only; every other byte stays as it is.
inline char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline void UpperAsciiInPlace(std::string& text) {
    for (char& c : text) {
        c = UpperAscii(c);
    }
}

inline std::string UpperAscii(std::string_view text) {
    std::string result(text);
    UpperAsciiInPlace(result);
    return result;
}

} // namespace keyword
