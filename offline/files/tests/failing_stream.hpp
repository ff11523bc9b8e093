#pragma once

#include <algorithm>
#include <cstddef>
#include <istream>
#include <stdexcept>
#include <streambuf>
#include <string>

// A stream over a text that fails after a number of bytes, as a removed disk does.
class FailingBuffer : public std::streambuf {
  public:
    FailingBuffer(std::string text, std::size_t failAfter)
        : text_(std::move(text)), failAfter_(failAfter) {}

  protected:
    // Serves everything up to the failing byte at once, then throws as a file buffer does.
    int_type underflow() override {
        if (served_ >= failAfter_) {
            throw std::runtime_error("read failed");
        }
        if (served_ >= text_.size()) {
            return traits_type::eof();
        }
        const std::size_t end = std::min(failAfter_, text_.size());
        char* start = text_.data() + served_;
        setg(start, start, text_.data() + end);
        served_ = end;
        return traits_type::to_int_type(*start);
    }

  private:
    std::string text_;
    std::size_t failAfter_;
    std::size_t served_ = 0;
};

class FailingStream : public std::istream {
  public:
    FailingStream(std::string text, std::size_t failAfter)
        : std::istream(nullptr), buffer_(std::move(text), failAfter) {
        rdbuf(&buffer_);
    }

  private:
    FailingBuffer buffer_;
};
