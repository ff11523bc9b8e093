/*
 * Reads a FILES.BBS list line by line into entries of a name and its description lines. A line's
 * first character decides its part: a blank continues the entry above, ";" marks a remark,
 * anything else starts a new entry. The flag continuing ties continuation lines to the last entry
 * and drops those that follow a remark or a repeated name.
 */
#include "sysop/files_bbs.hpp"

#include "caller/typed_text.hpp"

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

std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

} // namespace

std::vector<ListedFile> read_files_bbs(std::istream& in) {
    std::vector<ListedFile> entries;
    std::set<std::string> names;
    bool continuing = false; // the lines that follow belong to the last entry
    for (std::string line; std::getline(in, line);) {
        // getline leaves the carriage return of a DOS line end.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // An empty line does not end a description, and skipping it here lets the code below use
        // front().
        if (trimmed(line).empty()) {
            continue;
        }
        if (line.front() == ' ' || line.front() == '\t') {
            std::string text = trimmed(line);
            // Some lists draw a "|" or "+" in front of continued text; one such mark is dropped.
            if (text.front() == '|' || text.front() == '+') {
                text = trimmed(text.substr(1));
            }
            if (continuing && !text.empty()) {
                entries.back().lines.push_back(text);
            }
            continue;
        }
        continuing = false;
        if (line.front() == ';') {
            continue;
        }
        size_t end = line.find_first_of(" \t");
        std::string name = line.substr(0, end);
        // Names are compared without case. For a repeated one continuing stays false, so its
        // further lines do not land on another entry.
        if (!names.insert(upper(name)).second) {
            continue;
        }
        ListedFile entry{name, {}};
        std::string text = end == std::string::npos ? "" : description_after(line.substr(end));
        if (!text.empty()) {
            entry.lines.push_back(text);
        }
        entries.push_back(entry);
        continuing = true;
    }
    return entries;
}

} // namespace board
