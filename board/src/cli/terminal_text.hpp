#pragma once
// The board's texts as the sysop's terminal shows them: control characters
// as "?", and turned from the board's code page into UTF-8 when the
// terminal's locale is UTF-8; raw bytes to any other.

#include "site/board_site.hpp"
#include "text/code_page.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace board {

class TerminalText {
  public:
    explicit TerminalText(BoardSite& site);

    std::string operator()(std::string_view text) const;

    // The locale's character set is UTF-8 (LC_ALL, LC_CTYPE, LANG).
    static bool utf8_terminal();

  private:
    std::optional<CodePage> page_; // none: the bytes as they are
};

} // namespace board
