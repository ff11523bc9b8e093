#pragma once

#include "files/line_reader.hpp"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace offline {

// First bytes of the item lines of a results file (*.KQR). Lines with any other first byte
// are skipped by readers, so a writer may use them freely.
inline constexpr unsigned char kConferenceMarker = 0x7F;
inline constexpr unsigned char kLibraryMarker = 0x80;
inline constexpr unsigned char kFileMarker = 0x82;

inline constexpr std::string_view kTagFileLeaf = "keyword.tag";

// The tag file named by a tag folder line: the folder, a backslash unless it ends with one,
// and "keyword.tag", cut to kMaxLineLength. An empty folder gives "\keyword.tag".
std::string TagFileNameFor(std::string_view tagFolder);

enum class ItemKind { Conference, Library, File };

// One item of the results, in file order. A library belongs to the conference read last,
// a file to the library read last.
struct ResultsItem {
    ItemKind kind = ItemKind::Conference;
    std::string text;        // conference or library text, or a file's title without its first byte
    std::int32_t fileId = 0; // files only

    bool operator==(const ResultsItem&) const = default;
};

// The same with its text as read: it lies in the reader's bytes when the reader reads bytes in
// memory, else it is valid until the next item.
struct ResultsItemView {
    ItemKind kind = ItemKind::Conference;
    std::string_view text;
    std::int32_t fileId = 0;
};

// What stopped a reading early.
enum class ReadFault {
    Stream,    // the file could not be read on
    BadFileId, // a file line whose rest is not an integer
    CutShort,  // the file ends in the middle of a line (travelled files only)
};

// Why reading stopped early: the run time's text and the number (from 1) of the line at fault;
// for a bad file id, the rest of the file line as read.
struct ReadError {
    std::string message;
    std::size_t line = 0;
    ReadFault fault = ReadFault::Stream;
    std::string text;

    bool operator==(const ReadError&) const = default;
};

// How a results file is read: as the board wrote it, or as it reached the caller's PC, where a
// file with no carriage return is read with LF line ends (LineEnds) and a file that ends in the
// middle of a line stops the reading there (ReadFault::CutShort).
enum class ResultsReading { AsWritten, Travelled };

// A run of the item lines of a results file in memory that reads alone as it reads within the
// whole file: it starts at a line that no file line comes right before, so at no title line.
struct ResultsPart {
    std::string_view bytes;
    bool failedAfter = false;
};

// Reads a results file item by item, so a file of a million files needs no list of them.
// The constructor reads the four heading lines (a missing line reads as empty).
class ResultsReader {
  public:
    explicit ResultsReader(std::istream& in);
    // A results file's bytes in memory, read as LineReader reads them.
    ResultsReader(std::string_view bytes, bool failedAfter,
                  ResultsReading reading = ResultsReading::AsWritten);
    // One of the parts of a file that whole split (SplitRest): its items, with no heading and
    // its lines numbered from its start.
    ResultsReader(const ResultsPart& part, const ResultsReader& whole);

    // Over bytes in memory, before any item is read: the rest of the file in at most count
    // parts of about the same size, so that the parts can be read side by side. A file that
    // has no room for a split gives fewer.
    std::vector<ResultsPart> SplitRest(std::size_t count) const;
    // Lines read so far, so that the lines of a part can be numbered within the whole file.
    std::size_t LineCount() const { return lines_.LineNumber(); }

    const std::string& SystemName() const { return systemName_; }
    const std::string& TagFolder() const { return tagFolder_; }
    std::string TagFileName() const { return TagFileNameFor(tagFolder_); }

    // The next item into item (its text buffer is reused). False at the end of the file and
    // when reading stops at a fault; Error() then tells which. Items read before stay valid.
    bool Next(ResultsItem& item);
    // The same without copying the text.
    bool Next(ResultsItemView& item);
    const std::optional<ReadError>& Error() const { return error_; }

  private:
    void ReadHeading();
    // The next line; a line cut short by the end of a travelled file stops the reading.
    std::string_view NextLine();

    LineReader lines_;
    bool travelled_ = false;
    std::string systemName_;
    std::string tagFolder_;
    std::optional<ReadError> error_;
};

// A whole results file in memory, for small files and tests.
struct ResultsFile {
    std::string systemName;
    std::string tagFolder;
    std::string tagFileName;
    std::vector<ResultsItem> items; // those read before an error too
    std::optional<ReadError> error;
};

ResultsFile ReadResultsFile(std::istream& in);

// Writes a results file for a caller from what a search reported. Every line ends with CR LF.
// Carriage returns, line feeds and Ctrl-Z are left out of every text, and each text is cut so
// that a reader gets it back whole (254 bytes after a marker or the title's lead byte, 255 else).
class ResultsWriter {
  public:
    // Writes the two heading lines, the system line and the tag folder line.
    ResultsWriter(std::ostream& out, std::string_view heading1, std::string_view heading2,
                  std::string_view systemName, std::string_view tagFolder);

    void AddConference(std::string_view text);
    void AddLibrary(std::string_view text);
    // A file line with the id and, after it, the title line (a blank, then the title).
    void AddFile(std::int32_t fileId, std::string_view title);

    // False once the stream has failed.
    bool Good() const { return out_.good(); }

  private:
    // Adds one line, its text cut to `room` bytes and kept on one line.
    void AppendLine(std::string_view lead, std::string_view text, std::size_t room);
    void Write();

    std::ostream& out_;
    std::string line_; // the lines being written, their room kept from write to write
};

} // namespace offline
