#pragma once
// What the board says to a caller on a line, as the caller's terminal shows
// it: each line ended by CR LF, control characters shown as "?", and, once
// the terminal has told its height, a page at a time: the rest waits behind
// the more-prompt until the caller presses a key that goes on, or one that
// stops, which hides the rest of the listing up to what the caller must see.

#include "text/code_page.hpp"

#include <cstddef>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace board {

class LineScreen : private std::streambuf {
  public:
    LineScreen();
    LineScreen(const LineScreen&) = delete;
    LineScreen& operator=(const LineScreen&) = delete;

    std::ostream& stream() { return out_; }
    // The text shown since the last look, for the connection.
    std::string take_shown();

    // A terminal that takes UTF-8: the board's bytes above ASCII are sent
    // as the characters of the code page; nothing sends them as they are.
    void set_utf8(std::optional<CodePage> page) { utf8_ = page; }
    // Rows of the caller's terminal; 0 shows everything at once.
    void set_rows(int rows) { rows_ = rows > 1 ? static_cast<size_t>(rows) : 0; }
    // The caller typed: what was shown is read, and a new page starts.
    void caller_typed();
    bool holding() const { return !held_.empty(); }
    // The caller's bytes, as far as they answer the more-prompt (and the
    // line end after an Enter that did); the number taken. The rest is
    // typing.
    size_t answer_more(std::string_view bytes);
    // What follows must be seen even when the caller stops the listing
    // before it: a listing's summary, a question, a transfer.
    void must_show();
    // Everything held is shown at once (a transfer follows).
    void show_all();
    // The connection has more waiting for the caller than it should hold:
    // the board says nothing more until the caller's side has read it.
    void set_behind(bool behind) { behind_ = behind; }
    // Also while more is shown than the connection has taken: a line's turn
    // that says much gives the connection its turn.
    bool behind() const { return behind_ || shown_.size() > shown_limit; }

  private:
    static constexpr size_t shown_limit = 64 * 1024;

    // The next page.
    void show_more();
    // The caller stopped the listing.
    void stop_listing();
    // Shows held text again from the start of a page.
    void replay(std::string waiting);
    int overflow(int c) override;
    std::streamsize xsputn(const char* text, std::streamsize size) override;
    void put(char c);

    std::ostream out_;
    std::string shown_;
    std::string held_;
    size_t rows_ = 0;
    size_t lines_on_page_ = 0;
    std::optional<size_t> keep_from_; // where in held_ the text to be seen starts
    bool hiding_ = false;             // a stopped listing goes on unseen
    bool after_return_ = false;       // the more-prompt took a CR
    bool behind_ = false;
    std::optional<CodePage> utf8_;
};

} // namespace board
