#pragma once

#include <QString>
#include <files/code_page.hpp>
#include <string_view>

namespace lorimax {

// The board's 8-bit texts as the caller chose to read them: Windows-1252 unless the caller
// chose DOS 437 (box drawing and accented letters of the board's own files).
QString FromCodePage(std::string_view text,
                     offline::CodePage page = offline::CodePage::Windows1252);

// The caller's choice, kept between runs; Windows-1252 until the caller chooses.
offline::CodePage RememberedBoardTexts();
void RememberBoardTexts(offline::CodePage page);

} // namespace lorimax
