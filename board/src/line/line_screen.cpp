/*
 * Turns text written to a stream into terminal output, stopping at each full page. Every character
 * passes through put, which adds it to shown_ or, once a page is full, to held_ until show_more or
 * show_all releases it.
 */
#include "line/line_screen.hpp"

#include <utility>

namespace board {
namespace {

// Ten characters wide, like the blanks that erase it.
constexpr std::string_view more_prompt = "-- More --";
// Back over the prompt, so that the next page starts where it stood.
constexpr std::string_view more_erased = "\r          \r";

} // namespace

LineScreen::LineScreen() : out_(this) {}

std::string LineScreen::take_shown() {
    return std::exchange(shown_, {});
}

void LineScreen::caller_typed() {
    if (!holding()) {
        lines_on_page_ = 0;
    }
}

void LineScreen::show_more() {
    if (!holding()) {
        return;
    }
    shown_ += more_erased;
    lines_on_page_ = 0;
    std::string waiting = std::exchange(held_, {});
    for (size_t i = 0; i < waiting.size(); ++i) {
        if (holding()) {
            // put has just held the character before i; the rest follows it, so the order is kept.
            held_.append(waiting, i, std::string::npos);
            return;
        }
        put(waiting[i]);
    }
}

void LineScreen::show_all() {
    size_t rows = std::exchange(rows_, 0);
    show_more();
    rows_ = rows;
    lines_on_page_ = 0;
}

int LineScreen::overflow(int c) {
    if (c != traits_type::eof()) {
        put(static_cast<char>(c));
    }
    return traits_type::not_eof(c);
}

std::streamsize LineScreen::xsputn(const char* text, std::streamsize size) {
    for (std::streamsize i = 0; i < size; ++i) {
        put(text[i]);
    }
    return size;
}

void LineScreen::put(char c) {
    if (holding()) {
        held_ += c;
        return;
    }
    // The last row is kept for the prompt: with 24 rows it comes after 23 lines, and only when
    // another character follows.
    if (rows_ != 0 && lines_on_page_ + 1 >= rows_) {
        shown_ += more_prompt;
        held_ += c;
        return;
    }
    // Unsigned, so that bytes from 128 up are not taken for control characters where char is
    // signed.
    unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\n') {
        shown_ += "\r\n";
        ++lines_on_page_;
    } else if (byte < 32 || byte == 127) {
        shown_ += '?';
    } else {
        shown_ += c;
    }
}

} // namespace board
