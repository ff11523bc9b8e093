#include "site/session_lock.hpp"

#include "disk/disk_error.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>

namespace board {

std::optional<SessionLock> SessionLock::take(const BoardPaths& paths, int64_t caller_id) {
    return take_in(Folder::open(paths.root).inside(paths.sessions.filename(), true),
                   std::to_string(caller_id) + ".lock");
}

std::optional<SessionLock> SessionLock::take_serving(const BoardPaths& paths) {
    return take_in(Folder::open(paths.root), "serve.lock");
}

std::optional<SessionLock> SessionLock::take_in(const Folder& folder, const std::string& name) {
    int fd = ::openat(folder.fd(), name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                      private_file_mode);
    if (fd < 0) {
        throw_disk_error("cannot open the lock " + (folder.path() / name).string(), errno);
    }
    FileDescriptor lock(fd);
    // Each open of the file is a lock of its own, so a second line of the
    // same caller in this process is kept out as one in another process is.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return std::nullopt;
        }
        throw_disk_error("cannot take the lock " + (folder.path() / name).string(), errno);
    }
    return SessionLock(std::move(lock));
}

} // namespace board
