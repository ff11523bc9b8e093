#include "line/ssh_logins.hpp"

#include "db/caller_keys.hpp"
#include "line/password_login.hpp"
#include "line/ssh_public_key.hpp"
#include "text/safe_text.hpp"

namespace board {

std::optional<std::string> SshLogins::by_password(const std::string& user,
                                                  const std::string& password,
                                                  const std::string& address, SteadyTime now,
                                                  std::chrono::milliseconds& wait) {
    if (auto caller = caller_by_password(services_.site, services_.passwords, user, password)) {
        return caller->login;
    }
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
        if (known && ssh_key_cmp(known.get(), key, SSH_KEY_CMP_PUBLIC) == 0) {
            return caller->login;
        }
    }
    return std::nullopt;
}

void SshLogins::refused(const std::string& what, const std::string& address) {
    services_.log << "kwboard: refused " << shown(what) << " over SSH from " << address << "\n";
}

} // namespace board
