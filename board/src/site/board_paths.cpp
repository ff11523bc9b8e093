/*
 * Works out a board's paths from its root and takes DOS paths and names apart. Parts of DOS paths
 * pass one check before they are used as names on disk, and a path with a single bad part is
 * refused whole.
 */
#include "site/board_paths.hpp"

#include <algorithm>
#include <cctype>

namespace board {
namespace {

bool is_plain_part(const std::string& part) {
    // The length 2 is given because "/\0" read as a plain C string would end before the NUL.
    return !part.empty() && part != "." && part != ".." &&
           part.find_first_of("/\0", 0, 2) == std::string::npos;
}

} // namespace

// The other paths are built from root, which must stay the first member declared, since members
// are initialised in that order. A relative root is fixed against the current folder here.
BoardPaths::BoardPaths(std::filesystem::path root_folder)
    : root(std::filesystem::absolute(root_folder)), database(root / "board.db"),
      settings(root / "Velmora.ini"), activity_log(root / "activity.log"), drives(root / "drives"),
      callers(root / "callers"), sessions(root / "sessions") {}

std::filesystem::path BoardPaths::resolve(const std::string& stored) const {
    std::filesystem::path path(stored);
    return path.is_absolute() ? path : root / path;
}

std::optional<std::filesystem::path> BoardPaths::on_disk(const std::string& dos_path) const {
    auto place = dos_folder(dos_path);
    if (!place) {
        return std::nullopt;
    }
    std::filesystem::path folder = drives / std::string(1, place->letter);
    return place->below.empty() ? folder : folder / place->below;
}

std::optional<DosFolder> dos_folder(const std::string& dos_path) {
    if (dos_path.size() < 2 || dos_path[1] != ':' ||
        !std::isalpha(static_cast<unsigned char>(dos_path[0]))) {
        return std::nullopt;
    }
    DosFolder place{static_cast<char>(std::toupper(static_cast<unsigned char>(dos_path[0]))), {}};
    size_t pos = 2;
    // Empty parts are skipped, so "c:\FILES\\UTIL" gives letter C and FILES/UTIL, and "C:" alone
    // gives no folders below. After the last part pos is one past the size, which ends the loop.
    while (pos <= dos_path.size()) {
        size_t end = dos_path.find('\\', pos);
        if (end == std::string::npos) {
            end = dos_path.size();
        }
        std::string part = dos_path.substr(pos, end - pos);
        if (!part.empty()) {
            if (!is_plain_part(part)) {
                return std::nullopt;
            }
            place.below /= part;
        }
        pos = end + 1;
    }
    return place;
}

std::optional<std::string> dos_base_name(const std::string& name) {
    // "C:\UTIL\A.ZIP" gives "A.ZIP"; a name ending in a backslash or colon leaves an empty part
    // and is refused.
    size_t cut = name.find_last_of("\\:");
    std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
    if (!is_plain_part(base)) {
        return std::nullopt;
    }
    return base;
}

bool is_valid_login(const std::string& login) {
    return !login.empty() && login.size() <= 20 &&
           std::all_of(login.begin(), login.end(), [](char c) {
               // The cast matters where char is signed: isalnum is undefined for negative values
               // other than EOF.
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
           });
}

} // namespace board
