#include "disk/caller_file.hpp"

#include "disk/disk_error.hpp"

#include <cerrno>
#include <fcntl.h>

namespace board {

std::optional<std::string> read_caller_file(const Folder& folder, const std::string& name,
                                            size_t limit) {
    std::string path = (folder.path() / name).string();
    // Not blocking: a FIFO opens at once and is then refused for what it is.
    int fd = ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        if (error == ENOENT) {
            return std::nullopt;
        }
        if (error == ELOOP) {
            throw DiskError("it is a link, which the board does not follow", error);
        }
        throw_disk_error(path, error);
    }
    FileDescriptor file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        throw_disk_error(path, errno);
    }
    if (!S_ISREG(st.st_mode)) {
        throw DiskError("it is " + kind_of(st) + ", not a regular file");
    }
    if (static_cast<uint64_t>(st.st_size) > limit) {
        throw DiskError("it is larger than " + std::to_string(limit) + " bytes");
    }
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    // A file that grows while it is read is cut at the size it had.
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw_disk_error(path, errno);
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

} // namespace board
