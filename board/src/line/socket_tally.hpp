#pragma once
// How far a link's bytes have got, in what the link writes (telnet's
// escaping counted): those it queued for the caller, and those the socket
// took from the queue (for SSH: those libssh took for the channel, at most
// a chunk beyond what its socket took). A transfer knows by it when what it
// relayed has gone out.

#include <cstdint>

namespace board {

struct SocketTally {
    uint64_t queued = 0;
    uint64_t written = 0;
};

} // namespace board
