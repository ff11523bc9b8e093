#pragma once
// Failed logins by the caller's address: each failure makes the wait before
// that address may try again twice as long, up to a limit, so that guessing
// passwords gets slow. The wait holds for the address, not the connection:
// no password from it is checked before the wait is over, on whichever line
// it comes. A good login, or a quiet hour, forgets the address.

#include <chrono>
#include <string>
#include <unordered_map>

namespace board {

class FailedLogins {
  public:
    using Clock = std::chrono::steady_clock;

    explicit FailedLogins(std::chrono::milliseconds first_delay) : first_delay_(first_delay) {}

    // Records a failure; returns how long the address waits before its next try.
    std::chrono::milliseconds failed(const std::string& address, Clock::time_point now);
    void succeeded(const std::string& address) { failures_.erase(address); }
    // The first moment a password from the address may be checked.
    Clock::time_point next_check(const std::string& address) const;

  private:
    struct Failures {
        int count = 0;
        Clock::time_point last;
        Clock::time_point next_check;
    };

    std::chrono::milliseconds first_delay_;
    std::unordered_map<std::string, Failures> failures_;
};

} // namespace board
