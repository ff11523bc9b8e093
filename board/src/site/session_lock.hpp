#pragma once
// One session per caller at a time across every process on a board: a lock
// file per caller under the board's "sessions/" folder, held while the
// session lives. The system lets go of it when the process ends, however it
// ends, so a board that was killed leaves no caller locked out.

#include "disk/file_descriptor.hpp"
#include "site/board_paths.hpp"

#include <cstdint>
#include <optional>

namespace board {

class SessionLock {
  public:
    // The caller's lock; nothing when another session holds it, in this
    // process or another. Throws DiskError when the lock file cannot be made.
    static std::optional<SessionLock> take(const BoardPaths& paths, int64_t caller_id);

  private:
    explicit SessionLock(FileDescriptor fd) : fd_(std::move(fd)) {}
    FileDescriptor fd_;
};

} // namespace board
