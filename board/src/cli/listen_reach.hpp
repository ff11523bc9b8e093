#pragma once
// Whether the board listens beyond this machine: callers from the network
// then reach it, and telnet carries their passwords in clear.

#include <string>

namespace board {

// For "ADDRESS:PORT" as the listener names itself ("[::1]:2323" for IPv6).
bool beyond_loopback(const std::string& listening_on);

} // namespace board
