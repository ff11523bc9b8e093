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

std::optional<CallerRow> caller_by_password(BoardSite& site, CallerPasswords& passwords,
                                            const std::string& login, std::string_view password);

} // namespace board
