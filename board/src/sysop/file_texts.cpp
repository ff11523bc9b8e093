#include "sysop/file_texts.hpp"

#include "caller/typed_text.hpp"
#include "sysop/record_limits.hpp"
#include "text/safe_text.hpp"

#include <algorithm>
#include <cctype>

namespace board {

namespace {

// A letter or digit of ASCII, or one of code page 437's accented letters;
// box art and rules have none.
bool is_letter_or_digit(char c) {
    auto byte = static_cast<unsigned char>(c);
    return (byte < 0x80 && std::isalnum(byte) != 0) || (byte >= 0x80 && byte <= 0xA5);
}

} // namespace

FileTexts texts_of(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        std::string spaced = line;
        std::replace(spaced.begin(), spaced.end(), '\t', ' ');
        std::string text = trimmed(stripped(spaced));
        // Art above the first words is no title, nor a description.
        bool words = std::any_of(text.begin(), text.end(), is_letter_or_digit);
        if (!text.empty() && (words || !kept.empty())) {
            kept.push_back(text);
        }
    }
    FileTexts texts;
    if (kept.empty()) {
        return texts;
    }
    std::string first = kept.front();
    std::string rest;
    if (first.size() > file_title_width) {
        // Cut at the last blank in the title's second half, else at the width.
        size_t cut = first.rfind(' ', file_title_width);
        cut = cut != std::string::npos && cut >= file_title_width / 2 ? cut : file_title_width;
        rest = trimmed(first.substr(cut));
        first = trimmed(first.substr(0, cut));
    }
    texts.title = first;
    std::vector<std::string> parts = {rest};
    parts.insert(parts.end(), kept.begin() + 1, kept.end());
    for (const std::string& part : parts) {
        if (!part.empty()) {
            texts.description += (texts.description.empty() ? "" : " ") + part;
        }
    }
    if (texts.description.size() > file_description_width) {
        texts.description.resize(file_description_width);
        texts.cut = true;
    }
    return texts;
}

} // namespace board
