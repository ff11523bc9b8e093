#pragma once
// An open file read as a stream, for the readers that take one.

#include "disk/file_descriptor.hpp"

#include <array>
#include <istream>
#include <streambuf>
#include <string>

namespace board {

class FileStreamBuffer : public std::streambuf {
  public:
    FileStreamBuffer(FileDescriptor fd, std::string path)
        : fd_(std::move(fd)), path_(std::move(path)) {}

  protected:
    int_type underflow() override;

  private:
    FileDescriptor fd_;
    std::string path_; // for the message of a failed read
    std::array<char, 1 << 16> buffer_;
};

// Reads the file to its end; a failure to read throws DiskError.
class FileStream : public std::istream {
  public:
    FileStream(FileDescriptor fd, std::string path)
        : std::istream(nullptr), buffer_(std::move(fd), std::move(path)) {
        rdbuf(&buffer_);
        exceptions(std::ios::badbit);
    }

  private:
    FileStreamBuffer buffer_;
};

} // namespace board
