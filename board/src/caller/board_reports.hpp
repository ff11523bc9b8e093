#pragma once
// What the board has to tell a caller, as data; the dialogue puts it in words.

#include <cstdint>
#include <filesystem>
#include <string>

namespace board {

// A file's details as the plug-in reported them.
struct FileDetails {
    int32_t file_id = 0;
    std::string file_name, title, uploaded, price_text, file_date, file_time;
    std::string description;
    int32_t size = 0;
    int32_t dl_count = 0;
    bool free = false;
};

// How a file the plug-in took for download was handed to the caller.
struct DownloadOutcome {
    enum class Kind {
        sent,
        copy_failed,   // the copy broke off; nothing was charged
        missing,       // not in its library's folder; nothing was charged
        unknown_file,  // the board has no such file
        not_delivered, // the transfer over the line broke off; nothing was charged
    };

    Kind kind = Kind::unknown_file;
    int32_t file_id = 0;
    std::string file_name; // its base name, or its name as the board holds it
    int32_t size = 0;
    std::filesystem::path target; // sent: where the copy is, empty over the line
    std::string error;            // copy_failed, not_delivered: why

    bool copied() const { return kind == Kind::sent; }
};

} // namespace board
