#include "base/append_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace keyword {

// One open, one write and one close, no lock: instances on other threads
// append their own lines meanwhile, each whole through O_APPEND.
void AppendToFile(const std::string& fileName, std::string_view bytes) {
    int fd = ::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    ssize_t written;
    do {
        written = ::write(fd, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    // A part of the bytes on a full disk is worse than none: the next line
    // would go on where this one broke off. It is cut back while it is still
    // the file's end, so that no other line behind it is lost.
    if (written > 0 && static_cast<size_t>(written) < bytes.size()) {
        off_t end = ::lseek(fd, 0, SEEK_CUR);
        struct stat now {};
        if (end >= written && ::fstat(fd, &now) == 0 && now.st_size == end) {
            static_cast<void>(::ftruncate(fd, end - written));
        }
    }
    ::close(fd);
}

} // namespace keyword
