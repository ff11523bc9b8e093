#pragma once
// A caller at the menu who types a key every 10 ms, a letter then a rub-out,
// and times each key's echo: how long another caller's work holds a line.

#include "line_caller.hpp"

#include <atomic>
#include <vector>

namespace board::bench {

// The echo times in seconds, until told to stop; throws when a key is not
// echoed within 10 seconds.
std::vector<double> echo_times(LineCaller& caller, const std::atomic<bool>& stop);

// The 99th percentile of the times, 0 for none.
double p99_of(std::vector<double> times);

} // namespace board::bench
