#pragma once
#include <cstdint>

namespace keyword {

// The two words by which the host knows a caller's instance; handed back
// unchanged to every service that concerns that caller.
struct THostHandle {
    uint16_t h1;
    uint16_t h2;
};

} // namespace keyword
