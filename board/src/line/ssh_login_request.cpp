#include "line/ssh_login_request.hpp"

// libssh marks these readers old in favour of its callbacks for logins,
// which hand over the same; the board takes the requests themselves so that
// a password's answer can wait for its check.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace board {

std::string user_in(ssh_message request) {
    const char* user = ssh_message_auth_user(request);
    return user != nullptr ? user : "";
}

std::string_view password_in(ssh_message request) {
    const char* password = ssh_message_auth_password(request);
    return password != nullptr ? password : "";
}

ssh_key key_in(ssh_message request) {
    return ssh_message_auth_pubkey(request);
}

ssh_publickey_state_e key_state_in(ssh_message request) {
    return ssh_message_auth_publickey_state(request);
}

} // namespace board
