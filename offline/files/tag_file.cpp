#include "files/tag_file.hpp"

#include "files/integer_text.hpp"
#include "files/io_error.hpp"

#include <cerrno>
#include <fstream>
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

} // namespace

TagFileReader::TagFileReader(std::istream& in) : lines_(in) {
    lines_.ReadLine(idLine_);
    lines_.ReadLine(idLine_);
    lines_.ReadLine(idLine_);
    const IntegerResult flags = ParseInteger(idLine_);
    if (flags.Valid()) {
        flags_ = flags.Value();
    }
}

bool TagFileReader::Next(TagPair& pair) {
    while (!lines_.AtEnd()) {
        lines_.ReadLine(idLine_);
        const std::int32_t id = ParseInteger(idLine_).ValueOr(-1);
        if (lines_.AtEnd()) {
            statusLine_.reset();
        } else {
            std::string& line = statusLine_.emplace();
            lines_.ReadLine(line);
            status_ = static_cast<std::int16_t>(
                static_cast<std::uint16_t>(ParseInteger(line).ValueOr(-1) & 0xFFFF));
        }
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
    std::filesystem::path newFile = path;
    newFile += kNewFileSuffix;
    std::error_code ignored;
    {
        errno = 0;
        std::ofstream out(newFile, std::ios::binary | std::ios::trunc);
        if (!out.is_open()) {
            return CreateErrorText(errno != 0 ? errno : EIO);
        }
        WriteTagFile(out, flags, pairs);
        out.close();
        if (out.fail()) {
            const int errorNumber = errno != 0 ? errno : EIO;
            std::filesystem::remove(newFile, ignored);
            return IoErrorText(errorNumber);
        }
    }
    std::error_code renamed;
    std::filesystem::rename(newFile, path, renamed);
    if (renamed) {
        std::filesystem::remove(newFile, ignored);
        return IoErrorText(renamed.value());
    }
    return std::nullopt;
}

} // namespace offline
