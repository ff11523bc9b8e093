#include "text/code_page.hpp"

namespace board {
namespace {

void append_utf8(std::string& out, char16_t c) {
    if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
}

} // namespace

std::string utf8_of(std::string_view text, CodePage page) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        char16_t character = offline::CharacterOf(byte, page);
        if (byte < 0x80) {
            out += c;
        } else if (character < 0xA0) {
            // The bytes 1252 leaves free would be C1 controls.
            out += '?';
        } else {
            append_utf8(out, character);
        }
    }
    return out;
}

} // namespace board
