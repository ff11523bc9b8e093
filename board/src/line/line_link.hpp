#pragma once
// The caller's connection under a node, telnet or SSH alike: what the node
// reads and writes through it, and what it tells the node. A node's dialogue,
// login and transfers know nothing of the protocol beneath.

#include "line/socket_tally.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace board {

// Past this much said that the caller's side has not taken, a link takes no
// more and the line is dropped: a caller who sends and never reads cannot
// make the board's memory grow.
constexpr size_t link_output_limit = 1024 * 1024;

class LinkListener {
  public:
    virtual ~LinkListener() = default;
    // The caller's side is ready for the board's words. `login` names the
    // caller when the protocol itself checked who calls (SSH); else the
    // board asks for the login and password itself (telnet).
    virtual void link_opened(const std::optional<std::string>& login) = 0;
    // Bytes the caller sent, the protocol's own taken out.
    virtual void caller_sent(std::string_view bytes) = 0;
    // False while the caller's bytes have nowhere to go (a transfer program
    // has its fill): the link holds them back, as far as its protocol can.
    virtual bool takes_bytes() const { return true; }
    // The caller's window, in characters.
    virtual void window_size(int columns, int rows) = 0;
    // The name the caller's terminal gives itself (telnet's TTYPE, SSH's
    // TERM), which tells how it shows 8-bit characters.
    virtual void terminal_type(std::string_view name) = 0;
};

class LineLink {
  public:
    virtual ~LineLink() = default;

    // Starts the protocol; the listener hears from here on.
    virtual void open(LinkListener& listener) = 0;
    // The socket for the loop's poll; -1 while the link waits on nothing.
    virtual int fd() const = 0;
    virtual bool wants_to_write() const = 0;
    // The socket's events.
    virtual void readable(std::chrono::steady_clock::time_point now) = 0;
    virtual void writable() = 0;
    // The link's own clock: a login's wait, its deadline.
    virtual void pump(std::chrono::steady_clock::time_point now) = 0;
    virtual std::optional<std::chrono::steady_clock::time_point> next_timer() const = 0;
    // The ticket of the password check the link waits for, when the
    // protocol itself asks for the password (SSH); the check's answer.
    virtual std::optional<uint64_t> check_waited_for() const { return std::nullopt; }
    virtual void password_checked(bool, std::chrono::steady_clock::time_point) {}

    // Bytes for the caller's screen or the caller's transfer program.
    virtual void send(std::string_view bytes) = 0;
    // The link carries a transfer's bytes as they are, and back.
    virtual void binary(bool on) = 0;
    // Bytes said that have not gone out yet.
    virtual size_t backlog() const = 0;
    // What was queued and what went out, since the link opened: a relayed
    // byte went to the caller once `written` passed `queued` as it stood
    // right after the byte was sent.
    virtual SocketTally tally() const = 0;
    // More was said than link_output_limit lets wait: the line is to go.
    virtual bool overflowed() const = 0;

    virtual bool closed() const = 0;
    virtual void close() = 0;
};

} // namespace board
