#include "base/profile_file.hpp"

#include "text/short_string.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace keyword {
namespace {

std::string_view Trim(std::string_view text) {
    const char* blanks = " \t";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    return UpperAscii(a) == UpperAscii(b);
}

// The name of a "[section]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    std::string_view t = Trim(line);
    // The length test comes first: front() needs a character, and size() - 2 would wrap around for
    // a shorter text.
    if (t.size() < 2 || t.front() != '[' || t.back() != ']') {
        return std::nullopt;
    }
    return Trim(t.substr(1, t.size() - 2));
}

// The file's bytes, or nothing when it cannot be read to its end within
// ProfileFile::kMaxBytes, or is no regular file (a FIFO would hold the
// instance until someone wrote to it).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return std::nullopt;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> file(fd >= 0 ? ::fdopen(fd, "rb") : nullptr,
                                               &std::fclose);
    if (!file) {
        if (fd >= 0) {
            ::close(fd);
        }
        return std::nullopt;
    }
    std::string content;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        if (content.size() + got > ProfileFile::kMaxBytes) {
            return std::nullopt;
        }
        content.append(buffer, got);
    }
    if (std::ferror(file.get())) {
        return std::nullopt;
    }
    return content;
}

// Writes the whole file and syncs it; false, with the file left to be
// removed, when any byte of it did not reach the disk.
bool WriteDurably(const std::filesystem::path& path, std::string_view bytes,
                  std::optional<mode_t> mode) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    bool whole = true;
    while (whole && !bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        whole = n > 0;
        if (whole) {
            bytes.remove_prefix(static_cast<size_t>(n));
        }
    }
    whole = whole && (!mode || ::fchmod(fd, *mode) == 0) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && whole;
}

// A rename is on the disk once its folder is.
void SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

ProfileFile::ProfileFile(std::filesystem::path path) : path_(std::move(path)) {
    std::error_code error;
    if (!std::filesystem::exists(path_, error)) {
        // A missing file leaves error clear; an error means that it could not be told whether the
        // file is there.
        unreadable_ = static_cast<bool>(error);
        return;
    }
    std::optional<std::string> read = ReadWholeFile(path_);
    if (!read) {
        unreadable_ = true;
        return;
    }
    const std::string& content = *read;
    size_t pos = 0;
    while (pos < content.size()) {
        size_t lf = content.find('\n', pos);
        Line line;
        if (lf == std::string::npos) {
            line.text = content.substr(pos);
            pos = content.size();
        } else {
            size_t end = lf;
            // For "a=1\r\n" at the start, lf is 4 and end becomes 3, giving the text "a=1" and the
            // end "\r\n". The test against pos keeps the look back within this line.
            if (end > pos && content[end - 1] == '\r') {
                --end;
            }
            line.text = content.substr(pos, end - pos);
            line.end = content.substr(end, lf + 1 - end);
            pos = lf + 1;
        }
        lines_.push_back(std::move(line));
    }
}

std::optional<size_t> ProfileFile::FindSection(std::string_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        auto name = SectionName(lines_[i].text);
        // The first match wins; a later section of the same name is not looked at.
        if (name && SameName(*name, section)) {
            return i;
        }
    }
    return std::nullopt;
}

// Gives the index just past the section: that of the next header, or the number of lines.
size_t ProfileFile::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && !SectionName(lines_[i].text)) {
        ++i;
    }
    return i;
}

std::optional<size_t> ProfileFile::FindKey(size_t header, std::string_view key) const {
    for (size_t i = header + 1; i < SectionEnd(header); ++i) {
        std::string_view text = lines_[i].text;
        size_t eq = text.find('=');
        if (eq != std::string_view::npos && SameName(Trim(text.substr(0, eq)), key)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ProfileFile::Read(std::string_view section, std::string_view key) const {
    auto header = FindSection(section);
    if (!header) {
        return std::nullopt;
    }
    auto line = FindKey(*header, key);
    if (!line) {
        return std::nullopt;
    }
    std::string_view text = lines_[*line].text;
    // Only the first "=" divides the line, so "a=b=c" has the value "b=c".
    return ShortString(Trim(text.substr(text.find('=') + 1)));
}

std::string ProfileFile::NewLineEnd() const {
    for (const Line& line : lines_) {
        if (!line.end.empty()) {
            return line.end;
        }
    }
    return "\r\n";
}

void ProfileFile::Write(std::string_view section, std::string_view key, std::string_view value) {
    std::string text = std::string(key) + "=" + std::string(value);
    std::string end = NewLineEnd();
    changed_ = true;
    auto header = FindSection(section);
    if (!header) {
        // Without this the new header would be joined to the last line.
        if (!lines_.empty() && lines_.back().end.empty()) {
            lines_.back().end = end;
        }
        lines_.push_back({"[" + std::string(section) + "]", end});
        lines_.push_back({text, end});
        return;
    }
    if (auto line = FindKey(*header, key)) {
        // The old line end stays, but the key takes the caller's spelling and any blanks around
        // "=" go.
        lines_[*line].text = text;
        return;
    }
    // A new key goes after the section's last line that holds anything, so
    // that the blank lines between sections stay where they were.
    size_t at = SectionEnd(*header);
    // With the header at 0, a key at 1, a blank line at 2 and the next header at 3, at goes from 3
    // to 2. It stops right below the header when the section holds only blank lines.
    while (at > *header + 1 && Trim(lines_[at - 1].text).empty()) {
        --at;
    }
    if (lines_[at - 1].end.empty()) {
        lines_[at - 1].end = end;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{text, end});
}

bool ProfileFile::Save() const {
    if (!changed_) {
        return true;
    }
    if (unreadable_) {
        return false;
    }
    std::error_code error;
    std::filesystem::path target = path_;
    if (std::filesystem::is_symlink(path_, error)) {
        target = std::filesystem::canonical(path_, error);
        if (error) {
            return false;
        }
    }
    std::filesystem::path fresh = target;
    // The temporary file is this thread's: instances of one process may be
    // made on several threads at once.
    fresh += ".new" + std::to_string(::getpid()) + "-" +
             std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    std::string content;
    for (const Line& line : lines_) {
        content += line.text;
        content += line.end;
    }
    struct stat old {};
    std::optional<mode_t> mode;
    if (::stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 0777;
    }
    // The new file takes the old one's name only once its bytes are on the
    // disk, and the name itself is put there after: a crash between them
    // leaves the old file or the new one, whole.
    if (!WriteDurably(fresh, content, mode) || ::rename(fresh.c_str(), target.c_str()) != 0) {
        ::unlink(fresh.c_str());
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}

} // namespace keyword
