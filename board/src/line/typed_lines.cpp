/*
 * Builds lines from typed bytes and returns the echo, queueing finished lines until next_line()
 * takes them, oldest first. The state lasts between calls, so a line may arrive in pieces.
 */
#include "line/typed_lines.hpp"

#include <utility>

namespace board {

std::string TypedLines::type(std::string_view bytes) {
    std::string echo;
    for (char c : bytes) {
        // The flag covers just one byte, and as a member it still joins a CR ending one call to an
        // LF starting the next.
        bool cr_end = std::exchange(after_cr_, false);
        if ((c == '\n' || c == '\0') && cr_end) {
            continue;
        }
        if (c == '\r' || c == '\n') {
            after_cr_ = c == '\r';
            // With the queue full, the line is lost though its line end is still echoed.
            if (lines_.size() < max_waiting) {
                lines_.push_back(std::move(line_));
            }
            line_.clear();
            echo += "\r\n";
        } else if (c == '\b' || c == '\x7f') {
            if (!line_.empty()) {
                line_.pop_back();
                if (!hidden_) {
                    echo += "\b \b";
                }
            }
        } else if (static_cast<unsigned char>(c) >= 32 && line_.size() < max_line) {
            line_ += c;
            if (!hidden_) {
                echo += c;
            }
        }
    }
    return echo;
}

std::optional<std::string> TypedLines::next_line() {
    if (lines_.empty()) {
        return std::nullopt;
    }
    std::string line = std::move(lines_.front());
    lines_.erase(lines_.begin());
    if (lines_.empty()) {
        lines_ = {}; // a line at the menu holds nothing between its lines
    }
    return line;
}

// after_cr_ stays as it is, so the LF of a CR already taken does not become an empty line.
void TypedLines::forget() {
    lines_ = {};
    line_.clear();
}

} // namespace board
