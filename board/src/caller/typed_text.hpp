#pragma once
// What a caller types or a script says, taken apart the same way for both.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace board {

// The text without the blanks, tabs and carriage returns around it.
std::string trimmed(const std::string& text);

// The words of a text, as blanks and tabs part them.
std::vector<std::string> words_of(const std::string& text);

// A decimal number of 32 bits and nothing else; nothing for any other text.
std::optional<int32_t> number_of(const std::string& text);

} // namespace board
