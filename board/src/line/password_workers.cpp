#include "line/password_workers.hpp"

#include <algorithm>
#include <sched.h>
#include <thread>

namespace board {

size_t default_password_workers() {
    // The processors the process may run on (its CPU set), else those of
    // the machine.
    cpu_set_t usable;
    CPU_ZERO(&usable);
    size_t processors = sched_getaffinity(0, sizeof usable, &usable) == 0
                            ? static_cast<size_t>(CPU_COUNT(&usable))
                            : std::thread::hardware_concurrency();
    return std::clamp<size_t>(processors / 2, 2, 8);
}

} // namespace board
