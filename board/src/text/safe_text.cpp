#include "text/safe_text.hpp"

#include <algorithm>

namespace board {

namespace {

std::string with_marks(std::string_view text, bool line_feeds_kept) {
    std::string safe(text);
    for (char& c : safe) {
        if (is_control(c) && !(line_feeds_kept && c == '\n')) {
            c = '?';
        }
    }
    return safe;
}

} // namespace

std::string shown(std::string_view text) {
    return with_marks(text, false);
}

std::string shown_lines(std::string_view text) {
    return with_marks(text, true);
}

std::string fitted(std::string_view text, size_t columns) {
    if (columns == 0 || text.size() < columns) {
        return std::string(text);
    }
    return std::string(text.substr(0, columns - 1));
}

std::string stripped(std::string_view text) {
    // Most texts have none: they are copied whole up to the first.
    auto first = std::find_if(text.begin(), text.end(), is_control);
    std::string safe(text.begin(), first);
    for (auto c = first; c != text.end(); ++c) {
        if (!is_control(*c)) {
            safe += *c;
        }
    }
    return safe;
}

} // namespace board
