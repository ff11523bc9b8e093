#include "regular_file.hpp"

#include "files/large_block.hpp"
#include "files/native_file.hpp"
#include "side_by_side.hpp"

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>
#include <vector>

namespace lorimax {

namespace {

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            offline::native::Close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

  private:
    int fd_;
};

FileFault OpenFault(int errorNumber, const std::filesystem::path& path) {
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
        return FileFault::Missing;
    case EACCES:
    case EPERM: {
        // Windows opens no folder as a file: it refuses it as it refuses a file of another's.
        std::error_code unknown;
        return std::filesystem::is_directory(path, unknown) ? FileFault::Folder
                                                            : FileFault::AccessDenied;
    }
    case ENXIO:
        return FileFault::NotRegular;
    default:
        return FileFault::ReadFailed;
    }
}

// A large file is read in parts side by side: copying it and filling the fresh block's pages
// take longer than splitting its lines, and each part costs a thread no more than this.
constexpr std::size_t kPartBytes = std::size_t{16} << 20;
constexpr unsigned kMostParts = 8;

// What one part got: its bytes from the start of the part, and whether a read failed after them.
struct PartRead {
    std::size_t got = 0;
    bool failed = false;
};

PartRead ReadPart(int fd, char* into, std::size_t offset, std::size_t length) {
    PartRead part;
    while (part.got < length) {
        const std::ptrdiff_t got = offline::native::ReadAt(
            fd, into + part.got, std::min(offline::kReadSize * 16, length - part.got),
            offset + part.got);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            part.failed = got < 0;
            break;
        }
        part.got += static_cast<std::size_t>(got);
    }
    return part;
}

// Reads size bytes into the block; the bytes kept are those before the first part that came
// short, as if the file had been read from start to end.
void ReadWhole(int fd, offline::FileBytes& bytes, std::size_t size) {
    const unsigned count = PartsFor(size, kPartBytes, kMostParts);
    const std::size_t step = (size + count - 1) / count;
    std::vector<PartRead> parts(count);
    RunSideBySide(count, [&](unsigned part) {
        const std::size_t offset = std::min(size, part * step);
        parts[part] =
            ReadPart(fd, bytes.data.get() + offset, offset, std::min(step, size - offset));
    });
    for (unsigned part = 0; part < count; ++part) {
        const std::size_t offset = std::min(size, part * step);
        bytes.size = offset + parts[part].got;
        bytes.failed = parts[part].failed;
        if (parts[part].got < std::min(step, size - offset)) {
            return;
        }
    }
}

} // namespace

FileRead ReadRegularFile(const std::filesystem::path& path, std::size_t limit) {
    FileRead read;
    const Descriptor file(offline::native::OpenForReading(path));
    if (file.Get() < 0) {
        read.errorNumber = errno;
        read.fault = OpenFault(read.errorNumber, path);
        return read;
    }
    const auto facts = offline::native::FactsOf(file.Get());
    if (!facts) {
        read.errorNumber = errno;
        read.fault = FileFault::ReadFailed;
        return read;
    }
    if (facts->folder) {
        read.fault = FileFault::Folder;
        return read;
    }
    if (!facts->regular) {
        read.fault = FileFault::NotRegular;
        return read;
    }
    if (facts->size > limit) {
        read.fault = FileFault::TooLarge;
        return read;
    }
    const auto size = static_cast<std::size_t>(facts->size);
    // The file as it was when opened: bytes added while it is read are not taken.
    try {
        read.bytes.data = offline::ByteBlock(
            static_cast<char*>(offline::AllocateLargeBlock(std::max<std::size_t>(size, 1))));
    } catch (const std::bad_alloc&) {
        read.fault = FileFault::OutOfMemory;
        return read;
    }
    ReadWhole(file.Get(), read.bytes, size);
    return read;
}

} // namespace lorimax
