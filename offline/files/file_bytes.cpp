#include "files/file_bytes.hpp"

#include "files/large_block.hpp"

#include <algorithm>
#include <cstring>

namespace offline {

void FreeBlock::operator()(char* block) const {
    FreeLargeBlock(block);
}

std::size_t ReadAvailable(std::streambuf& source, char* into, std::size_t room) {
    std::streamsize available = source.in_avail();
    if (available == 0 &&
        !std::char_traits<char>::eq_int_type(source.sgetc(), std::char_traits<char>::eof())) {
        available = source.in_avail();
    }
    if (available <= 0) {
        return 0;
    }
    const auto wanted = std::min(static_cast<std::size_t>(available), room);
    return static_cast<std::size_t>(source.sgetn(into, static_cast<std::streamsize>(wanted)));
}

FileBytes ReadAllBytes(std::istream& in, std::size_t expectedSize) {
    FileBytes bytes;
    // One byte more than expected finds the end without growing.
    std::size_t capacity = std::max(expectedSize + 1, kReadSize);
    bytes.data = ByteBlock(static_cast<char*>(AllocateLargeBlock(capacity)));
    std::streambuf* source = in.rdbuf();
    if (source == nullptr) {
        return bytes;
    }
    for (;;) {
        if (bytes.size == capacity) {
            // The file grew since its size was taken.
            capacity *= 2;
            ByteBlock larger(static_cast<char*>(AllocateLargeBlock(capacity)));
            std::memcpy(larger.get(), bytes.data.get(), bytes.size);
            bytes.data = std::move(larger);
        }
        std::size_t got = 0;
        try {
            got = ReadAvailable(*source, bytes.data.get() + bytes.size,
                                std::min(kReadSize, capacity - bytes.size));
        } catch (...) {
            bytes.failed = true;
            in.setstate(std::ios::badbit);
            break;
        }
        if (got == 0) {
            break;
        }
        bytes.size += got;
    }
    return bytes;
}

} // namespace offline
