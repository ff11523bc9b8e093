#pragma once
// The board's SSH socket: where callers on SSH come in, with the board's
// host key, and the check of who they are that their links share.

#include "line/listen_socket.hpp"
#include "line/ssh_link.hpp"
#include "line/ssh_logins.hpp"

#include <memory>
#include <string>

namespace board {

class SshDoor {
  public:
    // Listens at once, with the board's host key (made first when the board
    // has none). Throws BoardError.
    SshDoor(const std::string& address, NodeServices& services);
    ~SshDoor();
    SshDoor(const SshDoor&) = delete;
    SshDoor& operator=(const SshDoor&) = delete;

    int fd() const { return socket_.fd(); }
    const std::string& name() const { return socket_.name(); }
    const std::string& fingerprint() const { return fingerprint_; }
    // The link of the next caller who came in, and the caller's address;
    // nothing when none waits.
    std::unique_ptr<SshLink> accept(std::string& caller_address, SteadyTime now);

  private:
    ListenSocket socket_;
    ssh_bind bind_;
    SshLogins logins_;
    std::string fingerprint_;
};

} // namespace board
