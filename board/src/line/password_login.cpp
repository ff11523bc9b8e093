#include "line/password_login.hpp"

#include "line/password_hash.hpp"

namespace board {

std::optional<CallerRow> caller_by_password(BoardSite& site, CallerPasswords& passwords,
                                            const std::string& login, std::string_view password) {
    auto caller = site.callers().find(login);
    std::optional<std::string> hash;
    if (caller) {
        hash = passwords.hash_of(caller->id);
    }
    if (!hash) {
        check_against_nothing(password);
        return std::nullopt;
    }
    if (!password_matches(password, *hash)) {
        return std::nullopt;
    }
    return caller;
}

} // namespace board
