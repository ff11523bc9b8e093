#pragma once
// What the board keeps of a caller for calls over the line: the salted hash
// of the password, and the caller's own folder on their PC, which the results
// file names for the tag file.

#include "db/database.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace board {

// Adds the columns of calls over the line to an older board's Caller table.
void add_line_columns(Database& db);

class LineAccounts {
  public:
    explicit LineAccounts(Database& db);

    // Nothing when the caller has no password: such a caller cannot log in.
    std::optional<std::string> password_hash(int64_t caller_id);
    void set_password_hash(int64_t caller_id, const std::string& hash);
    std::string offline_folder(int64_t caller_id);
    void set_offline_folder(int64_t caller_id, const std::string& folder);

  private:
    Database& db_;
};

} // namespace board
