/*
 * Loads the board's SSH host key from its root folder, makes and saves one when there is none, and
 * computes SHA-256 fingerprints. board_host_key tries read_host_key first and falls back to
 * make_host_key, while host_key_fingerprint only reads and never creates a key.
 */
#include "line/ssh_host_key.hpp"

#include "disk/folder.hpp"
#include "disk/new_file.hpp"
#include "errors/board_error.hpp"

namespace board {
namespace {

// Nothing means the file does not exist. A file that is there but cannot be read throws instead,
// so board_host_key does not replace it with a new key whose fingerprint callers would not
// recognise.
std::optional<SshKey> read_host_key(const BoardPaths& paths) {
    if (!Folder::open(paths.root).entry(ssh_host_key_name)) {
        return std::nullopt;
    }
    ssh_key key = nullptr;
    std::string path = (paths.root / ssh_host_key_name).string();
    if (ssh_pki_import_privkey_file(path.c_str(), nullptr, nullptr, nullptr, &key) != SSH_OK) {
        throw BoardError("cannot read the board's SSH host key " + path);
    }
    return SshKey(key);
}

SshKey make_host_key(const BoardPaths& paths) {
    ssh_key made = nullptr;
    if (ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &made) != SSH_OK) {
        throw BoardError("cannot make an SSH host key for the board");
    }
    SshKey key(made);
    char* text = nullptr;
    // Exported without a passphrase, which is how read_host_key opens it.
    if (ssh_pki_export_privkey_base64(key.get(), nullptr, nullptr, nullptr, &text) != SSH_OK) {
        throw BoardError("cannot write the board's new SSH host key");
    }
    std::unique_ptr<char, decltype(&ssh_string_free_char)> owned(text, ssh_string_free_char);
    // Saved before it is returned: if the write throws, no key is served that the next start could
    // not load.
    write_whole_file(Folder::open(paths.root), ssh_host_key_name, owned.get());
    return key;
}

} // namespace

SshKey board_host_key(const BoardPaths& paths) {
    if (auto key = read_host_key(paths)) {
        // key is the optional, not the SshKey, so its content has to be moved out explicitly.
        return std::move(*key);
    }
    return make_host_key(paths);
}

std::optional<std::string> host_key_fingerprint(const BoardPaths& paths) {
    auto key = read_host_key(paths);
    if (!key) {
        return std::nullopt;
    }
    return fingerprint_of(key->get());
}

std::string fingerprint_of(const ssh_key key) {
    unsigned char* hash = nullptr;
    size_t length = 0;
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) != 0) {
        throw BoardError("cannot take the fingerprint of an SSH key");
    }
    char* shown = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
    // Freed before the result is tested, so the hash is released on the failing path too.
    ssh_clean_pubkey_hash(&hash);
    if (shown == nullptr) {
        throw BoardError("cannot take the fingerprint of an SSH key");
    }
    std::string fingerprint(shown);
    ssh_string_free_char(shown);
    return fingerprint;
}

} // namespace board
