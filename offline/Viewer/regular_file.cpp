#include "regular_file.hpp"

#include "files/large_block.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace lorimax {

namespace {

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

FileFault OpenFault(int errorNumber) {
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
        return FileFault::Missing;
    case EACCES:
    case EPERM:
        return FileFault::AccessDenied;
    case ENXIO:
        return FileFault::NotRegular;
    default:
        return FileFault::ReadFailed;
    }
}

} // namespace

FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t limit) {
    FileRead read;
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0) {
        read.errorNumber = errno;
        read.fault = OpenFault(read.errorNumber);
        return read;
    }
    struct stat facts {};
    if (::fstat(file.Get(), &facts) != 0) {
        read.errorNumber = errno;
        read.fault = FileFault::ReadFailed;
        return read;
    }
    if (S_ISDIR(facts.st_mode)) {
        read.fault = FileFault::Folder;
        return read;
    }
    if (!S_ISREG(facts.st_mode)) {
        read.fault = FileFault::NotRegular;
        return read;
    }
    const auto size = static_cast<std::size_t>(facts.st_size);
    if (size > limit) {
        read.fault = FileFault::TooLarge;
        return read;
    }
    // The file as it was when opened: bytes added while it is read are not taken.
    try {
        read.bytes.data = offline::ByteBlock(
            static_cast<char*>(offline::AllocateLargeBlock(std::max<std::size_t>(size, 1))));
    } catch (const std::bad_alloc&) {
        read.fault = FileFault::OutOfMemory;
        return read;
    }
    while (read.bytes.size < size) {
        const ssize_t got = ::read(file.Get(), read.bytes.data.get() + read.bytes.size,
                                   std::min(offline::kReadSize, size - read.bytes.size));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            read.bytes.failed = true;
            break;
        }
        if (got == 0) {
            break;
        }
        read.bytes.size += static_cast<std::size_t>(got);
    }
    return read;
}

} // namespace lorimax
