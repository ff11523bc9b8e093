#pragma once
// One session per caller at a time across every process on a board: a lock
// file per caller under the board's "sessions/" folder, held while the
// session lives. One server on the line per board likewise: "serve.lock" in
// the board's folder, held while it serves. The system lets go of it when the process ends, however
// it ends, so a board that was killed leaves no caller locked out.

#include "disk/file_descriptor.hpp"
#include "disk/folder.hpp"
#include "site/board_paths.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace board {

class SessionLock {
  public:
    // The caller's lock; nothing when another session holds it, in this
    // process or another. Throws DiskError when the lock file cannot be made.
    static std::optional<SessionLock> take(const BoardPaths& paths, int64_t caller_id);
    // The board's server lock, the same way.
    static std::optional<SessionLock> take_serving(const BoardPaths& paths);

  private:
    static std::optional<SessionLock> take_in(const Folder& folder, const std::string& name);

    explicit SessionLock(FileDescriptor fd) : fd_(std::move(fd)) {}
    FileDescriptor fd_;
};

} // namespace board
