#pragma once
// A profile file of sections and "key=value" lines, read and written the way
// board operators expect of one: section and key names compare without regard
// to letter case, and every line the plug-in does not write stays as it was.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keyword {

class ProfileFile {
  public:
    // A profile file holds a few lines: one larger than this is not read into
    // memory (where each of its lines would cost a good deal more).
    static constexpr size_t kMaxBytes = 256 * 1024;

    // Loads the file; a missing file reads as empty. A file that is there but
    // cannot be read, or is larger than kMaxBytes, reads as empty too, and is
    // never written over.
    explicit ProfileFile(std::filesystem::path path);

    // The value of a key, at most 255 characters, or nothing when the
    // section or the key is missing.
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;

    // Sets a key in memory, adding the section and the key when missing.
    void Write(std::string_view section, std::string_view key, std::string_view value);

    // Writes the file back when anything changed: a new file beside it (beside
    // the file a link leads to) with the old one's permissions, which replaces
    // it only once it is whole on the disk; the folder is synced after. False
    // when that fails or the file was unreadable.
    bool Save() const;

  private:
    struct Line {
        std::string text; // without its line end
        std::string end;  // "\r\n", "\n" or "" for a last line without one
    };
    std::optional<size_t> FindSection(std::string_view section) const;
    size_t SectionEnd(size_t header) const;
    std::optional<size_t> FindKey(size_t header, std::string_view key) const;
    std::string NewLineEnd() const;

    std::filesystem::path path_;
    std::vector<Line> lines_;
    bool changed_ = false;
    bool unreadable_ = false;
};

} // namespace keyword
