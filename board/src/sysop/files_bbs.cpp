#include "sysop/files_bbs.hpp"

#include "caller/typed_text.hpp"
#include "sysop/record_limits.hpp"

#include <algorithm>
#include <cctype>
#include <set>

namespace board {
namespace {

bool all_digits(const std::string& word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// "04-07-96" or "1996/04/07": digits parted by "-", "/" or ".".
bool is_date(const std::string& word) {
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

// The next line without its end, at most file_description_width bytes of it
// (`cut` when there was more); false at the end of the list.
bool next_line(std::istream& in, std::string& line, bool& cut) {
    line.clear();
    cut = false;
    std::streambuf* list = in.rdbuf();
    int c = list->sbumpc();
    if (c == std::char_traits<char>::eof()) {
        return false;
    }
    for (; c != std::char_traits<char>::eof() && c != '\n'; c = list->sbumpc()) {
        if (line.size() < file_description_width) {
            line.push_back(static_cast<char>(c));
        } else {
            cut = true;
        }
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

std::vector<ListedFile> read_files_bbs(std::istream& in) {
    std::vector<ListedFile> entries;
    std::set<std::string> names;
    bool continuing = false; // the lines that follow belong to the last entry
    size_t kept = 0;         // bytes of the last entry's description
    std::string line;
    for (bool cut = false; next_line(in, line, cut);) {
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
    return entries;
}

} // namespace board
