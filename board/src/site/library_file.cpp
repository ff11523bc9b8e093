/*
 * Turns a library's DOS path and a file name into an open descriptor, or into a refusal that says
 * why there is none. The name is first resolved with its links followed and must land under the
 * drive's folder; the resolved path is then walked a second time, folder by folder, and the file
 * is opened from the last folder held. The form that takes a record size runs the other one and
 * then compares sizes. Failures of these steps that arrive as an error code or a DiskError become
 * a refusal with a kind and a text for the sysop.
 */
#include "site/library_file.hpp"

#include "disk/disk_error.hpp"
#include "disk/folder.hpp"

#include <algorithm>
#include <cerrno>
#include <optional>

namespace board {
namespace {

// Compares whole path elements, so /b/C does not hold /b/CD/A.ZIP, which a comparison of plain
// strings would accept. The folder does not count as inside itself: something must be left of the
// path once the folder's elements are used up. Both paths must be canonical, since ".." would be
// compared like any other name.
bool lies_inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto [end, rest] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end() && rest != path.end();
}

} // namespace

std::variant<LibraryFile, LibraryFileRefusal> open_library_file(const DriveMap& drives,
                                                                const std::string& library_path,
                                                                const std::string& base_name) {
    using Kind = LibraryFileRefusal::Kind;
    auto place = drives.place_of(library_path);
    if (!place) {
        return LibraryFileRefusal{Kind::outside, "the library path \"" + library_path +
                                                     "\" names no folder of a mapped drive"};
    }
    std::filesystem::path named = place->folder / base_name;
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(named, error);
    if (error) {
        return LibraryFileRefusal{error == std::errc::permission_denied ? Kind::unreadable
                                                                        : Kind::missing,
                                  named.string() + ": " + error.message()};
    }
    // The drive's folder may itself be reached through a link, so it is resolved as well; compared
    // unresolved, it could fail to match a file that does lie in it.
    std::filesystem::path drive = std::filesystem::canonical(place->drive, error);
    if (error || !lies_inside(real, drive)) {
        return LibraryFileRefusal{Kind::outside, named.string() + " is " + real.string() +
                                                     ", outside its drive's folder " +
                                                     place->drive.string()};
    }
    // The path is whole and free of links now. It is opened again one folder
    // at a time from its drive's folder, following no link, so that a folder swapped
    // for a link since leads nowhere outside; what stands at the end is looked
    // at as it is opened, and a FIFO opens without waiting for a writer.
    std::filesystem::path within = real.lexically_relative(drive);
    // For FILES/UTIL/A.ZIP the loop below enters FILES, then UTIL, and the leaf is A.ZIP. A file
    // right in the drive's folder has an empty parent path, so the loop enters nothing.
    std::string leaf = within.filename().string();
    std::optional<Folder> at;
    try {
        at = Folder::open(drive);
        for (const std::filesystem::path& part : within.parent_path()) {
            at = at->inside(part.string(), false);
        }
    } catch (const DiskError& e) {
        Kind kind = e.error_number() == ENOENT   ? Kind::missing
                    : e.error_number() == EACCES ? Kind::unreadable
                                                 : Kind::outside;
        return LibraryFileRefusal{kind,
                                  real.string() + " changed while it was opened: " + e.what()};
    }
    OpenFile opened;
    try {
        opened = at->open_to_read(leaf);
    } catch (const DiskError& e) {
        int number = e.error_number();
        Kind kind = number == ELOOP                       ? Kind::outside
                    : number == 0                         ? Kind::not_regular
                    : number == EACCES || number == EPERM ? Kind::unreadable
                                                          : Kind::missing;
        // A system error names the file already; the others say what stands there.
        return LibraryFileRefusal{kind, number != 0 && number != ELOOP
                                            ? std::string(e.what())
                                            : real.string() + ": " + e.what()};
    }
    return LibraryFile{std::move(opened.fd), real, opened.size};
}

std::variant<LibraryFile, LibraryFileRefusal> open_library_file(const DriveMap& drives,
                                                                const std::string& library_path,
                                                                const std::string& base_name,
                                                                int64_t record_size) {
    auto opened = open_library_file(drives, library_path, base_name);
    // A refusal from the first form passes through unchanged; only a file that did open is
    // compared with its record.
    if (auto* file = std::get_if<LibraryFile>(&opened); file && file->size != record_size) {
        return LibraryFileRefusal{LibraryFileRefusal::Kind::other_size,
                                  file->path.string() + " is " + std::to_string(file->size) +
                                      " bytes on disk but " + std::to_string(record_size) +
                                      " in its record"};
    }
    return opened;
}

} // namespace board
