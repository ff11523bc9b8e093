/*
 * Tests what a sysop enters against the form of a record. is_dos_name only answers yes or no,
 * while check_field throws a BoardError that names the field.
 */
#include "sysop/record_limits.hpp"

#include "errors/board_error.hpp"

#include <algorithm>

namespace board {
namespace {

bool is_dos_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

bool is_control(char c) {
    // char may be signed; without the cast a byte from 0x80 up would be negative and pass for a
    // control character.
    auto code = static_cast<unsigned char>(c);
    return code < 0x20 || code == 0x7f;
}

} // namespace

bool is_dos_name(std::string_view name) {
    size_t dot = name.find('.');
    // Without a dot the length is npos, which takes the whole name as the stem.
    std::string_view stem = name.substr(0, dot);
    std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    // "README" fits, "README." and ".BAT" do not. In "A.B.C" the extension is "B.C", short enough
    // but refused below for its dot.
    bool parts_fit = !stem.empty() && stem.size() <= 8 && extension.size() <= 3 &&
                     (dot == std::string_view::npos || !extension.empty());
    return parts_fit && std::all_of(stem.begin(), stem.end(), is_dos_character) &&
           std::all_of(extension.begin(), extension.end(), is_dos_character);
}

void check_field(std::string_view what, std::string_view text, size_t width) {
    // Counts bytes; a text of exactly the width passes.
    if (text.size() > width) {
        throw BoardError(std::string(what) + " has at most " + std::to_string(width) +
                         " characters; \"" + std::string(text) + "\" has " +
                         std::to_string(text.size()));
    }
    if (std::any_of(text.begin(), text.end(), is_control)) {
        throw BoardError(std::string(what) + " may not hold a control character");
    }
}

} // namespace board
