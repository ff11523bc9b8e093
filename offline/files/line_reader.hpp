#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace offline {

// Longest line text that a reader keeps; the rest of a longer line is skipped.
inline constexpr std::size_t kMaxLineLength = 255;

// Which byte ends a line. A file that crossed to the caller's PC may have had its CR LF line
// ends turned into bare LF on the way; one with no carriage return at all can be read with LF
// line ends instead, which changes nothing for a file that has any carriage return.
// LineFeed reads a part of a file that was found to have none.
enum class LineEnds { CarriageReturn, LineFeedWhenNoCarriageReturn, LineFeed };

// Reads the 8-bit lines of a results file or a tag file as the caller's PC reads them:
// a carriage return ends a line and a line feed right after it belongs to the line end,
// a lone line feed stays in the text, Ctrl-Z ends the file and cuts the line it stands in,
// at most kMaxLineLength characters of a line are kept and the rest of it is skipped.
// A line asked for after the end reads as empty. No character-set conversion.
//
// The lines come from a stream, or from a file's bytes already in memory; both follow the
// same rules, so a file reads the same either way.
class LineReader {
  public:
    explicit LineReader(std::istream& in);
    // The lines of bytes in memory, which must outlive the reader. failedAfter tells that the
    // read that gave them failed right after them, as a stream that fails there would.
    LineReader(std::string_view bytes, bool failedAfter, LineEnds ends = LineEnds::CarriageReturn);

    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line, cut to kMaxLineLength; empty once AtEnd(). Valid until the next read;
    // over bytes in memory it lies in those bytes and stays valid as long as they do.
    std::string_view Next() {
        // Most lines end within the bytes at hand with more bytes after them: nothing to fill,
        // copy or look ahead for.
        if (!atEnd_ && position_ < length_) {
            const char* start = chunk_ + position_;
            const auto* end =
                static_cast<const char*>(std::memchr(start, lineEnd_, length_ - position_));
            if (end != nullptr) {
                auto after = static_cast<std::size_t>(end - chunk_) + 1;
                if (lineEnd_ == kCarriageReturn && after < length_ && chunk_[after] == kLineFeed) {
                    ++after;
                }
                if (after < length_) {
                    ++lineNumber_;
                    lineCut_ = false;
                    position_ = after;
                    return {start, std::min<std::size_t>(static_cast<std::size_t>(end - start),
                                                         kMaxLineLength)};
                }
            }
        }
        return NextAcrossChunks();
    }
    std::string ReadLine() { return std::string(Next()); }
    // The same into a buffer that the caller reuses, so a long file costs no allocation a line.
    void ReadLine(std::string& line) { line.assign(Next()); }

    // True when no more text follows: the end of the stream, a Ctrl-Z, or a failed read.
    bool AtEnd() const { return atEnd_; }
    // True when the stream failed before the line last read was complete; that line reads as
    // empty and AtEnd() is true. A plain end is not a failure.
    bool Failed() const { return failed_; }
    // True when the line last read ran into the end of the file (or a Ctrl-Z) before its line
    // end: the file was cut short in that line.
    bool LineCutAtEnd() const { return lineCut_; }
    // Number of lines read so far, so the last line read has this number (from 1).
    std::size_t LineNumber() const { return lineNumber_; }

    // The line end in use: CarriageReturn or LineFeed.
    LineEnds Ends() const {
        return lineEnd_ == kLineFeed ? LineEnds::LineFeed : LineEnds::CarriageReturn;
    }
    // Over bytes in memory: those not read yet, up to the Ctrl-Z that ends the file, and whether
    // reading fails right after them.
    std::string_view Rest() const { return {chunk_ + position_, length_ - position_}; }
    bool RestFailsAfter() const { return streamFailed_; }

  private:
    static constexpr char kCarriageReturn = 0x0D;
    static constexpr char kLineFeed = 0x0A;

    std::string_view NextAcrossChunks();
    bool Fill();
    void TakeChunk(const char* start, std::size_t length);
    bool NextByte(char& byte);
    void Keep(std::string_view piece);
    void LookAhead();

    std::istream* in_ = nullptr;
    std::vector<char> buffer_;
    // The bytes not read yet up to the next fill, never past a Ctrl-Z.
    const char* chunk_ = nullptr;
    std::size_t position_ = 0;
    std::size_t length_ = 0;
    // The line being read: a piece of the chunk, or its copy once a fill would overwrite it.
    std::string_view line_;
    std::string spill_;
    bool spilled_ = false;
    std::size_t lineNumber_ = 0;
    char lineEnd_ = kCarriageReturn;
    bool lineCut_ = false;
    bool atEnd_ = false;
    bool failed_ = false;
    bool endOfFileSeen_ = false;
    bool streamFailed_ = false;
};

} // namespace offline
