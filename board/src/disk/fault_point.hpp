#pragma once
// Named steps of the board's work at which a test stops it, the way a
// power cut or a full disk would: KWBOARD_FAULT="download-charged" kills the
// process with SIGKILL when it reaches that step, "copy:ENOSPC" makes the step
// fail with that error. Several are separated by commas. Only the board reads
// the variable; unset, every step goes on.

#include <string_view>

namespace board {

// Kills the process here when the step is named.
void fault_point(std::string_view step);

// The error a step is made to fail with, or 0.
int injected_error(std::string_view step);

} // namespace board
