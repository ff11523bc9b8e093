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
        unknown_file,  // the board has no such file
        missing,       // not in its library's folder
        outside,       // it lies outside the board's drives
        not_regular,   // no regular file
        other_size,    // not the size of its record
        no_space,      // no room in the caller's downloads folder
        copy_failed,   // the copy broke off or could not take its name
        not_delivered, // the transfer over the line broke off
        busy,          // the board's database was locked by another program
        unrecorded,    // the board's database could not record it (a full disk)
    };

    Kind kind = Kind::unknown_file;
    int32_t file_id = 0;
    std::string file_name; // its base name, or its name as the board holds it
    int32_t size = 0;
    std::filesystem::path target; // sent: where the copy is, empty over the line
    std::string error;            // no_space, copy_failed, not_delivered, busy, unrecorded: why
    std::string sysop_note;       // what the sysop should put right, if anything

    bool copied() const { return kind == Kind::sent; }
    // The status in a tagged run of a file the plug-in passed but the board
    // did not send: tagged still when the caller's disk was full, the
    // transfer broke off or the board was busy or could not record it, so
    // that it is fetched at a later call; no longer on the system otherwise.
    int16_t tag_status() const;
};

} // namespace board
