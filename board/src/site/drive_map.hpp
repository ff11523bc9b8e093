#pragma once
// Where a library's files lie: its DOS path ("C:\FILES\UTIL") resolved
// through the board's drives, the drive letter's folder and the folders below
// it. The path itself stays as the plug-in reads it, whose CD-ROM rule looks
// at the letter.

#include "db/drive_store.hpp"
#include "site/board_paths.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace board {

class DriveMap {
  public:
    DriveMap(const BoardPaths& paths, const std::vector<DriveRow>& drives);

    // The folder a letter is mapped to; nothing for a letter not mapped.
    std::optional<std::filesystem::path> drive(char letter) const;

    struct Place {
        std::filesystem::path drive;  // the drive's folder: nothing outside it is sent
        std::filesystem::path folder; // the library's folder
    };
    // Nothing for a path dos_folder refuses or whose drive is not mapped.
    std::optional<Place> place_of(const std::string& dos_path) const;
    std::optional<std::filesystem::path> folder_of(const std::string& dos_path) const;

  private:
    std::map<char, std::filesystem::path> folders_;
};

} // namespace board
