#include "files/line_reader.hpp"

#include "files/file_bytes.hpp"

#include <algorithm>
#include <cstring>

namespace offline {

namespace {
constexpr char kEndOfFile = 0x1A;
} // namespace

LineReader::LineReader(std::istream& in) : in_(&in), buffer_(kReadSize) {
    LookAhead();
}

LineReader::LineReader(std::string_view bytes, bool failedAfter, LineEnds ends) {
    TakeChunk(bytes.data(), bytes.size());
    if (ends == LineEnds::LineFeed || (ends == LineEnds::LineFeedWhenNoCarriageReturn &&
                                       std::memchr(chunk_, kCarriageReturn, length_) == nullptr)) {
        lineEnd_ = kLineFeed;
    }
    // Bytes after a Ctrl-Z are never read, so a failure behind it goes unseen.
    streamFailed_ = failedAfter && !endOfFileSeen_;
    LookAhead();
}

void LineReader::TakeChunk(const char* start, std::size_t length) {
    chunk_ = start;
    position_ = 0;
    length_ = length;
    if (length == 0) {
        return;
    }
    // The file ends at its first Ctrl-Z, so a chunk never reaches past one.
    if (const void* endOfFile = std::memchr(start, kEndOfFile, length)) {
        length_ = static_cast<std::size_t>(static_cast<const char*>(endOfFile) - start);
        endOfFileSeen_ = true;
    }
}

bool LineReader::Fill() {
    if (in_ == nullptr || endOfFileSeen_ || streamFailed_) {
        return false;
    }
    // The line read so far lies in the buffer about to be overwritten.
    if (!spilled_ && !line_.empty()) {
        spill_.assign(line_);
        spilled_ = true;
    }
    std::size_t length = 0;
    if (std::streambuf* source = in_->rdbuf()) {
        try {
            length = ReadAvailable(*source, buffer_.data(), buffer_.size());
        } catch (...) {
            streamFailed_ = true;
            in_->setstate(std::ios::badbit);
        }
    }
    TakeChunk(buffer_.data(), length);
    return length_ > 0;
}

bool LineReader::NextByte(char& byte) {
    if (position_ == length_ && !Fill()) {
        return false;
    }
    byte = chunk_[position_];
    return true;
}

void LineReader::Keep(std::string_view piece) {
    // Pieces after the first come after a fill, which has spilled the line.
    const std::size_t room = kMaxLineLength - (spilled_ ? spill_.size() : 0);
    piece = {piece.data(), std::min(piece.size(), room)};
    if (spilled_) {
        spill_.append(piece);
    } else {
        line_ = piece;
    }
}

void LineReader::LookAhead() {
    // A failure found here is reported by the next read, since the line before it was whole.
    atEnd_ = position_ == length_ && !Fill() && !streamFailed_;
}

std::string_view LineReader::NextAcrossChunks() {
    line_ = {};
    spill_.clear();
    spilled_ = false;
    lineCut_ = false;
    if (atEnd_) {
        return {};
    }
    ++lineNumber_;
    bool ended = false;
    while (!ended && (position_ < length_ || Fill())) {
        const char* start = chunk_ + position_;
        const std::size_t left = length_ - position_;
        const auto* lineEnd = static_cast<const char*>(std::memchr(start, lineEnd_, left));
        const std::size_t run =
            lineEnd != nullptr ? static_cast<std::size_t>(lineEnd - start) : left;
        Keep({start, run});
        position_ += run;
        if (lineEnd != nullptr) {
            ++position_;
            ended = true;
        }
    }
    if (!ended && streamFailed_) {
        failed_ = true;
        atEnd_ = true;
        return {};
    }
    if (ended) {
        char byte = 0;
        if (lineEnd_ == kCarriageReturn && NextByte(byte) && byte == kLineFeed) {
            ++position_;
        }
        LookAhead();
    } else {
        atEnd_ = true;
        lineCut_ = true;
    }
    return spilled_ ? std::string_view(spill_) : line_;
}

} // namespace offline
