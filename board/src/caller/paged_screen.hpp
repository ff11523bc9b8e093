#pragma once
// A terminal's screen that stops a long listing once a page is full and asks
// "more?"; a "no" hides the rest of it until the board asks the caller
// something again.

#include <istream>
#include <ostream>
#include <streambuf>

namespace board {

class PagedScreen : private std::streambuf, public std::ostream {
  public:
    // A height of 0 (or 1) pages nothing.
    PagedScreen(std::istream& keyboard, std::ostream& screen, int height);

    // The caller has read what was shown: a new page starts and a hidden
    // listing shows again.
    void new_page();

    // The rows of the terminal on standard output when both standard input
    // and output are one; 0 for pipes and files, which are not paged.
    static int terminal_height();

  private:
    int overflow(int c) override;
    int sync() override;
    void ask_for_more();

    std::istream& keyboard_;
    std::ostream& screen_;
    int height_;
    int lines_ = 0;
    bool hiding_ = false;
};

} // namespace board
