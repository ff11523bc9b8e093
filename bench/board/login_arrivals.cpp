/*
 * Starts one thread per login on a fixed timetable, so a slow login delays no later one, and
 * counts those that see "Connected as ".
 */
#include "login_arrivals.hpp"

#include "line_caller.hpp"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace board::bench {

Arrivals arriving_logins(uint16_t port, int seconds, int per_second,
                         const std::function<std::string(int)>& login_of) {
    std::atomic<int> logged_in = 0;
    std::vector<std::thread> logins;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < seconds * per_second; ++i) {
        // Due times count from the start, so lateness does not add up: at 50 a second, login 100
        // is due at 2000 ms.
        std::this_thread::sleep_until(start + std::chrono::milliseconds(1000 / per_second) * i);
        logins.emplace_back([&, i] {
            LineCaller caller(port);
            std::string login = login_of(i);
            if (caller.log_in(login, login + "-secret") && caller.wait_for("Connected as ")) {
                ++logged_in;
            }
        });
    }
    // The threads use this function's locals by reference.
    for (std::thread& t : logins) {
        t.join();
    }
    return {logged_in, static_cast<int>(logins.size())};
}

} // namespace board::bench
