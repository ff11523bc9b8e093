/*
 * Sorts a terminal's name into UTF-8, plain bytes or undecided by comparing its lower-case form
 * with two fixed lists.
 */
#include "line/terminal_characters.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace board {

std::optional<bool> utf8_terminal_named(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::array<std::string_view, 6> dos = {"ansi",    "ansi-bbs", "pcansi",
                                                     "scoansi", "syncterm", "cterm"};
    if (std::find(dos.begin(), dos.end(), lower) != dos.end()) {
        return false;
    }
    constexpr std::array<std::string_view, 8> unicode = {"xterm", "rxvt",      "screen", "tmux",
                                                         "linux", "alacritty", "kitty",  "foot"};
    for (std::string_view family : unicode) {
        // The start of the name is enough here, so "xterm-256color" counts as xterm. The names in
        // dos must match whole: "ansi-mono" would get no answer.
        if (lower.starts_with(family)) {
            return true;
        }
    }
    return std::nullopt;
}

} // namespace board
