#include "caller/paged_screen.hpp"

#include "caller/typed_text.hpp"

#include <cctype>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace board {

// The streambuf base is listed before the ostream base, so it is already constructed when the
// ostream receives it.
PagedScreen::PagedScreen(std::istream& keyboard, std::ostream& screen, int height)
    : std::ostream(static_cast<std::streambuf*>(this)), keyboard_(keyboard), screen_(screen),
      height_(height) {}

void PagedScreen::new_page() {
    lines_ = 0;
    hiding_ = false;
}

int PagedScreen::terminal_height() {
    if (::isatty(STDIN_FILENO) != 1 || ::isatty(STDOUT_FILENO) != 1) {
        return 0;
    }
    winsize size{};
    return ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 ? size.ws_row : 24;
}

int PagedScreen::overflow(int c) {
    if (c == std::char_traits<char>::eof() || hiding_) {
        // Hidden characters are reported as written; returning eof would put the stream into a
        // failed state.
        return std::char_traits<char>::not_eof(c);
    }
    // The question takes the page's last row.
    if (height_ > 1 && lines_ >= height_ - 1) {
        ask_for_more();
        if (hiding_) {
            return c;
        }
    }
    screen_.put(static_cast<char>(c));
    if (c == '\n') {
        ++lines_;
    }
    return c;
}

int PagedScreen::sync() {
    screen_.flush();
    return screen_ ? 0 : -1;
}

void PagedScreen::ask_for_more() {
    screen_ << "-- more? (Y, or Q to stop) " << std::flush;
    std::string line;
    if (!std::getline(keyboard_, line)) {
        screen_ << "\n";
        hiding_ = true;
        return;
    }
    std::string answer = trimmed(line);
    char key = answer.empty()
                   ? 'Y'
                   : static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
    hiding_ = key == 'N' || key == 'Q';
    lines_ = 0;
}

} // namespace board
