#include "files/line_reader.hpp"

#include <algorithm>
#include <cstring>

namespace offline {

namespace {
constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kLineFeed = 0x0A;
constexpr unsigned char kEndOfFile = 0x1A;
constexpr std::size_t kBufferSize = 65536;
} // namespace

LineReader::LineReader(std::istream& in) : in_(in), buffer_(kBufferSize) {
    LookAhead();
}

bool LineReader::Fill() {
    // Straight from the stream's buffer, so that every byte before a failing read is kept;
    // a file buffer reports a read error by throwing.
    std::streambuf* source = in_.rdbuf();
    position_ = 0;
    length_ = 0;
    if (streamFailed_ || source == nullptr) {
        return false;
    }
    try {
        std::streamsize available = source->in_avail();
        if (available == 0) {
            if (std::char_traits<char>::eq_int_type(source->sgetc(),
                                                    std::char_traits<char>::eof())) {
                return false;
            }
            available = source->in_avail();
        }
        if (available <= 0) {
            return false;
        }
        const auto wanted = std::min(static_cast<std::size_t>(available), buffer_.size());
        length_ = static_cast<std::size_t>(
            source->sgetn(buffer_.data(), static_cast<std::streamsize>(wanted)));
    } catch (...) {
        streamFailed_ = true;
        in_.setstate(std::ios::badbit);
    }
    return length_ > 0;
}

bool LineReader::Peek(unsigned char& byte) {
    if (position_ == length_ && !Fill()) {
        return false;
    }
    byte = static_cast<unsigned char>(buffer_[position_]);
    return true;
}

void LineReader::LookAhead() {
    // A failure found here is reported by the next read, since the line before it was whole.
    unsigned char byte = 0;
    if (Peek(byte)) {
        atEnd_ = byte == kEndOfFile;
    } else {
        atEnd_ = !streamFailed_;
    }
}

std::string LineReader::ReadLine() {
    std::string line;
    ReadLine(line);
    return line;
}

void LineReader::ReadLine(std::string& line) {
    line.clear();
    if (atEnd_) {
        return;
    }
    ++lineNumber_;
    bool ended = false;
    unsigned char byte = 0;
    while (!ended && Peek(byte)) {
        if (byte == kEndOfFile) {
            atEnd_ = true;
            return;
        }
        if (byte == kCarriageReturn) {
            ++position_;
            if (Peek(byte) && byte == kLineFeed) {
                ++position_;
            }
            ended = true;
            break;
        }
        // Copy the run up to the next line end or Ctrl-Z in one go.
        const char* start = buffer_.data() + position_;
        const std::size_t left = length_ - position_;
        const void* lineEnd = std::memchr(start, kCarriageReturn, left);
        std::size_t run = lineEnd != nullptr
                              ? static_cast<std::size_t>(static_cast<const char*>(lineEnd) - start)
                              : left;
        if (const void* endOfFile = std::memchr(start, kEndOfFile, run)) {
            run = static_cast<std::size_t>(static_cast<const char*>(endOfFile) - start);
        }
        if (line.size() < kMaxLineLength) {
            line.append(start, std::min(run, kMaxLineLength - line.size()));
        }
        position_ += run;
    }
    if (!ended && streamFailed_) {
        line.clear();
        failed_ = true;
        atEnd_ = true;
        return;
    }
    LookAhead();
}

} // namespace offline
