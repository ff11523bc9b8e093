/*
 * Turns the board's stream output into terminal text, cut into pages. Each character goes through
 * put(), which shows it, holds it behind the more-prompt or, after a stop, drops it; answer_more()
 * releases or discards what is held, and take_shown() hands over the result. Held text stays raw
 * and passes through put() again on replay, so it is translated and counted only when shown.
 */
#include "line/line_screen.hpp"

#include "caller/dialogue.hpp"

#include <utility>

namespace board {
namespace {

// Back over the prompt, so that the next page starts where it stood.
std::string more_erased() {
    return "\r" + std::string(more_prompt().size(), ' ') + "\r";
}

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

size_t LineScreen::answer_more(std::string_view bytes) {
    size_t used = 0;
    while (used < bytes.size()) {
        char c = bytes[used];
        // Enter may arrive as CR LF or CR NUL, its second byte perhaps in a later call; it is
        // swallowed even when no prompt is left, or it would pass for typing.
        if (std::exchange(after_return_, false) && (c == '\n' || c == '\0')) {
            ++used;
            continue;
        }
        if (!holding()) {
            break;
        }
        ++used;
        switch (c) {
        case '\r':
        case '\n':
        case ' ':
        case 'y':
        case 'Y':
            after_return_ = c == '\r';
            show_more();
            break;
        case 'q':
        case 'Q':
        case 'n':
        case 'N':
            stop_listing();
            break;
        default:
            shown_ += more_erased();
            shown_ += more_keys();
            shown_ += "\r\n";
            shown_ += more_prompt();
            break;
        }
    }
    return used;
}

void LineScreen::must_show() {
    if (hiding_) {
        hiding_ = false;
        lines_on_page_ = 0;
    } else if (holding() && !keep_from_) {
        // The first mark stands: if 300 characters were held then, a stop drops those 300 and
        // replays the rest.
        keep_from_ = held_.size();
    }
}

void LineScreen::show_more() {
    if (!holding()) {
        return;
    }
    shown_ += more_erased();
    replay(std::exchange(held_, {}));
}

void LineScreen::stop_listing() {
    shown_ += more_erased();
    std::string waiting = std::exchange(held_, {});
    if (keep_from_) {
        waiting.erase(0, *keep_from_);
        keep_from_.reset();
        replay(std::move(waiting));
    } else {
        hiding_ = true;
    }
}

void LineScreen::replay(std::string waiting) {
    lines_on_page_ = 0;
    std::optional<size_t> keep = std::exchange(keep_from_, std::nullopt);
    for (size_t i = 0; i < waiting.size(); ++i) {
        if (holding()) {
            // When put() held character 40, i is now 41 and held_from 40, so a mark at 70 becomes
            // 30; a mark before 40 is already shown.
            size_t held_from = i - held_.size();
            held_.append(waiting, i, std::string::npos);
            if (keep && *keep >= held_from) {
                keep_from_ = *keep - held_from;
            }
            return;
        }
        put(waiting[i]);
    }
}

void LineScreen::show_all() {
    // With rows_ at 0 put() holds nothing, so the replay cannot stop at another prompt.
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
    if (hiding_) {
        return;
    }
    if (holding()) {
        held_ += c;
        return;
    }
    // The prompt takes the last row and waits for a further character: with 24 rows, a listing of
    // exactly 23 lines ends without one.
    if (rows_ != 0 && lines_on_page_ + 1 >= rows_) {
        shown_ += more_prompt();
        held_ += c;
        return;
    }
    unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\n') {
        shown_ += "\r\n";
        ++lines_on_page_;
    } else if (byte < 32 || byte == 127) {
        shown_ += '?';
    } else if (byte >= 0x80 && utf8_) {
        shown_ += utf8_of(std::string_view(&c, 1), *utf8_);
    } else {
        shown_ += c;
    }
}

} // namespace board
