/*
 * Reads a whole file from a caller's folder into memory: Folder::open_to_read() decides what may
 * be opened, and this adds the size limit and the read loop.
 */
#include "disk/caller_file.hpp"

#include "disk/disk_error.hpp"

#include <cerrno>
#include <unistd.h>

namespace board {

std::optional<std::string> read_caller_file(const Folder& folder, const std::string& name,
                                            size_t limit) {
    std::string path = (folder.path() / name).string();
    std::optional<OpenFile> file;
    try {
        file = folder.open_to_read(name);
    } catch (const DiskError& e) {
        // Only a missing name is an ordinary outcome; a link (ELOOP) or an entry of another kind
        // goes on to the caller as an error.
        if (e.error_number() == ENOENT) {
            return std::nullopt;
        }
        throw;
    }
    // Checked before the buffer is made, so an oversized file costs no memory; exactly `limit`
    // bytes still pass.
    if (static_cast<uint64_t>(file->size) > limit) {
        throw DiskError("it is larger than " + std::to_string(limit) + " bytes");
    }
    int fd = file->fd.get();
    std::string bytes(static_cast<size_t>(file->size), '\0');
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
    // A file that shrank meanwhile ended the loop early: the unfilled zero bytes are cut off.
    bytes.resize(got);
    return bytes;
}

} // namespace board
