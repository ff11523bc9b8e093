#pragma once
// The check of a login and password, the same on every line: the caller
// whose password it is, or nothing, in about the same time either way.

#include "db/caller_passwords.hpp"
#include "db/caller_rows.hpp"
#include "site/board_site.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace board {

// What the board keeps for a login, read from its database on the loop: the
// caller and the hash of their password, or neither.
struct PasswordOnFile {
    std::optional<CallerRow> caller;
    std::optional<std::string> hash;
};

PasswordOnFile password_on_file(BoardSite& site, CallerPasswords& passwords,
                                const std::string& login);

// Whether the password is the one on file; a login without one costs as long
// as a real check. Touches no database: it may run on any thread.
bool password_is_on_file(const std::optional<std::string>& hash, std::string_view password);

} // namespace board
