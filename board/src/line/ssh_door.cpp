/*
 * Accepts SSH callers on the board's listening socket and turns each into an SshLink. The
 * constructor prepares one libssh bind with the host key; accept then uses that bind for every new
 * session and passes each link the same logins_, so the door must outlive its links' use of it.
 */
#include "line/ssh_door.hpp"

#include "errors/board_error.hpp"
#include "line/ssh_host_key.hpp"

#include <unistd.h>

namespace board {

SshDoor::SshDoor(const std::string& address, NodeServices& services)
    : socket_(address), bind_(ssh_bind_new()), logins_(services) {
    if (bind_ == nullptr) {
        throw BoardError("cannot start SSH for the board");
    }
    SshKey key = board_host_key(services.site.paths());
    fingerprint_ = fingerprint_of(key.get());
    // The board's own settings only, none of the machine's SSH server.
    bool machine_config = false;
    if (ssh_bind_options_set(bind_, SSH_BIND_OPTIONS_PROCESS_CONFIG, &machine_config) != SSH_OK ||
        ssh_bind_options_set(bind_, SSH_BIND_OPTIONS_IMPORT_KEY, key.get()) != SSH_OK) {
        // Freed by hand, as the destructor does not run when the constructor throws; key still
        // owns the host key here.
        ssh_bind_free(bind_);
        throw BoardError("cannot give SSH the board's host key");
    }
    // The bind owns the key from here on.
    key.release();
}

SshDoor::~SshDoor() {
    ssh_bind_free(bind_);
}

std::unique_ptr<SshLink> SshDoor::accept(std::string& caller_address, SteadyTime now) {
    int fd = socket_.accept(caller_address);
    if (fd < 0) {
        return nullptr;
    }
    ssh_session session = ssh_new();
    if (session == nullptr) {
        ::close(fd);
        return nullptr;
    }
    if (ssh_bind_accept_fd(bind_, session, fd) != SSH_OK) {
        // A failed accept may or may not have given the descriptor to the session. If it has,
        // ssh_free closes it; if not, it is closed here, so it is closed just once.
        if (ssh_get_fd(session) != fd) {
            ::close(fd);
        }
        ssh_free(session);
        return nullptr;
    }
    return std::make_unique<SshLink>(session, caller_address, logins_, now);
}

} // namespace board
