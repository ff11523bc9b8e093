/*
 * Makes board text fit for the sysop's terminal. The constructor settles once whether to convert,
 * from the locale and the board's code page setting; each call then cleans the text and converts
 * it only if a page was chosen.
 */
#include "cli/terminal_text.hpp"

#include "db/code_page_setting.hpp"
#include "text/safe_text.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace board {

TerminalText::TerminalText(BoardSite& site) {
    if (utf8_terminal()) {
        page_ = offline::CodePageNumbered(CodePageSetting(site.database()).number())
                    .value_or(default_code_page);
    }
}

std::string TerminalText::operator()(std::string_view text) const {
    std::string safe = shown(text);
    return page_ ? utf8_of(safe, *page_) : safe;
}

bool TerminalText::utf8_terminal() {
    // The first variable that is set and not empty decides alone: with LC_ALL=C the answer is
    // false even when LANG is en_US.UTF-8.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            std::string locale(value);
            std::transform(locale.begin(), locale.end(), locale.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return locale.find("utf-8") != std::string::npos ||
                   locale.find("utf8") != std::string::npos;
        }
    }
    return false;
}

} // namespace board
