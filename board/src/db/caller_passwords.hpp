#pragma once
// The salted hashes of callers' passwords, kept apart from the rest of a
// caller's row so that they go nowhere but to the check at login.

#include "db/database.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace board {

class CallerPasswords {
  public:
    explicit CallerPasswords(Database& db) : db_(db) {}

    // Nothing when the caller has no password: such a caller cannot log in.
    std::optional<std::string> hash_of(int64_t caller_id);
    void set(int64_t caller_id, const std::string& hash);

  private:
    Database& db_;
};

} // namespace board
