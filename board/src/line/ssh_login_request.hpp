#pragma once
// A caller's request to log in over SSH as libssh queued it, kept until the
// board answers it: a password's answer waits for its check on a worker,
// which libssh's callbacks for logins, answered on return, cannot wait for.

#include <libssh/server.h>
#include <memory>
#include <string>
#include <string_view>

namespace board {

struct SshMessageFree {
    void operator()(ssh_message message) const { ssh_message_free(message); }
};
// libssh wipes a request's password when it frees the request.
using SshMessage = std::unique_ptr<ssh_message_struct, SshMessageFree>;

// The login a request names.
std::string user_in(ssh_message request);
// The password of a request by password.
std::string_view password_in(ssh_message request);
// The key of a request by public key, the request's own.
ssh_key key_in(ssh_message request);
// Whether the key came signed and proved (SSH_PUBLICKEY_STATE_VALID), was
// only offered (SSH_PUBLICKEY_STATE_NONE) or signed wrongly.
ssh_publickey_state_e key_state_in(ssh_message request);

} // namespace board
