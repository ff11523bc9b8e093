#include "base/append_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace keyword {

// The writers take the file's lock around their write, so that a short write
// on a full disk can be cut back before anyone appends behind it. flock, not
// fcntl: its lock belongs to the open file, so that instances on two threads
// of one process keep each other out as well.
void AppendToFile(const std::string& fileName, std::string_view bytes) {
    int fd = ::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat before {};
    if (::fstat(fd, &before) == 0) {
        ssize_t written;
        do {
            written = ::write(fd, bytes.data(), bytes.size());
        } while (written < 0 && errno == EINTR);
        // A part of the bytes is worse than none: the next line would go on
        // where this one broke off.
        if (written > 0 && static_cast<size_t>(written) < bytes.size()) {
            static_cast<void>(::ftruncate(fd, before.st_size));
        }
    }
    ::close(fd); // and with it the lock
}

} // namespace keyword
