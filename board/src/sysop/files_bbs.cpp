#include "sysop/files_bbs.hpp"

#include "caller/typed_text.hpp"
#include "sysop/record_limits.hpp"

#include <algorithm>
#include <cctype>
#include <set>

namespace board {
namespace {

// False for an empty word, so "[]" in front of a description is not taken for a counter.
bool all_digits(const std::string& word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// "04-07-96" or "1996/04/07": digits parted by "-", "/" or ".".
bool is_date(const std::string& word) {
    // Turning the separators into zeros leaves one digit test to do. The result must differ from
    // the word, so "19960407" without separators is no date.
    std::string digits = word;
    std::replace_if(
        digits.begin(), digits.end(), [](char c) { return c == '-' || c == '/' || c == '.'; }, '0');
    return digits.size() >= 6 && digits != word && all_digits(digits);
}

// The description after the name: the rest of the line less a size and a
// date, and less a download counter.
std::string description_after(const std::string& rest) {
    std::string text = trimmed(rest);
    std::vector<std::string> words = words_of(text);
    // Both must be there: "12345 04-07-96 A game" becomes "A game", while "1942 flight game" keeps
    // its number.
    if (words.size() >= 2 && all_digits(words[0]) && is_date(words[1])) {
        text = trimmed(text.substr(text.find(words[1]) + words[1].size()));
    }
    if (text.size() >= 3 && text.front() == '[') {
        size_t close = text.find(']');
        if (close != std::string::npos && all_digits(text.substr(1, close - 1))) {
            text = trimmed(text.substr(close + 1));
        }
    }
    return text;
}

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Whether every byte of a list seen so far makes UTF-8: no byte that cannot
// start a character or go on with one, no overlong form, no surrogate.
class Utf8Check {
  public:
    void add(unsigned char byte) {
        if (!valid_ || (byte < 0x80 && pending_ == 0)) {
            return;
        }
        if (pending_ > 0) {
            valid_ = byte >= low_ && byte <= high_;
            --pending_;
            low_ = 0x80;
            high_ = 0xBF;
            return;
        }
        eight_bit_ = true;
        if (byte >= 0xC2 && byte <= 0xDF) {
            pending_ = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            pending_ = 2;
            low_ = byte == 0xE0 ? 0xA0 : 0x80;
            high_ = byte == 0xED ? 0x9F : 0xBF;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            pending_ = 3;
            low_ = byte == 0xF0 ? 0x90 : 0x80;
            high_ = byte == 0xF4 ? 0x8F : 0xBF;
        } else {
            valid_ = false;
        }
    }
    bool utf8() const { return valid_ && pending_ == 0 && eight_bit_; }

  private:
    bool valid_ = true;
    bool eight_bit_ = false;
    int pending_ = 0; // bytes still to come of the character
    unsigned char low_ = 0x80;
    unsigned char high_ = 0xBF;
};

// The text less a character a cut left unfinished at its end.
std::string_view whole_characters(std::string_view text) {
    for (size_t back = 1; back <= std::min<size_t>(3, text.size()); ++back) {
        auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80) {
            continue;
        }
        size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        return length > back ? text.substr(0, text.size() - back) : text;
    }
    return text;
}

// The description's lines of a UTF-8 list in the code page.
void write_in(ListedFile& entry, CodePage page) {
    for (std::string& line : entry.lines) {
        std::string_view utf8 = whole_characters(line);
        std::string written = code_page_of_utf8(utf8, page);
        entry.unmapped = entry.unmapped || std::count(written.begin(), written.end(), '?') >
                                               std::count(utf8.begin(), utf8.end(), '?');
        line = std::move(written);
    }
}

// The next line without its end, at most file_description_width bytes of it
// (`cut` when there was more); false at the end of the list.
bool next_line(std::istream& in, std::string& line, bool& cut, Utf8Check& check) {
    line.clear();
    cut = false;
    std::streambuf* list = in.rdbuf();
    int c = list->sbumpc();
    if (c == std::char_traits<char>::eof()) {
        return false;
    }
    for (; c != std::char_traits<char>::eof() && c != '\n'; c = list->sbumpc()) {
        check.add(static_cast<unsigned char>(c));
        if (line.size() < file_description_width) {
            line.push_back(static_cast<char>(c));
        } else {
            cut = true;
        }
    }
    if (c == '\n') {
        check.add('\n'); // no character goes on across lines
    }
    return true;
}

std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

FilesList read_files_bbs(std::istream& in, CodePage page) {
    FilesList list;
    std::vector<ListedFile>& entries = list.entries;
    std::set<std::string> names;
    bool continuing = false; // the lines that follow belong to the last entry
    size_t kept = 0;         // bytes of the last entry's description
    std::string line;
    Utf8Check check;
    for (bool cut = false, first = true; next_line(in, line, cut, check); first = false) {
        if (first && line.starts_with(byte_order_mark)) {
            line.erase(0, byte_order_mark.size());
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (trimmed(line).empty()) {
            continue;
        }
        if (line.front() == ' ' || line.front() == '\t') {
            std::string text = trimmed(line);
            if (text.front() == '|' || text.front() == '+') {
                text = trimmed(text.substr(1));
            }
            if (continuing && !text.empty()) {
                ListedFile& entry = entries.back();
                entry.cut = entry.cut || cut || kept + text.size() > file_description_width;
                if (kept < file_description_width) {
                    text.resize(std::min(text.size(), file_description_width - kept));
                    kept += text.size();
                    entry.lines.push_back(text);
                }
            }
            continue;
        }
        continuing = false;
        if (line.front() == ';') {
            continue;
        }
        size_t end = line.find_first_of(" \t");
        std::string name = line.substr(0, end);
        if (!names.insert(upper(name)).second) {
            continue;
        }
        ListedFile entry{name, {}, cut};
        std::string text = end == std::string::npos ? "" : description_after(line.substr(end));
        if (!text.empty()) {
            entry.lines.push_back(text);
        }
        kept = text.size();
        entries.push_back(entry);
        continuing = true;
    }
    list.utf8 = check.utf8();
    if (list.utf8) {
        for (ListedFile& entry : entries) {
            write_in(entry, page);
        }
    }
    return list;
}

} // namespace board
