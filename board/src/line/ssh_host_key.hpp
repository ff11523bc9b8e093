#pragma once
// The board's SSH host key: one Ed25519 key made the first time the board
// serves SSH, kept in the board's folder as a file of the board's user alone,
// and its fingerprint, which callers check at their first call.

#include "line/ssh_key.hpp"
#include "site/board_paths.hpp"

#include <optional>
#include <string>

namespace board {

inline constexpr const char* ssh_host_key_name = "ssh_host_ed25519_key";

// The board's host key, made first when it has none. Throws BoardError.
SshKey board_host_key(const BoardPaths& paths);
// The fingerprint of the board's host key as OpenSSH shows it
// ("SHA256:..."); nothing before the key is made. Throws BoardError.
std::optional<std::string> host_key_fingerprint(const BoardPaths& paths);
std::string fingerprint_of(const ssh_key key);

} // namespace board
