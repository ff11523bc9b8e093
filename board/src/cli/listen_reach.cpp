/*
 * Compares the start of a listening address with the loopback forms of IPv4 and IPv6.
 */
#include "cli/listen_reach.hpp"

namespace board {

bool beyond_loopback(const std::string& listening_on) {
    for (const char* loopback : {"127.", "[::1]:", "[::ffff:127."}) {
        if (listening_on.starts_with(loopback)) {
            return false;
        }
    }
    return true;
}

} // namespace board
