#include "site/library_file.hpp"

#include "disk/folder.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

namespace board {
namespace {

bool lies_inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto [end, rest] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end() && rest != path.end();
}

} // namespace

std::variant<LibraryFile, LibraryFileRefusal> open_library_file(const DriveMap& drives,
                                                                const std::string& library_path,
                                                                const std::string& base_name,
                                                                int64_t record_size) {
    using Kind = LibraryFileRefusal::Kind;
    auto place = drives.place_of(library_path);
    if (!place) {
        return LibraryFileRefusal{Kind::outside, "the library path \"" + library_path +
                                                     "\" names no folder of a mapped drive"};
    }
    std::filesystem::path named = place->folder / base_name;
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(named, error);
    if (error) {
        return LibraryFileRefusal{Kind::missing, named.string() + ": " + error.message()};
    }
    std::filesystem::path drive = std::filesystem::canonical(place->drive, error);
    if (error || !lies_inside(real, drive)) {
        return LibraryFileRefusal{Kind::outside, named.string() + " is " + real.string() +
                                                     ", outside its drive's folder " +
                                                     place->drive.string()};
    }
    // The path is whole and free of links now; one put in its place since is
    // not followed, and a FIFO opens without waiting for a writer.
    int fd = ::open(real.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return LibraryFileRefusal{Kind::missing,
                                  real.string() + ": " + std::generic_category().message(errno)};
    }
    LibraryFile file{FileDescriptor(fd), real, 0};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return LibraryFileRefusal{Kind::not_regular,
                                  real.string() + " is " + kind_of(st) + ", not a regular file"};
    }
    file.size = st.st_size;
    if (file.size != record_size) {
        return LibraryFileRefusal{Kind::other_size,
                                  real.string() + " is " + std::to_string(file.size) +
                                      " bytes on disk but " + std::to_string(record_size) +
                                      " in its record"};
    }
    // Reading goes on where the file was opened, blocking as files do.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return file;
}

} // namespace board
