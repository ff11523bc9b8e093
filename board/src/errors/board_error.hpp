#pragma once
// The board's one kind of failure: something that stops what the sysop asked
// for, with a message that names what failed (a file, a login, a script line,
// an SQL statement). Thrown where it is found, caught once at the top of
// kwboard, which prints it and exits with its code. docs/board.md, "Errors".

#include <stdexcept>
#include <string>

namespace board {

class BoardError : public std::runtime_error {
  public:
    explicit BoardError(const std::string& message, int exit_code = 1)
        : std::runtime_error(message), exit_code_(exit_code) {}

    // kwboard's exit status for it: 1, or 2 for a call given up on because
    // the plug-in stopped answering.
    int exit_code() const { return exit_code_; }

  private:
    int exit_code_;
};

} // namespace board
