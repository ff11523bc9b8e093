#pragma once
// What a caller types at the dialogue, character by character, made into
// lines. The board echoes (the caller's side does not): each character as
// typed, nothing of a password. Backspace and Delete rub out; CR LF, CR NUL,
// a lone CR or a lone LF end a line; other control characters are dropped.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace board {

class TypedLines {
  public:
    // Longest line kept; further characters are dropped.
    static constexpr size_t max_line = 255;
    // Lines typed ahead of the board's question that are kept for it.
    static constexpr size_t max_waiting = 8;

    // The bytes typed; returns the echo for the caller's screen.
    std::string type(std::string_view bytes);
    std::optional<std::string> next_line();
    // Echo nothing of what is typed from now on (a password), or echo again.
    void hide(bool hidden) { hidden_ = hidden; }
    // Lines typed ahead are forgotten (after a wrong password).
    void forget();

  private:
    std::string line_;
    // A vector, not a deque: at most max_waiting lines, and an empty deque
    // holds more than half a kilobyte on every line.
    std::vector<std::string> lines_;
    bool after_cr_ = false; // an LF or NUL right after CR belongs to its line end
    bool hidden_ = false;
};

} // namespace board
