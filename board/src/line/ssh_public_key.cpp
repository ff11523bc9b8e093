/*
 * Turns key lines and stored rows into libssh keys. Both reading a line and taking a fingerprint
 * go through usable_key, whose null they turn into a BoardError.
 */
#include "line/ssh_public_key.hpp"

#include "errors/board_error.hpp"
#include "line/ssh_host_key.hpp"

#include <sstream>

namespace board {

CallerKeyRow read_public_key_line(const std::string& line) {
    std::istringstream words(line);
    CallerKeyRow key;
    words >> key.type >> key.text;
    std::getline(words >> std::ws, key.comment);
    // A line "TYPE BASE64 my pc \r" leaves the comment "my pc".
    while (!key.comment.empty() && (key.comment.back() == '\r' || key.comment.back() == ' ')) {
        key.comment.pop_back();
    }
    SshKey usable = usable_key(key);
    const char* type = usable ? ssh_key_type_to_char(ssh_key_type(usable.get())) : nullptr;
    // The type must be spelled as libssh itself names the key, so another name it also accepts is
    // refused.
    if (type == nullptr || key.type != type) {
        throw BoardError("not an OpenSSH public key line (\"TYPE BASE64 [COMMENT]\", as in a "
                         ".pub file)");
    }
    return key;
}

SshKey usable_key(const CallerKeyRow& key) {
    enum ssh_keytypes_e type = ssh_key_type_from_name(key.type.c_str());
    if (type == SSH_KEYTYPE_UNKNOWN) {
        return nullptr;
    }
    ssh_key made = nullptr;
    if (ssh_pki_import_pubkey_base64(key.text.c_str(), type, &made) != SSH_OK) {
        return nullptr;
    }
    // From here the SshKey owns the imported key and frees it.
    return SshKey(made);
}

std::string fingerprint_of(const CallerKeyRow& key) {
    SshKey usable = usable_key(key);
    if (!usable) {
        throw BoardError("a stored SSH key of type " + key.type + " is no longer usable");
    }
    return fingerprint_of(usable.get());
}

} // namespace board
