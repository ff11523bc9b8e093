/*
 * Times one key at a time, each sent only after the last one's echo, and picks the 99th percentile
 * from the sorted times.
 */
#include "menu_echo.hpp"

#include "bench_support.hpp"

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace board::bench {

std::vector<double> echo_times(LineCaller& caller, const std::atomic<bool>& stop) {
    std::vector<double> taken;
    for (bool letter = true; !stop; letter = !letter) {
        SteadyClock::time_point start = SteadyClock::now();
        // The rub-out takes back the letter, so the input never grows beyond one character.
        caller.type(letter ? "x" : "\b", "");
        if (!caller.wait_for(letter ? "x" : "\b \b", std::chrono::seconds(10))) {
            throw std::runtime_error("a key typed was not echoed");
        }
        taken.push_back(seconds_since(start));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return taken;
}

double p99_of(std::vector<double> times) {
    if (times.empty()) {
        return 0;
    }
    std::sort(times.begin(), times.end());
    // Rounds down, so the index stays inside: 200 times give index 198, one gives 0.
    return times[times.size() * 99 / 100];
}

} // namespace board::bench
