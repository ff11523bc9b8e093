#pragma once
// Failed logins by the caller's address, as the line counts it (an IPv6
// caller by the /64: line/caller_network.hpp): each failure makes the wait
// before that address may try again twice as long, up to a limit, so that
// guessing passwords gets slow. The wait holds for the address, not the connection:
// no password from it is checked before the wait is over, on whichever line
// it comes. A good login, or a quiet hour, forgets the address. One check at
// a time per address: while one runs, the address's next password waits for
// its answer, as it would for the check itself. However many addresses
// guess, the failures of at most so many are kept.

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace board {

class FailedLogins {
  public:
    using Clock = std::chrono::steady_clock;

    // Addresses kept at most: past them, the quietest are forgotten.
    static constexpr size_t most_addresses = 65536;

    explicit FailedLogins(std::chrono::milliseconds first_delay) : first_delay_(first_delay) {}

    // Records a failure; returns how long the address waits before its next try.
    std::chrono::milliseconds failed(const std::string& address, Clock::time_point now);
    void succeeded(const std::string& address);
    // The first moment a password from the address may be checked.
    Clock::time_point next_check(const std::string& address) const;

    // A check from the address runs under the ticket until it has ended.
    void check_started(uint64_t ticket, const std::string& address);
    bool check_running(const std::string& address) const;
    // The address whose check it was.
    std::string check_ended(uint64_t ticket);
    // The addresses whose failures are kept.
    size_t addresses() const { return failures_.size(); }

  private:
    struct Failures {
        int count = 0;
        Clock::time_point last;
        Clock::time_point next_check;
    };

    void forget_quietest(Clock::time_point now);

    std::chrono::milliseconds first_delay_;
    struct Check {
        std::string address; // as the line took it
        std::string counted;
    };

    std::unordered_map<std::string, Failures> failures_; // by counted address
    std::unordered_map<uint64_t, Check> running_;
};

} // namespace board
