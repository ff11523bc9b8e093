#pragma once
// The code page the board's texts are written in (FILES.BBS, FILE_ID.DIZ,
// names and titles): their bytes stay as they are in the database and the
// results file, and are turned into UTF-8 only for a reader who needs it.

#include <optional>
#include <string>
#include <string_view>

namespace board {

enum class CodePage { dos_437 = 437, windows_1252 = 1252 };

inline constexpr CodePage default_code_page = CodePage::dos_437;

// The code page of its number, as the sysop gives it; nothing for another.
std::optional<CodePage> code_page_numbered(long number);

// The text in UTF-8: ASCII as it is, every other byte the character the
// code page gives it (a byte 1252 leaves unassigned as U+FFFD).
std::string utf8_of(std::string_view text, CodePage page);

} // namespace board
