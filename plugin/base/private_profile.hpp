#pragma once
// A profile file read and written through Windows' private-profile API, as
// board operators' other programs keep theirs: the API finds sections and
// keys without regard to letter case and rewrites only what it is given.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keyword {

class PrivateProfile {
  public:
    explicit PrivateProfile(const std::string& path);

    // The value of a key, at most 255 characters, or nothing when the
    // section or the key is missing.
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;

    // Sets a key, adding the section and the key when missing; the file is
    // written at Save.
    void Write(std::string_view section, std::string_view key, std::string_view value);

    // Writes the keys set into a copy of the file beside it, which replaces
    // the file only once it is whole on the disk. False when that fails.
    bool Save() const;

  private:
    struct Key {
        std::string section;
        std::string key;
        std::string value;
    };
    std::string path_;
    std::vector<Key> written_;
};

} // namespace keyword
