#pragma once
// Logins that arrive at a steady rate for a while, each a caller of its own
// who logs in with the right password ("<login>-secret") and hangs up.

#include <cstdint>
#include <functional>
#include <string>

namespace board::bench {

struct Arrivals {
    int logged_in = 0;
    int logins = 0;
};

// `login_of(i)` names the i-th caller to arrive.
Arrivals arriving_logins(uint16_t port, int seconds, int per_second,
                         const std::function<std::string(int)>& login_of);

} // namespace board::bench
