#pragma once
// A file or folder the board could not use, with the reason in the words of
// the sysop and the system's error number when there is one.

#include "errors/board_error.hpp"

#include <string>

namespace board {

class DiskError : public BoardError {
  public:
    explicit DiskError(const std::string& message, int error_number = 0)
        : BoardError(message), error_number_(error_number) {}
    int error_number() const { return error_number_; }
    // The disk or the caller's quota is full: trying again later may work.
    bool out_of_space() const;

  private:
    int error_number_;
};

// "<what>: <the system's text for the error>".
[[noreturn]] void throw_disk_error(const std::string& what, int error_number);

} // namespace board
