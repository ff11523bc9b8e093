#include "text/safe_text.hpp"

namespace board {
namespace {

bool is_control(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
}

} // namespace

std::string shown(std::string_view text) {
    std::string safe(text);
    for (char& c : safe) {
        if (is_control(c)) {
            c = '?';
        }
    }
    return safe;
}

std::string shown_lines(std::string_view text) {
    std::string safe(text);
    for (char& c : safe) {
        if (is_control(c) && c != '\n') {
            c = '?';
        }
    }
    return safe;
}

std::string stripped(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    for (char c : text) {
        if (!is_control(c)) {
            safe += c;
        }
    }
    return safe;
}

} // namespace board
