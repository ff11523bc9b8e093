/*
 * Decides whether what lies in a quarantine folder is one acceptable tag file and returns its
 * flags and pairs, or a refusal in words. The checks go from cheap to costly: the count of
 * entries, the name, the kind and size of the file, then its lines. The text is gone through
 * twice: every_line_read is strict but keeps nothing, and the tag reader then collects the pairs.
 */
#include "line/tag_upload.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <files/integer_text.hpp>
#include <files/line_reader.hpp>
#include <files/results_file.hpp>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace board {
namespace {

// Case is ignored, so KEYWORD.TAG passes as well. The cast to unsigned char is needed because
// tolower is undefined for negative values.
bool is_tag_file_name(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name == offline::kTagFileLeaf;
}

// The file's bytes, read without following a link; nothing when it is not a
// regular file.
std::variant<std::string, std::string> bytes_of(const std::filesystem::path& file,
                                                size_t size_limit) {
    // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps a named pipe from
    // hanging it. Kind and size are then asked of the open descriptor, so they describe the very
    // file that is read.
    int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Both alternatives are strings, so only the index tells them apart: 0 holds the bytes, 1
        // the refusal.
        return std::variant<std::string, std::string>(std::in_place_index<1>,
                                                      "it is not a plain file");
    }
    struct stat about {};
    std::string bytes;
    std::string refusal;
    if (fstat(fd, &about) != 0 || !S_ISREG(about.st_mode)) {
        refusal = "it is not a plain file";
    } else if (static_cast<uintmax_t>(about.st_size) > size_limit) {
        refusal = "it is larger than " + std::to_string(size_limit) + " bytes";
    } else {
        bytes.resize(static_cast<size_t>(about.st_size));
        size_t got = 0;
        while (got < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            // An interrupted read is tried again. A read of 0 means the file shrank after its size
            // was taken, and it is refused rather than padded with zeros.
            if (n <= 0 && !(n < 0 && errno == EINTR)) {
                refusal = "it could not be read";
                break;
            }
            got += n > 0 ? static_cast<size_t>(n) : 0;
        }
    }
    ::close(fd);
    if (!refusal.empty()) {
        return std::variant<std::string, std::string>(std::in_place_index<1>, refusal);
    }
    return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(bytes));
}

// Every line is a comment line of the heading, the flags, or a pair's id
// (0 or more) and status (16 bits); nothing is left over.
bool every_line_read(std::string_view bytes) {
    offline::LineReader lines(bytes, false, offline::LineEnds::LineFeedWhenNoCarriageReturn);
    for (int i = 0; i < 2; ++i) {
        if (lines.AtEnd() || !lines.Next().starts_with("##")) {
            return false;
        }
    }
    if (lines.AtEnd() || !offline::ParseInteger(lines.Next()).Valid()) {
        return false;
    }
    while (!lines.AtEnd()) {
        offline::IntegerResult id = offline::ParseInteger(lines.Next());
        if (lines.AtEnd() && !id.Valid()) {
            // A last empty line after the last line end.
            return lines.LineCutAtEnd() == false;
        }
        // An id needs a status line after it. With two ## lines, then 0, 12 and 3, the file holds
        // one pair, id 12 with status 3; without the last line the id stands alone and the file is
        // refused.
        if (!id.Valid() || id.Value() < 0 || lines.AtEnd()) {
            return false;
        }
        offline::IntegerResult status = offline::ParseInteger(lines.Next());
        if (!status.Valid() || status.Value() < INT16_MIN || status.Value() > INT16_MAX) {
            return false;
        }
    }
    return !lines.Failed();
}

} // namespace

std::variant<CheckedTagFile, std::string> check_tag_upload(const std::filesystem::path& quarantine,
                                                           size_t size_limit) {
    std::vector<std::filesystem::path> arrived;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(quarantine, error)) {
        arrived.push_back(entry.path());
    }
    // A folder that cannot be listed gets the same answer as an empty one.
    if (error || arrived.empty()) {
        return "no file arrived";
    }
    if (arrived.size() > 1) {
        return "more than one file arrived; send only keyword.tag";
    }
    // Subfolders and links count as arrivals too; one that bears the right name is turned down by
    // bytes_of.
    std::string name = arrived.front().filename().string();
    if (!is_tag_file_name(name)) {
        return "a tag file is named keyword.tag";
    }
    auto bytes = bytes_of(arrived.front(), size_limit);
    if (bytes.index() == 1) {
        return std::get<1>(bytes);
    }
    const std::string& text = std::get<0>(bytes);
    if (!every_line_read(text)) {
        return "it is not a tag file: every line must be part of its heading or of a tagged file";
    }
    // Takes the same line-end settings as every_line_read, so that both split the text into the
    // same lines.
    offline::TagFileReader reader(text, false, offline::LineEnds::LineFeedWhenNoCarriageReturn);
    CheckedTagFile checked;
    checked.flags = reader.Flags().value_or(0);
    offline::TagPair pair;
    while (reader.Next(pair)) {
        checked.pairs.push_back(pair);
    }
    return checked;
}

} // namespace board
