/*
 * Reads a new password from standard input and returns it only once it passes the checks. An
 * object that switches off the terminal's echo lives for the whole of the reading, and whether it
 * is active also decides if prompts are written and a second typing is asked for.
 */
#include "cli/typed_password.hpp"

#include "errors/board_error.hpp"

#include <cstddef>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace board {
namespace {

// Callers' passwords cross the line as typed: short ones are guessed.
constexpr size_t min_password_length = 8;

// Typing at a terminal shows nothing while the password is typed.
class HiddenTyping {
  public:
    HiddenTyping() : on_(isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &saved_) == 0) {
        if (on_) {
            termios quiet = saved_;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            // TCSAFLUSH also drops input not yet read, so keys struck before the prompt do not end
            // up in the password.
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    // Also runs while a BoardError from typed_password() unwinds, so a refused password still
    // gives the echo back.
    ~HiddenTyping() {
        if (on_) {
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
        }
    }
    HiddenTyping(const HiddenTyping&) = delete;
    HiddenTyping& operator=(const HiddenTyping&) = delete;
    bool at_terminal() const { return on_; }

  private:
    // Must stay declared before on_: members are initialized in this order, and on_'s initializer
    // fills saved_, which its own {} would otherwise zero afterwards.
    termios saved_{};
    bool on_;
};

std::string typed_line(const char* prompt, bool at_terminal) {
    if (at_terminal) {
        std::cerr << prompt << std::flush;
    }
    std::string line;
    std::getline(std::cin, line);
    if (at_terminal) {
        // With the echo off, the Enter key moves no line either.
        std::cerr << "\n";
    }
    // getline() removes only the newline, so a line ended by CR LF still carries the CR.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

} // namespace

std::string typed_password() {
    HiddenTyping hidden;
    std::string password = typed_line("New password: ", hidden.at_terminal());
    if (hidden.at_terminal() && typed_line("Again: ", true) != password) {
        throw BoardError("the two passwords differ; nothing was changed");
    }
    if (password.size() < min_password_length) {
        throw BoardError("a password has at least " + std::to_string(min_password_length) +
                         " characters; nothing was changed");
    }
    return password;
}

} // namespace board
