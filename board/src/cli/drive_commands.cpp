/*
 * Maps DOS drive letters to folders on this machine and lists the mappings. Setting a drive turns
 * the given folder into an absolute path, checks that it exists and stores it, in relative form
 * when it lies inside the board's folder. Listing turns each stored form back into a full path
 * through the board's paths.
 */
#include "cli/board_options.hpp"
#include "cli/commands.hpp"
#include "db/drive_store.hpp"
#include "errors/board_error.hpp"
#include "site/board_site.hpp"
#include "text/safe_text.hpp"

#include <cctype>
#include <iostream>

namespace board {
namespace {

struct DriveOptions {
    std::string folder;
    std::string letter;
    std::string drive_folder;
};

// A single letter is raised to upper case, so "c" gives 'C'. Text of any other length becomes
// '\0', which fails the same range test as a digit would, so one error covers both.
char letter_of(const std::string& given) {
    char letter = given.size() == 1
                      ? static_cast<char>(std::toupper(static_cast<unsigned char>(given[0])))
                      : '\0';
    if (letter < 'A' || letter > 'Z') {
        throw BoardError("a drive is one letter from A to Z, as C; not \"" + given + "\"");
    }
    return letter;
}

// Kept relative to the board's folder when it lies inside it, so that it
// moves with the board.
std::string kept_folder(const BoardPaths& paths, const std::filesystem::path& folder) {
    // With the root /srv/board, /srv/board/files gives "files" and is kept that way. /srv/other
    // gives "../other" and stays absolute, as does the root itself, which gives ".". The
    // comparison works on the text of the paths alone and does not follow links.
    std::filesystem::path relative = folder.lexically_relative(paths.root);
    bool inside = !relative.empty() && *relative.begin() != ".." && relative != ".";
    return inside ? relative.string() : folder.string();
}

void set(const DriveOptions& o) {
    SysopBoard site(o.folder);
    char letter = letter_of(o.letter);
    // Made absolute because the program's working folder may differ next time, and normalised
    // because kept_folder compares text: a ".." in the middle would hide where the path really
    // leads.
    std::filesystem::path folder = std::filesystem::absolute(o.drive_folder).lexically_normal();
    std::error_code error;
    // With an error code passed, a folder that cannot be examined counts as not being one instead
    // of raising an exception.
    if (!std::filesystem::is_directory(folder, error)) {
        throw BoardError(folder.string() + " is not a folder; make it first, then map drive " +
                         std::string(1, letter) + " to it");
    }
    DriveStore(site.database()).set({letter, kept_folder(site.paths(), folder)});
    std::cout << "Drive " << letter << " is " << folder.string() << ".\n";
}

void list_drives(const std::string& folder) {
    SysopBoard site(folder, BoardSite::Access::read);
    for (const DriveRow& d : DriveStore(site.database()).drives()) {
        std::filesystem::path where = site.paths().resolve(d.folder);
        std::error_code error;
        // A drive whose folder is gone is still listed, with a note, so its mapping can be seen
        // and set again.
        std::cout << d.letter << "  " << shown(where.string())
                  << (std::filesystem::is_directory(where, error) ? "" : "  (not there)") << "\n";
    }
}

} // namespace

void add_drive_commands(CLI::App& app) {
    CLI::App* drive = app.add_subcommand(
        "drive", "Map the DOS drive letters of the libraries' paths to folders, or list them.");
    drive->require_subcommand(1);

    auto s = std::make_shared<DriveOptions>();
    CLI::App* set_command = drive->add_subcommand(
        "set", "Map a drive letter to a folder: C:\\FILES\\UTIL is then FOLDER/FILES/UTIL.");
    add_board_option(*set_command, s->folder);
    set_command->add_option("letter", s->letter, "The drive letter, A to Z")->required();
    set_command->add_option("folder", s->drive_folder, "The folder of the drive")->required();
    set_command->callback([s]() { set(*s); });

    auto l = std::make_shared<std::string>();
    CLI::App* list_command = drive->add_subcommand("list", "List the drives and their folders.");
    add_board_option(*list_command, *l);
    list_command->callback([l]() { list_drives(*l); });
}

} // namespace board
