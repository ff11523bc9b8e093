/*
 * Discards what waits on a socket without blocking, in at most 16 reads of 16384 bytes (256 KiB),
 * stopping early when a read brings nothing.
 */
#include "line/unread_bytes.hpp"

#include <array>
#include <cerrno>
#include <sys/socket.h>

namespace board {

void drop_unread_bytes(int socket) {
    std::array<char, 16384> dropped;
    for (int reads = 0; reads < 16; ++reads) {
        ssize_t n = ::recv(socket, dropped.data(), dropped.size(), MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
    }
}

} // namespace board
