#pragma once
// Who calls over SSH: the SSH user name is the caller's login, proved by the
// caller's password (the same check on the same workers and the same wait
// per address as on telnet, across the address's connections) or by one of
// the caller's public keys.

#include "line/node.hpp"
#include "line/ssh_key.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace board {

class SshLogins {
  public:
    explicit SshLogins(NodeServices& services) : services_(services) {}

    // A password's check on the board's workers, for the login's caller if
    // the board has one.
    struct PasswordCheck {
        uint64_t ticket;
        std::optional<std::string> login;
    };
    // Reads the login's hash and posts the check, recorded under the
    // address; nothing while the checks are full.
    std::optional<PasswordCheck> post_password(const std::string& user, std::string_view password,
                                               const std::string& address);
    // The check's answer: the caller's login when the password is theirs. A
    // wrong one is logged and counted against the address: `wait` is then
    // how long the address waits before its next try.
    std::optional<std::string> password_checked(const PasswordCheck& check, bool matches,
                                                const std::string& address, SteadyTime now,
                                                std::chrono::milliseconds& wait);
    // The caller's login when the key is one of theirs.
    std::optional<std::string> by_key(const std::string& user, const ssh_key key);
    // The first moment a password from the address may be checked: while a
    // check of its runs beside the loop for another line, a moment later.
    SteadyTime next_check(const std::string& address, SteadyTime now) const {
        SteadyTime next = services_.failed_logins.next_check(address);
        if (services_.failed_logins.check_running(address)) {
            next = std::max(next, now + std::chrono::milliseconds(50));
        }
        return next;
    }
    // The time a connection has to log in.
    std::chrono::seconds login_limit() const { return services_.settings.login_limit; }
    // A request beyond the board's dialogue, for the sysop's log.
    void refused(const std::string& what, const std::string& address);

  private:
    NodeServices& services_;
};

} // namespace board
