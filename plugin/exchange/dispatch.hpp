#pragma once
// The three ways the host drives an instance, each handed to the flow that
// owns the instance's state or the command's code.

#include "base/host_handle.hpp"

#include <cstdint>

namespace keyword {

// PLUGPROCESS: runs the step of the instance's state, unless it waits.
int16_t ProcessStep(THostHandle h);

// PLUGCOMMAND: runs a host's command (a 178-byte record).
int16_t ExecuteCommand(THostHandle h, const void* command);

// PLUGDATA: the host's answer to the instance's last query; answer is NULL
// when nothing matched. The instance's state says what the answer is.
int16_t DeliverData(THostHandle h, const void* answer);

} // namespace keyword
