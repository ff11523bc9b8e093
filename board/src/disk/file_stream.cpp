/*
 * Feeds an istream from a file descriptor in blocks of up to 65536 bytes, refilling when the last
 * block is used up.
 */
#include "disk/file_stream.hpp"

#include "disk/disk_error.hpp"

#include <cerrno>
#include <unistd.h>

namespace board {

FileStreamBuffer::int_type FileStreamBuffer::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    ssize_t n = 0;
    do {
        n = ::read(fd_.get(), buffer_.data(), buffer_.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        // With badbit in its exception mask, the stream rethrows this instead of swallowing it.
        throw_disk_error("cannot read " + path_, errno);
    }
    if (n == 0) {
        return traits_type::eof();
    }
    setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
    return traits_type::to_int_type(*gptr());
}

} // namespace board
