#pragma once
// A folder the board works in, held open so that every name in it is looked
// up in that folder and nowhere else: what a caller plants in a folder of
// theirs (a link, a FIFO, a device) is seen for what it is, never followed.

#include "disk/file_descriptor.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace board {

// What the board makes is the board user's alone, whatever the umask: its
// database holds the callers' password hashes, their folders their files.
inline constexpr mode_t private_file_mode = 0600;
inline constexpr mode_t private_folder_mode = 0700;

// A regular file opened to be read, and the bytes it holds.
struct OpenFile {
    FileDescriptor fd;
    int64_t size = 0;
};

class Folder {
  public:
    // A folder the board names itself: the links on its way are the sysop's.
    // Throws DiskError when it is missing or no folder.
    static Folder open(const std::filesystem::path& path);
    // A folder of this one, never through a link; made first when missing
    // and `make` is set. Throws DiskError.
    Folder inside(const std::string& name, bool make) const;

    int fd() const { return fd_.get(); }
    const std::filesystem::path& path() const { return path_; }

    // What lies at a name of this folder, a link taken as itself; nothing
    // when there is nothing.
    std::optional<struct stat> entry(const std::string& name) const;
    // A regular file of this folder, opened never through a link and without
    // waiting on a FIFO. Throws DiskError: with ENOENT when there is nothing,
    // ELOOP for a link, and no number for an entry of another kind.
    OpenFile open_to_read(const std::string& name) const;
    // Removes a name of this folder, a link taken as itself; nothing there is
    // no error. Throws DiskError.
    void remove(const std::string& name) const;
    // Makes what was written into the folder (a rename, a removal) durable.
    void sync() const;

  private:
    Folder(FileDescriptor fd, std::filesystem::path path)
        : fd_(std::move(fd)), path_(std::move(path)) {}

    FileDescriptor fd_;
    std::filesystem::path path_;
};

// Makes a folder and the folders above it that are missing, each with
// private_folder_mode; those that are there keep theirs. Throws DiskError.
void make_folders(const std::filesystem::path& path);

// What an entry that is no regular file is, for a message: "a link",
// "a folder", "a FIFO", "a device", "a socket"; "" for a regular file.
std::string kind_of(const struct stat& entry);

} // namespace board
