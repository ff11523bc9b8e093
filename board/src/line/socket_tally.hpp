#pragma once
// How far a connection's bytes have got: those the board queued for the
// caller, and those the socket took from the queue. A transfer knows by it
// when what it relayed has gone out.

#include <cstdint>

namespace board {

struct SocketTally {
    uint64_t queued = 0;
    uint64_t written = 0;
};

} // namespace board
