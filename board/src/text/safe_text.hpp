#pragma once
// Texts from the board's database, a caller or the plug-in made safe before
// they reach a caller's terminal or a file: control characters (below 32,
// and 127) could move the cursor, ring the bell or clear the screen.

#include <cstddef>
#include <string>
#include <string_view>

namespace board {

// As a terminal shows it: each control character as "?".
std::string shown(std::string_view text);

// The same for a message of several lines: line feeds break the lines.
std::string shown_lines(std::string_view text);

// As one row of a terminal `columns` wide shows it without wrapping: at most
// one character short of the width, where many terminals wrap by themselves
// (a byte a character, as the board's texts are). 0 cuts nothing.
std::string fitted(std::string_view text, size_t columns);

// As a file holds it: control characters left out.
std::string stripped(std::string_view text);

// Below 32, and 127.
inline bool is_control(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
}

} // namespace board
