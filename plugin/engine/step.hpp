#pragma once
// How a PLUGPROCESS step ends: it continues, so that the next call runs the
// state it has set, or it waits for an answer or a command.

#include "base/host_handle.hpp"
#include "engine/plug_instance.hpp"

#include <cstdint>

namespace keyword {

struct StepOutcome {
    bool waits;
    int16_t result;
};

inline StepOutcome Continue(int16_t result) {
    return {false, result};
}
inline StepOutcome Wait(int16_t result) {
    return {true, result};
}

} // namespace keyword
