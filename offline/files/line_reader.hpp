#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace offline {

// Longest line text that a reader keeps; the rest of a longer line is skipped.
inline constexpr std::size_t kMaxLineLength = 255;

// Reads the 8-bit lines of a results file or a tag file as the caller's PC reads them:
// a carriage return ends a line and a line feed right after it belongs to the line end,
// a lone line feed stays in the text, Ctrl-Z ends the file and cuts the line it stands in,
// at most kMaxLineLength characters of a line are kept and the rest of it is skipped.
// A line asked for after the end reads as empty. No character-set conversion.
class LineReader {
  public:
    explicit LineReader(std::istream& in);

    // The next line, cut to kMaxLineLength; empty once AtEnd().
    std::string ReadLine();
    // The same into a buffer that the caller reuses, so a long file costs no allocation a line.
    void ReadLine(std::string& line);

    // True when no more text follows: the end of the stream, a Ctrl-Z, or a failed read.
    bool AtEnd() const { return atEnd_; }
    // True when the stream failed before the line last read was complete; that line reads as
    // empty and AtEnd() is true. A plain end is not a failure.
    bool Failed() const { return failed_; }
    // Number of lines read so far, so the last line read has this number (from 1).
    std::size_t LineNumber() const { return lineNumber_; }

  private:
    bool Fill();
    bool Peek(unsigned char& byte);
    void LookAhead();

    std::istream& in_;
    std::vector<char> buffer_;
    std::size_t position_ = 0;
    std::size_t length_ = 0;
    std::size_t lineNumber_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
    bool streamFailed_ = false;
};

} // namespace offline
