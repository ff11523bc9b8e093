/*
 * Opens a listening TCP socket on a numeric address and takes callers from it without blocking.
 * The constructor either ends with a listening socket and its real name, or throws with nothing
 * left open. accept gives each caller's descriptor together with the host as text.
 */
#include "line/listen_socket.hpp"

#include "errors/board_error.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace board {
namespace {

// An IPv6 host is put in brackets, so that in both forms the last colon stands before the port;
// accept cuts there.
std::string address_text(const sockaddr_storage& address) {
    char host[INET6_ADDRSTRLEN] = "";
    uint16_t port = 0;
    if (address.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &a.sin6_addr, host, sizeof host);
        port = ntohs(a.sin6_port);
        return "[" + std::string(host) + "]:" + std::to_string(port);
    }
    const auto& a = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &a.sin_addr, host, sizeof host);
    port = ntohs(a.sin_port);
    return std::string(host) + ":" + std::to_string(port);
}

} // namespace

ListenSocket::ListenSocket(const std::string& address) {
    // The last colon, since an IPv6 host has colons of its own: "[HOST]:2323" gives "[HOST]" and
    // "2323", and the brackets are then taken off.
    size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon + 1 == address.size()) {
        throw BoardError("give the address to listen on as ADDRESS:PORT, not \"" + address + "\"");
    }
    std::string host = address.substr(0, colon);
    std::string port = address.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Numbers only: a host name is refused, and starting never waits for a name lookup.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    addrinfo* found = nullptr;
    if (int failed = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); failed != 0) {
        throw BoardError("cannot listen on " + address + ": " + gai_strerror(failed));
    }
    fd_ = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int yes = 1;
    // The chain stops at the first failing call, so errno is that call's.
    bool listening = fd_ >= 0 && setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
                     ::bind(fd_, found->ai_addr, found->ai_addrlen) == 0 &&
                     ::listen(fd_, SOMAXCONN) == 0;
    // Saved at once, as the clean-up calls below may change errno.
    int error = errno;
    freeaddrinfo(found);
    if (!listening) {
        // The destructor does not run when a constructor throws, so the socket is closed here.
        if (fd_ >= 0) {
            ::close(fd_);
        }
        throw BoardError("cannot listen on " + address + ": " + strerror(error));
    }
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    // Asked of the system, because port 0 lets it choose a free one.
    getsockname(fd_, reinterpret_cast<sockaddr*>(&bound), &size);
    name_ = address_text(bound);
}

ListenSocket::~ListenSocket() {
    ::close(fd_);
}

// Returns a negative value when nobody waits or the call fails, and then leaves caller_address as
// it was.
int ListenSocket::accept(std::string& caller_address) {
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    int fd =
        ::accept4(fd_, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
        // A caller's keys and the board's prompts are small: each goes at
        // once rather than waiting to be joined by the next.
        int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        std::string full = address_text(peer);
        // The caller's host without the port: failed logins count by host.
        caller_address = full.substr(0, full.rfind(':'));
    }
    return fd;
}

} // namespace board
