#pragma once
// Callers' SSH public keys: each any of its caller's ways in over SSH. A key
// is kept as OpenSSH writes it, its type and base64 text, with the comment
// that names it.

#include "db/database.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace board {

struct CallerKeyRow {
    std::string type; // "ssh-ed25519", "ssh-rsa", ...
    std::string text; // the key's base64
    std::string comment;
};

class CallerKeys {
  public:
    explicit CallerKeys(Database& db) : db_(db) {}

    // False when the caller has the key already.
    bool add(int64_t caller_id, const CallerKeyRow& key);
    std::vector<CallerKeyRow> of(int64_t caller_id);
    // False when the caller has no such key.
    bool remove(int64_t caller_id, const CallerKeyRow& key);

  private:
    Database& db_;
};

} // namespace board
