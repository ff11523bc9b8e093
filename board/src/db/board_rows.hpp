#pragma once
// The board's table rows as the board keeps them.

#include <cstdint>
#include <string>
#include <string_view>

namespace board {

struct ConferenceRow {
    int32_t id = 0;
    std::string name;
    std::string access_flag;
};

struct LibraryRow {
    int32_t id = 0;
    int32_t conf_id = 0;
    std::string description;
    std::string path; // a DOS path; its first character is the drive letter
    std::string dl_flag;
};

// A file's record. A row owns its texts; a view, as read, borrows them from
// wherever they lie.
template <typename Text> struct FileFields {
    int32_t id = 0;
    int32_t lib_id = 0;
    int32_t dl_count = 0;
    int32_t file_date = 0;
    int32_t ul_date = 0;
    int32_t size = 0;
    bool free = false;
    int32_t price = 0;
    Text name; // a base name, or a DOS path
    Text title;
    Text description;

    bool operator==(const FileFields&) const = default;
};

using FileRow = FileFields<std::string>;
using FileView = FileFields<std::string_view>;

inline FileRow row_of(const FileView& f) {
    return {f.id,
            f.lib_id,
            f.dl_count,
            f.file_date,
            f.ul_date,
            f.size,
            f.free,
            f.price,
            std::string(f.name),
            std::string(f.title),
            std::string(f.description)};
}

struct BoardSettings {
    std::string system_name;
    std::string dl_flag;
};

} // namespace board
