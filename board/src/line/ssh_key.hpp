#pragma once
// libssh's keys owned as the board owns every block.

#include <libssh/libssh.h>
#include <memory>

namespace board {

struct SshKeyFree {
    void operator()(ssh_key key) const { ssh_key_free(key); }
};
using SshKey = std::unique_ptr<ssh_key_struct, SshKeyFree>;

} // namespace board
