#pragma once
// Where a board keeps its things, all under one folder.

#include <filesystem>
#include <optional>
#include <string>

namespace board {

struct BoardPaths {
    explicit BoardPaths(std::filesystem::path root);

    std::filesystem::path root;
    std::filesystem::path database;     // board.db
    std::filesystem::path settings;     // Velmora.ini, the plug-in's settings file
    std::filesystem::path activity_log; // activity.log, named in the settings file
    std::filesystem::path drives;       // drives/<letter>/...: the libraries' DOS drives
    std::filesystem::path callers;      // callers/<login>/: each caller's folder
    std::filesystem::path sessions;     // sessions/<caller id>.lock: who is on line

    // A folder as the database keeps it: relative to the board's folder, so
    // that a board can be moved; an absolute one (a caller's folder the sysop
    // put elsewhere) as it is.
    std::filesystem::path resolve(const std::string& stored) const;

    // The folder of a DOS path in the board's own drives/ folder
    // ("C:\FILES\UTIL" is drives/C/FILES/UTIL), where the sample board and
    // boards made before drives were mapped keep their files; libraries are
    // found through the board's drives (site/drive_map.hpp). Nothing for a
    // path that dos_folder refuses.
    std::optional<std::filesystem::path> on_disk(const std::string& dos_path) const;
};

// A library's DOS path taken apart: its drive letter, upper-cased, and the
// folders below the drive's own.
struct DosFolder {
    char letter;
    std::filesystem::path below;
};

// Nothing for a path without a drive letter or with a "." or ".." part, so
// that no board data reaches outside a drive's folder.
std::optional<DosFolder> dos_folder(const std::string& dos_path);

// The part of a DOS file name after its last backslash or colon; nothing when
// that part could not name a file of its own.
std::optional<std::string> dos_base_name(const std::string& name);

// A login may be used as a folder name: 1 to 20 letters, digits, "-" or "_".
bool is_valid_login(const std::string& login);

} // namespace board
