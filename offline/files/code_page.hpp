#pragma once

#include <optional>

namespace offline {

// The code pages a board's 8-bit texts are written in: DOS 437 (box drawing, accented letters)
// or Windows 1252 (quotes, dashes, the euro sign; the rest as in Latin-1).
enum class CodePage { Dos437, Windows1252 };

// The character of a byte in the code page (ASCII as it is). Bytes that Windows 1252 leaves free
// keep their own value.
char16_t CharacterOf(unsigned char byte, CodePage page);

// The code page of its number, 437 or 1252.
std::optional<CodePage> CodePageNumbered(long number);

} // namespace offline
