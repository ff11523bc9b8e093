/*
 * Folder's methods look names up relative to a held descriptor, so renaming or swapping the
 * folder's path meanwhile cannot redirect them. A file is opened first and its kind then read from
 * the open descriptor, so the entry checked is the entry used. make_folders() works on plain paths
 * instead, as there is no folder to hold yet.
 */
#include "disk/folder.hpp"

#include "disk/disk_error.hpp"

#include <cerrno>
#include <fcntl.h>

namespace board {

std::string kind_of(const struct stat& entry) {
    switch (entry.st_mode & S_IFMT) {
    case S_IFREG:
        return "";
    case S_IFLNK:
        return "a link";
    case S_IFDIR:
        return "a folder";
    case S_IFIFO:
        return "a FIFO";
    case S_IFSOCK:
        return "a socket";
    // Block and character devices both end here.
    default:
        return "a device";
    }
}

Folder Folder::open(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        throw_disk_error("cannot open the folder " + path.string(), errno);
    }
    return Folder(FileDescriptor(fd), path);
}

OpenFile Folder::open_to_read(const std::string& name) const {
    std::string path = (path_ / name).string();
    // O_NONBLOCK lets a FIFO open at once, to be refused by the S_ISREG test below; O_NOFOLLOW
    // makes a link fail with ELOOP.
    int fd = ::openat(this->fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        int error = errno;
        if (error == ELOOP) {
            throw DiskError("it is a link, which the board does not follow", error);
        }
        throw_disk_error(path, error);
    }
    // The descriptor gets its owner before the checks, so a throw from here on closes it.
    OpenFile file{FileDescriptor(fd), 0};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        throw_disk_error(path, errno);
    }
    if (!S_ISREG(st.st_mode)) {
        throw DiskError("it is " + kind_of(st) + ", not a regular file");
    }
    file.size = st.st_size;
    // Reading goes on where the file was opened, blocking as files do.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return file;
}

Folder Folder::inside(const std::string& name, bool make) const {
    std::filesystem::path path = path_ / name;
    // EEXIST is let through whatever stands there: the open below settles whether it is a folder.
    if (make && ::mkdirat(fd(), name.c_str(), private_folder_mode) != 0 && errno != EEXIST) {
        throw_disk_error("cannot make the folder " + path.string(), errno);
    }
    int fd = ::openat(this->fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Kept because entry() makes a system call of its own, which may overwrite errno.
        int error = errno;
        auto there = entry(name);
        if (there && !S_ISDIR(there->st_mode)) {
            std::string kind = S_ISREG(there->st_mode) ? "a file" : kind_of(*there);
            throw DiskError(
                path.string() + " is " + kind + ", not a folder; the board does not use it", error);
        }
        throw_disk_error("cannot open the folder " + path.string(), error);
    }
    return Folder(FileDescriptor(fd), path);
}

std::optional<struct stat> Folder::entry(const std::string& name) const {
    struct stat st {};
    if (::fstatat(fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::nullopt;
    }
    return st;
}

void Folder::remove(const std::string& name) const {
    // Flag 0 removes no folders: unlinkat() fails for one, and that is thrown.
    if (::unlinkat(fd(), name.c_str(), 0) != 0 && errno != ENOENT) {
        throw_disk_error("cannot remove " + (path_ / name).string(), errno);
    }
}

void make_folders(const std::filesystem::path& path) {
    std::filesystem::path made;
    // For /a/b this tries /, /a and /a/b in turn. EEXIST also comes for a file in the way: as a
    // middle part it makes the next mkdir() fail, as the last it is caught by the check below,
    // which follows links and so accepts a link to a folder.
    for (const std::filesystem::path& part : std::filesystem::absolute(path)) {
        made /= part;
        if (::mkdir(made.c_str(), private_folder_mode) != 0 && errno != EEXIST) {
            throw_disk_error("cannot make the folder " + made.string(), errno);
        }
    }
    struct stat st {};
    if (::stat(made.c_str(), &st) != 0) {
        throw_disk_error("cannot make the folder " + made.string(), errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        throw DiskError("cannot make the folder " + made.string() + ": it is " +
                        (S_ISREG(st.st_mode) ? "a file" : kind_of(st)));
    }
}

void Folder::sync() const {
    // A folder that cannot be synced is left as the system keeps it.
    ::fsync(fd());
}

} // namespace board
