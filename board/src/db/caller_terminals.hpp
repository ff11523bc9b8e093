#pragma once
// What each caller answered when the board asked how their terminal shows
// the board's texts, kept so that it is asked once.

#include "db/database.hpp"

#include <cstdint>
#include <optional>

namespace board {

class CallerTerminals {
  public:
    explicit CallerTerminals(Database& db) : db_(db) {}

    // True for a terminal that takes UTF-8, false for one that shows the
    // board's bytes as they are; nothing when the caller was never asked.
    std::optional<bool> takes_utf8(int64_t caller_id);
    void set(int64_t caller_id, bool utf8);

  private:
    Database& db_;
};

} // namespace board
