#pragma once
// Requests that carry nothing but their code.

#include <cstdint>

#include "host/host_handle.hpp"

namespace keyword {

void SendCodeOnly(THostHandle h, uint8_t code);

} // namespace keyword
