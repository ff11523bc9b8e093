/*
 * Lets the system place the write at the file's current end through O_APPEND, so no separate seek
 * can be overtaken by another process.
 */
#include "base/append_file.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace keyword {

void AppendToFile(const std::string& fileName, std::string_view bytes) {
    int fd = ::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    static_cast<void>(written);
    ::close(fd);
}

} // namespace keyword
