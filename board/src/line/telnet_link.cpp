#include "line/telnet_link.hpp"

#include "line/unread_bytes.hpp"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace board {

TelnetLink::TelnetLink(int socket) : socket_(socket), channel_(*this) {}

TelnetLink::~TelnetLink() {
    close();
}

void TelnetLink::open(LinkListener& listener) {
    listener_ = &listener;
    channel_.open();
    listener_->link_opened(std::nullopt);
}

void TelnetLink::readable(std::chrono::steady_clock::time_point) {
    char buffer[65536];
    ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        close();
        return;
    }
    if (n < 0) {
        return;
    }
    channel_.received({buffer, static_cast<size_t>(n)});
    if (channel_.broken()) {
        close();
    }
}

// Telnet's own answers count with the board's words: a caller who sends
// commands and never reads is held to the same bound.
void TelnetLink::to_socket(std::string_view bytes) {
    if (outgoing_.size() + bytes.size() > link_output_limit) {
        overflowed_ = true;
        return;
    }
    outgoing_.append(bytes);
    tally_.queued += bytes.size();
}

void TelnetLink::writable() {
    while (!outgoing_.empty() && socket_ >= 0) {
        ssize_t n = ::send(socket_, outgoing_.data(), outgoing_.size(), MSG_NOSIGNAL);
        if (n > 0) {
            outgoing_.erase(0, static_cast<size_t>(n));
            tally_.written += static_cast<uint64_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n < 0 && errno != EAGAIN) {
                close();
            }
            return;
        }
    }
    // All out: a line at the menu keeps no room for what it said last.
    outgoing_ = std::string();
}

void TelnetLink::close() {
    if (socket_ >= 0) {
        drop_unread_bytes(socket_);
        ::close(socket_);
        socket_ = -1;
    }
}

} // namespace board
