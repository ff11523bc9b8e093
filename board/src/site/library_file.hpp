#pragma once
// A library's file opened to be sent: it must resolve inside its drive's
// folder, links included, be a regular file, and be the size of its record.

#include "disk/file_descriptor.hpp"
#include "site/drive_map.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

namespace board {

struct LibraryFile {
    FileDescriptor fd;
    std::filesystem::path path; // where it lies, links resolved
    int64_t size = 0;
};

// Why a library's file is not sent.
struct LibraryFileRefusal {
    // unreadable: there, but the board's user may not open it.
    enum class Kind { missing, unreadable, outside, not_regular, other_size } kind;
    std::string sysop_text; // what is wrong, with the paths
};

// The file `base_name` in the folder of a library's DOS path, or why it is
// not sent, whatever its size: what an import may record.
std::variant<LibraryFile, LibraryFileRefusal> open_library_file(const DriveMap& drives,
                                                                const std::string& library_path,
                                                                const std::string& base_name);

// The same, refused unless it is the size of its record: what is sent.
std::variant<LibraryFile, LibraryFileRefusal> open_library_file(const DriveMap& drives,
                                                                const std::string& library_path,
                                                                const std::string& base_name,
                                                                int64_t record_size);

} // namespace board
