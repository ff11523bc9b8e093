/*
 * Splits a login check in two: password_on_file looks up the caller and their hash, and
 * password_is_on_file weighs a password against that hash alone.
 */
#include "line/password_login.hpp"

#include "line/password_hash.hpp"

namespace board {

PasswordOnFile password_on_file(BoardSite& site, CallerPasswords& passwords,
                                const std::string& login) {
    PasswordOnFile on_file;
    on_file.caller = site.callers().find(login);
    // An unknown login leaves both fields empty; password_is_on_file treats it like a caller
    // without a hash.
    if (on_file.caller) {
        on_file.hash = passwords.hash_of(on_file.caller->id);
    }
    return on_file;
}

bool password_is_on_file(const std::optional<std::string>& hash, std::string_view password) {
    if (!hash) {
        check_against_nothing(password);
        return false;
    }
    return password_matches(password, *hash);
}

} // namespace board
