#pragma once
// The socket the board listens on for callers.

#include <string>

namespace board {

class ListenSocket {
  public:
    // "ADDRESS:PORT", "[IPv6]:PORT"; port 0 takes any free port. Throws
    // BoardError when the address cannot be listened on.
    explicit ListenSocket(const std::string& address);
    ~ListenSocket();
    ListenSocket(const ListenSocket&) = delete;
    ListenSocket& operator=(const ListenSocket&) = delete;

    int fd() const { return fd_; }
    // Where it listens, the port filled in.
    const std::string& name() const { return name_; }
    // A caller's connection, non-blocking, and the caller's address; -1
    // when none waits.
    int accept(std::string& caller_address);

  private:
    int fd_ = -1;
    std::string name_;
};

} // namespace board
