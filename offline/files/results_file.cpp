/*
 * Turns the lines of a results file into items and back. A reader over a whole file takes the four
 * heading lines in its constructor; each Next then consumes lines until it has an item, two of
 * them for a file. A fault is kept in error_, and from then on Next returns false. For bytes in
 * memory, SplitRest cuts what follows the heading into parts, each read by a reader that borrows
 * its line settings from the whole. ResultsWriter gathers lines in line_ and passes them to the
 * stream in one write per call.
 */
#include "files/results_file.hpp"

#include "files/integer_text.hpp"
#include "files/io_error.hpp"

#include <algorithm>
#include <cstring>

namespace offline {

namespace {

constexpr char kCarriageReturn = 0x0D;
constexpr char kLineFeed = 0x0A;
constexpr char kEndOfFile = 0x1A;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kTitleLead = " ";

// Ctrl-Z counts too, although it ends no line: by DOS custom it ends the text, and whatever
// follows it could be lost.
bool BreaksLine(char c) {
    return c == kCarriageReturn || c == kLineFeed || c == kEndOfFile;
}

} // namespace

std::string TagFileNameFor(std::string_view tagFolder) {
    std::string name(tagFolder);
    if (name.empty() || name.back() != '\\') {
        name += '\\';
    }
    name += kTagFileLeaf;
    if (name.size() > kMaxLineLength) {
        name.resize(kMaxLineLength);
    }
    return name;
}

ResultsReader::ResultsReader(std::istream& in) : lines_(in) {
    ReadHeading();
}

ResultsReader::ResultsReader(std::string_view bytes, bool failedAfter, ResultsReading reading)
    : lines_(bytes, failedAfter,
             reading == ResultsReading::Travelled ? LineEnds::LineFeedWhenNoCarriageReturn
                                                  : LineEnds::CarriageReturn),
      travelled_(reading == ResultsReading::Travelled) {
    ReadHeading();
}

// The line ends come from whole and are not chosen anew from the part's own bytes, so all parts
// are cut into lines alike. ReadHeading is not called, since the first line of a part is already
// an item line.
ResultsReader::ResultsReader(const ResultsPart& part, const ResultsReader& whole)
    : lines_(part.bytes, part.failedAfter, whole.lines_.Ends()), travelled_(whole.travelled_) {}

std::vector<ResultsPart> ResultsReader::SplitRest(std::size_t count) const {
    const std::string_view rest = lines_.Rest();
    const bool carriageReturns = lines_.Ends() == LineEnds::CarriageReturn;
    const char lineEnd = carriageReturns ? kCarriageReturn : kLineFeed;
    // Where the line after the one holding the byte at starts (rest.size() past the last).
    const auto nextLine = [&](std::size_t at) {
        if (at >= rest.size()) {
            return rest.size();
        }
        const auto* end =
            static_cast<const char*>(std::memchr(rest.data() + at, lineEnd, rest.size() - at));
        if (end == nullptr) {
            return rest.size();
        }
        auto next = static_cast<std::size_t>(end - rest.data()) + 1;
        // The LF of a CR LF pair belongs to the line before; left out, it would open the next line
        // and hide its marker.
        if (carriageReturns && next < rest.size() && rest[next] == kLineFeed) {
            ++next;
        }
        return next;
    };
    std::vector<ResultsPart> parts;
    std::size_t start = 0;
    // With 1000 bytes and a count of 4 the targets are 250, 500 and 750, each moved on to a line
    // start. A count of 0 or 1 skips the loop, so nothing is divided by 0, and the rest comes back
    // as one part.
    for (std::size_t part = 1; part < count && !error_; ++part) {
        // A line that follows a file line is its title, so a part starts after another line.
        std::size_t line = nextLine(std::max(start, rest.size() / count * part));
        std::size_t split = rest.size();
        while (line < rest.size()) {
            const std::size_t after = nextLine(line);
            // A line that starts with kFileMarker may be a file line or a title that happens to
            // start with that byte, which cannot be told from here, so it is passed over. After
            // any other line, even a title, no title can follow, and the split is sound.
            if (static_cast<unsigned char>(rest[line]) != kFileMarker) {
                split = after;
                break;
            }
            line = after;
        }
        // A split at the very end would leave an empty last part.
        if (split >= rest.size()) {
            break;
        }
        parts.push_back({rest.substr(start, split - start), false});
        start = split;
    }
    // Only the last part touches the end of the bytes, so it alone carries the failure that may
    // come after them.
    parts.push_back({rest.substr(start), lines_.RestFailsAfter()});
    return parts;
}

void ResultsReader::ReadHeading() {
    NextLine();
    NextLine();
    systemName_.assign(NextLine());
    tagFolder_.assign(NextLine());
    // Checked once after all four lines; a stream failure replaces a cut line that NextLine may
    // have noted.
    if (lines_.Failed()) {
        error_ = ReadError{StreamFailureText(), lines_.LineNumber(), ReadFault::Stream, {}};
    }
}

bool ResultsReader::Next(ResultsItem& item) {
    ResultsItemView view;
    if (!Next(view)) {
        return false;
    }
    item.kind = view.kind;
    item.text.assign(view.text);
    item.fileId = view.fileId;
    return true;
}

std::string_view ResultsReader::NextLine() {
    const std::string_view line = lines_.Next();
    // The cut line is still returned, so callers must look at error_ before they use it.
    if (travelled_ && lines_.LineCutAtEnd()) {
        error_ = ReadError{"line cut short", lines_.LineNumber(), ReadFault::CutShort, {}};
    }
    return line;
}

bool ResultsReader::Next(ResultsItemView& item) {
    while (!error_ && !lines_.AtEnd()) {
        const std::string_view line = NextLine();
        if (lines_.Failed() || error_) {
            break;
        }
        if (line.empty()) {
            continue;
        }
        // Where char is signed, 0x80 would read as -128 and never equal kLibraryMarker, hence the
        // cast.
        const auto marker = static_cast<unsigned char>(line.front());
        const std::string_view rest = line.substr(1);
        if (marker == kConferenceMarker || marker == kLibraryMarker) {
            item.kind = marker == kConferenceMarker ? ItemKind::Conference : ItemKind::Library;
            item.text = rest;
            item.fileId = 0;
            return true;
        }
        if (marker == kFileMarker) {
            std::int32_t id = 0;
            if (!IntegerValue(rest, id)) {
                error_ = ReadError{IntegerResult::Invalid(rest).ErrorMessage(), lines_.LineNumber(),
                                   ReadFault::BadFileId, std::string(rest)};
                return false;
            }
            // The title is taken right here, whatever its first byte, so a title starting with
            // 0x7F is not mistaken for a conference.
            const std::string_view title = NextLine();
            if (lines_.Failed() || error_) {
                break;
            }
            item.kind = ItemKind::File;
            item.fileId = id;
            // The first byte is the writer's lead blank: " Games" gives "Games". An empty title is
            // kept as it is, because substr(1) would throw on it.
            item.text = title.empty() ? title : title.substr(1);
            return true;
        }
    }
    // The loop also ends here at the plain end of the file, which sets no error. A fault already
    // noted is kept.
    if (!error_ && lines_.Failed()) {
        error_ = ReadError{StreamFailureText(), lines_.LineNumber(), ReadFault::Stream, {}};
    }
    return false;
}

ResultsFile ReadResultsFile(std::istream& in) {
    ResultsReader reader(in);
    ResultsFile file{reader.SystemName(), reader.TagFolder(), reader.TagFileName(), {}, {}};
    ResultsItem item;
    while (reader.Next(item)) {
        file.items.push_back(item);
    }
    file.error = reader.Error();
    return file;
}

ResultsWriter::ResultsWriter(std::ostream& out, std::string_view heading1,
                             std::string_view heading2, std::string_view systemName,
                             std::string_view tagFolder)
    : out_(out) {
    line_.clear();
    AppendLine({}, heading1, kMaxLineLength);
    AppendLine({}, heading2, kMaxLineLength);
    AppendLine({}, systemName, kMaxLineLength);
    AppendLine({}, tagFolder, kMaxLineLength);
    Write();
}

void ResultsWriter::AddConference(std::string_view text) {
    const char marker[] = {static_cast<char>(kConferenceMarker)};
    line_.clear();
    AppendLine({marker, 1}, text, kMaxLineLength - 1);
    Write();
}

void ResultsWriter::AddLibrary(std::string_view text) {
    const char marker[] = {static_cast<char>(kLibraryMarker)};
    line_.clear();
    AppendLine({marker, 1}, text, kMaxLineLength - 1);
    Write();
}

void ResultsWriter::AddFile(std::int32_t fileId, std::string_view title) {
    const char marker[] = {static_cast<char>(kFileMarker)};
    // Both lines of a file in one write: a search writes them for every file it finds.
    line_.clear();
    // The marker takes one byte of the line, so the text gets one less than kMaxLineLength.
    AppendLine({marker, 1}, IntegerText(fileId), kMaxLineLength - 1);
    AppendLine(kTitleLead, title, kMaxLineLength - kTitleLead.size());
    Write();
}

void ResultsWriter::AppendLine(std::string_view lead, std::string_view text, std::size_t room) {
    // Measured from after the lead and not from the start of line_, which may already hold earlier
    // lines; room therefore limits this text alone.
    const std::size_t start = line_.size() + lead.size();
    line_ += lead;
    // Most texts break no line: they go in whole, or cut, in one piece.
    auto breaking = std::find_if(text.begin(), text.end(), [](char c) { return BreaksLine(c); });
    std::string_view whole = text.substr(0, static_cast<std::size_t>(breaking - text.begin()));
    line_ += whole.substr(0, room);
    // Goes on byte by byte from the first breaking character. With room 3, "ab\r\ncd" first gives
    // "ab", then CR and LF are dropped without using room, "c" is added and the loop stops at
    // "abc".
    for (auto c = breaking; c != text.end() && line_.size() - start < room; ++c) {
        if (!BreaksLine(*c)) {
            line_ += *c;
        }
    }
    line_ += kLineEnd;
}

void ResultsWriter::Write() {
    out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
}

} // namespace offline
