/*
 * Converts text between UTF-8 and a one-byte code page, with offline::CharacterOf as the table for
 * both directions. Going out, each byte is looked up and append_utf8 encodes its character; coming
 * in, one character at a time is decoded and byte_of searches the page's upper half for it. A "?"
 * takes the place of what cannot be converted.
 */
#include "text/code_page.hpp"

namespace board {
namespace {

// Has no one-byte form, since utf8_of passes only characters from 0xA0 up: U+00E9 becomes C3 A9,
// U+2500 becomes E2 94 80.
void append_utf8(std::string& out, char16_t c) {
    if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
}

// The byte of a character in the code page; "?" when it has none.
char byte_of(char32_t character, CodePage page) {
    if (character < 0x80) {
        return static_cast<char>(character);
    }
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        char16_t c = offline::CharacterOf(static_cast<unsigned char>(byte), page);
        // Characters below 0xA0 are skipped, as in utf8_of; the lowest matching byte wins.
        if (c >= 0xA0 && c == character) {
            return static_cast<char>(byte);
        }
    }
    return '?';
}

} // namespace

std::string code_page_of_utf8(std::string_view utf8, CodePage page) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        size_t length = lead < 0x80         ? 1
                        : lead >> 5 == 0x6  ? 2
                        : lead >> 4 == 0xE  ? 3
                        : lead >> 3 == 0x1E ? 4
                                            : 0;
        char32_t character = length == 1   ? lead
                             : length == 2 ? lead & 0x1F
                             : length == 3 ? lead & 0x0F
                                           : lead & 0x07;
        bool whole = length > 0 && i + length <= utf8.size();
        for (size_t k = 1; whole && k < length; ++k) {
            auto next = static_cast<unsigned char>(utf8[i + k]);
            whole = (next & 0xC0) == 0x80;
            character = character << 6 | (next & 0x3F);
        }
        out += whole ? byte_of(character, page) : '?';
        // A bad sequence passes over one byte only, so decoding resumes at the very next one: a
        // text ending in E2 82 gives two "?".
        i += whole ? length : 1;
    }
    return out;
}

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
