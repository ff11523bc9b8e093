#pragma once
// Requests that carry nothing but their code.

#include "base/host_handle.hpp"

#include <cstdint>

namespace keyword {

void SendCodeOnly(THostHandle h, uint8_t code);

} // namespace keyword
