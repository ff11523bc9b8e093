#pragma once
// The number of the code page the board's texts are written in, as the
// sysop set it (text/code_page.hpp).

#include "db/database.hpp"

namespace board {

class CodePageSetting {
  public:
    explicit CodePageSetting(Database& db) : db_(db) {}

    // 437 unless the sysop set another, also on a board older than the
    // setting.
    long number();
    void set(long number);

  private:
    Database& db_;
};

} // namespace board
