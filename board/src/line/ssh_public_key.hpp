#pragma once
// A caller's OpenSSH public key line ("ssh-ed25519 AAAA... comment") read
// and checked, and a stored key made a key for the login's check.

#include "db/caller_keys.hpp"
#include "line/ssh_key.hpp"

#include <string>

namespace board {

// Throws BoardError for a line that holds no public key libssh can use.
CallerKeyRow read_public_key_line(const std::string& line);
// Nothing for a stored key that libssh no longer takes.
SshKey usable_key(const CallerKeyRow& key);
// "SHA256:..." as ssh-keygen -l shows it.
std::string fingerprint_of(const CallerKeyRow& key);

} // namespace board
