/*
 * Loads a whole file into a string, checking the size of the open file against the limit before
 * any memory is taken for it. Both entry points turn a missing file into an empty optional and
 * share read_up_to(); they differ in how they open, through a held folder that refuses links or by
 * a path that follows them.
 */
#include "disk/caller_file.hpp"

#include "disk/disk_error.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace board {
namespace {

std::string read_up_to(const OpenFile& file, const std::string& path, size_t limit) {
    if (static_cast<uint64_t>(file.size) > limit) {
        throw DiskError("it is larger than " + std::to_string(limit) + " bytes");
    }
    int fd = file.fd.get();
    std::string bytes(static_cast<size_t>(file.size), '\0');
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
        // The file shrank after its size was taken: the resize below drops the bytes never filled.
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

} // namespace

std::optional<std::string> read_caller_file(const Folder& folder, const std::string& name,
                                            size_t limit) {
    std::optional<OpenFile> file;
    try {
        file = folder.open_to_read(name);
    } catch (const DiskError& e) {
        // Only ENOENT means no file; a link (ELOOP) or an entry of another kind (number 0) goes on
        // to the caller.
        if (e.error_number() == ENOENT) {
            return std::nullopt;
        }
        throw;
    }
    return read_up_to(*file, (folder.path() / name).string(), limit);
}

std::optional<std::string> read_sysop_file(const std::filesystem::path& path, size_t limit) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it is cleared once fstat()
    // shows a regular file.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        throw_disk_error(path.string(), errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        throw_disk_error(path.string(), errno);
    }
    if (!S_ISREG(st.st_mode)) {
        throw DiskError(path.string() + " is " + kind_of(st) + ", not a regular file");
    }
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    try {
        return read_up_to(OpenFile{std::move(fd), st.st_size}, path.string(), limit);
    } catch (const DiskError& e) {
        // Number 0 is the over-limit message, which lacks the path; a failed read carries its
        // errno and names the path already.
        if (e.error_number() != 0) {
            throw;
        }
        throw DiskError(path.string() + ": " + e.what());
    }
}

} // namespace board
