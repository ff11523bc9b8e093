#pragma once
#include "base/host_handle.hpp"

#include <cstdint>

namespace keyword {

// One step of the instance's state machine (PLUGPROCESS).
int16_t ProcessStep(THostHandle h);

} // namespace keyword
