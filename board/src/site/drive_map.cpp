/*
 * Turns the board's drive rows into a map from letter to resolved folder and answers lookups from
 * it; folder_of asks place_of, which asks drive.
 */
#include "site/drive_map.hpp"

namespace board {

DriveMap::DriveMap(const BoardPaths& paths, const std::vector<DriveRow>& drives) {
    for (const DriveRow& d : drives) {
        // When a letter appears in two rows, the later one wins.
        folders_[d.letter] = paths.resolve(d.folder);
    }
}

std::optional<std::filesystem::path> DriveMap::drive(char letter) const {
    auto found = folders_.find(letter);
    if (found == folders_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<DriveMap::Place> DriveMap::place_of(const std::string& dos_path) const {
    auto dos = dos_folder(dos_path);
    auto root = dos ? drive(dos->letter) : std::nullopt;
    if (!root) {
        return std::nullopt;
    }
    // An empty rest means the drive's own folder; joining it would only add a trailing separator.
    return Place{*root, dos->below.empty() ? *root : *root / dos->below};
}

std::optional<std::filesystem::path> DriveMap::folder_of(const std::string& dos_path) const {
    auto place = place_of(dos_path);
    if (!place) {
        return std::nullopt;
    }
    return place->folder;
}

} // namespace board
