/*
 * Settles who an SSH caller is, by password or public key. A password takes two steps:
 * post_password hands the check to a worker and keeps its ticket, then password_checked turns the
 * answer into a login or a wait. Both tell failed_logins, which is how next_check knows of a
 * running check.
 */
#include "line/ssh_logins.hpp"

#include "db/caller_keys.hpp"
#include "line/password_login.hpp"
#include "line/ssh_public_key.hpp"
#include "text/safe_text.hpp"

namespace board {

// The hash is read here, on the loop; the check itself runs on a worker.
std::optional<SshLogins::PasswordCheck> SshLogins::post_password(const std::string& user,
                                                                 std::string_view password,
                                                                 const std::string& address) {
    PasswordOnFile on_file = password_on_file(services_.site, services_.passwords, user);
    std::optional<uint64_t> ticket = services_.checks.post(std::move(on_file.hash), password);
    if (!ticket) {
        return std::nullopt;
    }
    services_.failed_logins.check_started(*ticket, address);
    PasswordCheck check{*ticket, std::nullopt};
    // Without a caller on file the check still runs but carries no login, so even a match is
    // refused.
    if (on_file.caller) {
        check.login = on_file.caller->login;
    }
    return check;
}

std::optional<std::string> SshLogins::password_checked(const PasswordCheck& check, bool matches,
                                                       const std::string& address, SteadyTime now,
                                                       std::chrono::milliseconds& wait) {
    services_.failed_logins.check_ended(check.ticket);
    if (matches && check.login) {
        return check.login;
    }
    // On success this is never reached and wait keeps the value it came with.
    wait = services_.failed_logins.failed(address, now);
    services_.log << "kwboard: a failed login from " << address << "\n";
    return std::nullopt;
}

std::optional<std::string> SshLogins::by_key(const std::string& user, const ssh_key key) {
    auto caller = services_.site.callers().find(user);
    if (!caller) {
        return std::nullopt;
    }
    for (const CallerKeyRow& row : CallerKeys(services_.site.database()).of(caller->id)) {
        SshKey known = usable_key(row);
        // A stored key libssh cannot use is skipped. A match only names the caller; SshLink also
        // wants a valid signature.
        if (known && ssh_key_cmp(known.get(), key, SSH_KEY_CMP_PUBLIC) == 0) {
            return caller->login;
        }
    }
    return std::nullopt;
}

void SshLogins::refused(const std::string& what, const std::string& address) {
    // A subsystem's name is the caller's own text, so it is logged through shown.
    services_.log << "kwboard: refused " << shown(what) << " over SSH from " << address << "\n";
}

} // namespace board
