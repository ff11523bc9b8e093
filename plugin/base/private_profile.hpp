#pragma once
// A profile file read and written through Windows' private-profile API, as
// board operators' other programs keep theirs: the API finds sections and
// keys without regard to letter case and rewrites only what it is given.

#include <optional>
#include <string>
#include <string_view>

namespace keyword {

class PrivateProfile {
  public:
    explicit PrivateProfile(const std::string& path);

    // The value of a key, at most 255 characters, or nothing when the
    // section or the key is missing.
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;

    // Writes a key into the file at once, adding the section and the key
    // when missing.
    void Write(std::string_view section, std::string_view key, std::string_view value);

    // False when a write failed.
    bool Save() const { return !failed_; }

  private:
    std::string path_;
    bool failed_ = false;
};

} // namespace keyword
