#pragma once
#include "base/host_handle.hpp"

#include <cstdint>

namespace keyword {

// The host's answer to the instance's last query (PLUGDATA); answer is NULL
// when nothing matched. The instance's state says what the answer is.
int16_t DeliverData(THostHandle h, const void* answer);

} // namespace keyword
