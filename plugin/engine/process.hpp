#pragma once
#include <cstdint>

#include "host/host_handle.hpp"

namespace keyword {

// One step of the instance's state machine (PLUGPROCESS).
int16_t ProcessStep(THostHandle h);

} // namespace keyword
