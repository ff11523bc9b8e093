/*
 * Reads and writes a tag file: two comment lines, a flags line, then two lines for each pair, the
 * id and the status. TagFileReader takes the first three lines in its constructor and gives one
 * pair for each Next. SaveTagFile builds the whole content in memory through WriteTagFile, writes
 * it to a new file beside the old one and renames that over it, so a failure before the rename
 * leaves the old file as it was.
 */
#include "files/tag_file.hpp"

#include "files/integer_text.hpp"
#include "files/io_error.hpp"
#include "files/native_file.hpp"

#include <cerrno>
#include <sstream>
#include <system_error>

namespace offline {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Beside the tag file, so that replacing it is a rename within one folder.
constexpr std::string_view kNewFileSuffix = ".new";

void WriteLine(std::ostream& out, std::string_view text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.write(kLineEnd.data(), static_cast<std::streamsize>(kLineEnd.size()));
}

std::string CreateErrorText(int errorNumber) {
    // Creating a file fails with "no such entry" only when its folder is missing.
    return errorNumber == ENOENT ? std::string("Path not found") : IoErrorText(errorNumber);
}

void SyncFolderOf(const std::filesystem::path& path) {
    // A bare file name has an empty parent path, so the current folder is named instead.
    native::SyncFolder(path.has_parent_path() ? path.parent_path() : ".");
}

} // namespace

TagFileReader::TagFileReader(std::istream& in) : lines_(in) {
    ReadHeading();
}

TagFileReader::TagFileReader(std::string_view bytes, bool failedAfter, LineEnds ends)
    : lines_(bytes, failedAfter, ends) {
    ReadHeading();
}

void TagFileReader::ReadHeading() {
    lines_.Next();
    lines_.Next();
    std::int32_t flags = 0;
    // A flags line that is no integer leaves flags_ at its initial value and does not stop the
    // reading.
    if (IntegerValue(lines_.Next(), flags)) {
        flags_ = flags;
    }
}

bool TagFileReader::Next(TagPair& pair) {
    while (!lines_.AtEnd()) {
        // Starting at -1 means that an id line from which no value is taken fails the test for id
        // >= 0 below and its pair is skipped.
        std::int32_t id = -1;
        IntegerValue(lines_.Next(), id);
        // An id on the last line has no status line. Its pair goes out with status_ as the pair
        // before left it, and the empty statusLine_ marks the case.
        if (lines_.AtEnd()) {
            statusLine_.reset();
        } else {
            statusLine_ = lines_.Next();
            std::int32_t status = -1;
            IntegerValue(*statusLine_, status);
            // Keeps the low 16 bits as a signed number: 65535 becomes -1 and 70000 becomes 4464.
            status_ = static_cast<std::int16_t>(static_cast<std::uint16_t>(status & 0xFFFF));
        }
        // Tested after both lines, so that a pair read only in part is not given out.
        if (lines_.Failed()) {
            return false;
        }
        if (id >= 0) {
            pair = TagPair{id, status_};
            return true;
        }
    }
    return false;
}

TagFile ReadTagFile(std::istream& in) {
    TagFileReader reader(in);
    TagFile file;
    file.flags = reader.Flags();
    TagPair pair;
    while (reader.Next(pair)) {
        file.pairs.push_back(pair);
    }
    file.failed = reader.Failed();
    return file;
}

void WriteTagFile(std::ostream& out, std::int32_t flags, std::span<const TagPair> pairs) {
    WriteLine(out, kTagFileComment1);
    WriteLine(out, kTagFileComment2);
    WriteLine(out, IntegerText(flags));
    for (const TagPair& pair : pairs) {
        WriteLine(out, IntegerText(pair.id));
        WriteLine(out, IntegerText(pair.status));
    }
}

std::optional<std::string> SaveTagFile(const std::filesystem::path& path, std::int32_t flags,
                                       std::span<const TagPair> pairs) {
    // A tag file the caller made read-only is refused, as creating it anew would be.
    std::error_code ignored;
    const bool replacing = std::filesystem::exists(path, ignored);
    if (replacing && !native::MayWrite(path)) {
        return IoErrorText(errno);
    }
    std::ostringstream content;
    WriteTagFile(content, flags, pairs);
    const std::string bytes = content.str();

    std::filesystem::path newFile = path;
    newFile += kNewFileSuffix;
    const int fd = native::OpenNew(newFile);
    if (fd < 0) {
        return CreateErrorText(errno);
    }
    // The new file is on the medium before it takes the old one's name, so that
    // a power cut or a removed disk leaves one whole tag file or the other.
    std::size_t written = 0;
    int errorNumber = 0;
    while (written < bytes.size() && errorNumber == 0) {
        const std::ptrdiff_t n = native::Write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            // An interrupted write took no bytes and is no error: errorNumber stays 0 and the loop
            // offers the same bytes again.
            errorNumber = errno == EINTR ? 0 : errno;
        } else {
            written += static_cast<std::size_t>(n);
        }
    }
    if (errorNumber == 0 && native::Sync(fd) != 0) {
        errorNumber = errno;
    }
    // Runs after a failed write too, so the descriptor is not leaked; the earlier error is the one
    // reported.
    if (native::Close(fd) != 0 && errorNumber == 0) {
        errorNumber = errno;
    }
    if (errorNumber == 0 && replacing) {
        // The rename brings the new file's rights along, so the old file's are copied first. A
        // failure here does not stop the save.
        std::filesystem::permissions(newFile, std::filesystem::status(path, ignored).permissions(),
                                     ignored);
    }
    std::error_code renamed;
    if (errorNumber == 0) {
        std::filesystem::rename(newFile, path, renamed);
        errorNumber = renamed.value();
    }
    if (errorNumber != 0) {
        std::filesystem::remove(newFile, ignored);
        return IoErrorText(errorNumber);
    }
    SyncFolderOf(path);
    return std::nullopt;
}

} // namespace offline
