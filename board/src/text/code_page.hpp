#pragma once
// The board's texts (FILES.BBS, FILE_ID.DIZ, names and titles) keep their
// bytes in the database and the results file; they are turned into UTF-8,
// read in the board's code page, only for a reader who needs it.

#include <files/code_page.hpp>
#include <string>
#include <string_view>

namespace board {

using offline::CodePage;

inline constexpr CodePage default_code_page = CodePage::Dos437;

// The text in UTF-8: ASCII as it is, every other byte the character the
// code page gives it; a byte that would be a control character shows as
// "?".
std::string utf8_of(std::string_view text, CodePage page);

// What a caller typed at a UTF-8 terminal, in the code page: a character
// the code page does not have, or bytes that are no UTF-8, as "?".
std::string code_page_of_utf8(std::string_view utf8, CodePage page);

} // namespace board
