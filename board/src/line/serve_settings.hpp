#pragma once
// How the board serves callers on the line.

#include "line/password_workers.hpp"
#include "line/transfer_settings.hpp"

#include <chrono>
#include <cstddef>
#include <string>

namespace board {

struct ServeSettings {
    // Any other address than the machine's own only when the sysop says so.
    // Empty: no telnet.
    std::string listen = "127.0.0.1:2323";
    // Where callers on SSH come in; empty (no SSH) unless the sysop says so.
    std::string ssh_listen;
    // Callers on line at once; one more is told that all lines are busy.
    size_t nodes = 16;
    // A caller who types nothing for this long while the board waits is
    // hung up on.
    std::chrono::seconds idle_limit{300};
    // The wait after a first failed login; it doubles with each failure
    // from the same address.
    std::chrono::milliseconds login_delay{1000};
    // A connection that has not logged in within this is hung up on,
    // whatever it sends meanwhile.
    std::chrono::seconds login_limit{60};
    // Threads that check passwords beside the loop; none: on the loop.
    size_t password_threads = default_password_workers();
    // Threads that run the calls, the plug-in's and the board's work, beside
    // the loop; none: on the loop.
    size_t board_threads = 4;
    // Connections at once from one address.
    size_t per_address = 4;
    TransferSettings transfers;
};

} // namespace board
