#pragma once
// Hostile callers of the line's soak, each a loop on a thread of its own
// until `stop`, on raw sockets: they do not speak telnet back, as the
// programs that attack boards do not.
//   A CR flooder types CRs at the login prompt and never reads.
//   A menu flooder logs in, then types at the menu and never reads.
//   A silent socket reads, sends a telnet NOP every 5 s and never logs in.
//   A guesser tries one password a connection, hanging up after each.
// Whoever the board hangs up on calls again.

#include <atomic>
#include <cstdint>
#include <string>

namespace board {

struct LineAddress {
    std::string board;
    uint16_t port = 0;
};

struct HostileTally {
    std::atomic<uint64_t> flood_bytes{0};    // typed by the flooders
    std::atomic<uint64_t> floods_ended{0};   // flooders' lines the board hung up on
    std::atomic<uint64_t> silent_ended{0};   // silent sockets the board hung up on
    std::atomic<uint64_t> silent_longest{0}; // the longest a silent socket held a line (s)
    std::atomic<uint64_t> guesses{0};        // wrong passwords the board checked
    std::atomic<uint64_t> guess_calls{0};    // connections the guessers made
};

void flood_at_login(const LineAddress& to, const std::string& from, const std::atomic<bool>& stop,
                    HostileTally& tally);
void flood_at_menu(const LineAddress& to, const std::string& from, const std::string& login,
                   const std::atomic<bool>& stop, HostileTally& tally);
void hold_silently(const LineAddress& to, const std::string& from, const std::atomic<bool>& stop,
                   HostileTally& tally);
void guess_passwords(const LineAddress& to, const std::string& from, const std::string& login,
                     const std::atomic<bool>& stop, HostileTally& tally);

} // namespace board
