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

// The same, appended to `text`, for a line built in one buffer.
void append_shown(std::string& text, std::string_view piece);

// As one row of a terminal `columns` wide shows it without wrapping: at most
// one character short of the width, where many terminals wrap by themselves
// (a byte a character, as the board's texts are). 0 cuts nothing.
std::string fitted(std::string_view text, size_t columns);
// The same, cutting `text` where it lies.
void fit(std::string& text, size_t columns);

// As a file holds it: control characters left out.
std::string stripped(std::string_view text);

// Below 32, and 127.
inline bool is_control(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
}

// Where the first control character of `text` lies; its size when it has
// none, as most texts have.
size_t first_control(std::string_view text);

} // namespace board
