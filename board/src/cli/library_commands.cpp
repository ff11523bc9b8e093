/*
 * Adds, lists, changes and removes file libraries, and imports the files of a library's folder as
 * records. A LibraryRow is checked and then stored by add and set, which finish by telling the
 * sysop if the library's folder cannot be used yet. The import itself is done by import_library;
 * the code here passes it a progress function and prints the report it returns. Paths are DOS
 * paths, and the mapped drives decide which folder on this machine they mean.
 */
#include "cli/board_options.hpp"
#include "cli/commands.hpp"
#include "cli/terminal_text.hpp"
#include "db/code_page_setting.hpp"
#include "errors/board_error.hpp"
#include "site/board_site.hpp"
#include "sysop/catalogue_store.hpp"
#include "sysop/file_id_diz.hpp"
#include "sysop/library_import.hpp"
#include "sysop/record_limits.hpp"
#include "text/expression_check.hpp"
#include "text/safe_text.hpp"

#include <iostream>
#include <unistd.h>

namespace board {
namespace {

// One type for all five subcommands; each binds only the members it uses. The optionals let add
// fill in defaults and set keep what is stored.
struct LibraryOptions {
    std::string folder;
    std::optional<int32_t> id;
    std::optional<int32_t> conference;
    std::optional<std::string> description;
    std::optional<std::string> path;
    std::optional<std::string> dl_flag;
    // Used by remove alone: the library's file records go with it.
    bool with_files = false;
    // Used by import alone: records of files no longer in the folder are removed instead of only
    // reported.
    bool prune = false;
};

// A path the sysop gives: the plug-in reads its first character as the
// drive letter, and every folder in it is a DOS name, as the files' are.
void check_path(const std::string& path) {
    check_field("a library's path", path, library_path_width);
    // The path must be readable as a drive letter with folders below it before the folder names
    // can be checked one by one.
    auto place = dos_folder(path);
    if (!place) {
        throw BoardError("a library's path is a DOS path that starts with its drive letter, as "
                         "C:\\FILES\\UTIL, without \".\" or \"..\"; not \"" +
                         path + "\"");
    }
    // The test goes folder by folder, so the message can name the part at fault. C:\FILES\UTIL
    // passes, while in C:\FILES\UTILITIES the last part has nine letters, one more than a DOS name
    // may have.
    for (const auto& part : place->below) {
        if (!is_dos_name(part.string())) {
            throw BoardError("a library's path holds DOS names only: 1 to 8 letters, digits or "
                             "!#$%&'()-@^_`{}~, then at most a dot and 1 to 3 more, no blanks; "
                             "\"" +
                             part.string() + "\" in \"" + path + "\" is none");
        }
    }
}

// Does not look at the path. The callers do that themselves, because set must accept a stored path
// that it was not asked to change.
void check_library(BoardSite& site, const LibraryRow& row) {
    check_field("a library's description", row.description, library_description_width);
    check_expression("the download flag", row.dl_flag);
    // Called only for its error when the conference does not exist; the row it returns is not
    // needed. It keeps a library from being added to or moved into an unknown conference.
    named_row(site.board().conference(row.conf_id), "conference", row.conf_id,
              "kwboard conference list");
}

// Where the library's files are to lie, and whether that folder is there.
void tell_folder(BoardSite& site, const LibraryRow& row) {
    char letter = dos_folder(row.path)->letter;
    // Three outcomes: an unmapped drive, a mapped folder that is not there, and a folder that is
    // there, for which nothing is printed. The first two are advice, not errors, because the
    // library is already stored when this runs, so drives and folders may also be set up
    // afterwards.
    auto folder = site.drives().folder_of(row.path);
    std::error_code error;
    if (!folder) {
        std::cout << "Drive " << letter << " is not mapped yet: map it to a folder with kwboard "
                  << "drive set " << letter << " FOLDER, then run kwboard library import " << row.id
                  << ".\n";
    } else if (!std::filesystem::is_directory(*folder, error)) {
        std::cout << "Its folder " << folder->string()
                  << " is not there yet; make it and put the files in it, then run kwboard "
                     "library import "
                  << row.id << ".\n";
    }
}

void add(const LibraryOptions& o) {
    SysopBoard site(o.folder);
    // The parser requires the conference, description and path for add, so these optionals can be
    // read without a test.
    LibraryRow row{o.id.value_or(0), *o.conference, *o.description, *o.path,
                   o.dl_flag.value_or("")};
    check_path(row.path);
    check_library(site, row);
    // Only an ID given by the sysop can clash, so only that one is looked up. Without one, the
    // store is asked for the next ID.
    if (o.id && site.board().library(*o.id)) {
        throw BoardError("the board has a library " + std::to_string(*o.id) + " already");
    }
    row.id = o.id ? *o.id : CatalogueStore(site.database()).next_id(Table::library);
    site.board().add_library(row);
    std::cout << "Library " << row.id << " \"" << row.description << "\" added to conference "
              << row.conf_id << ".\n";
    // Comes after the row has its final ID, since the advice spells out the import command with
    // that ID.
    tell_folder(site, row);
}

void list(const LibraryOptions& o) {
    SysopBoard site(o.folder, BoardSite::Access::read);
    CatalogueStore catalogue(site.database());
    TerminalText text(site);
    // The optional is passed on as it is: empty when --conference was left out, and then the list
    // is not limited to one conference.
    for (const LibraryRow& l : catalogue.libraries(o.conference)) {
        std::cout << l.id << "  " << text(l.description) << "  (conference " << l.conf_id << ", "
                  << shown(l.path) << ", " << catalogue.file_count(l.id) << " files"
                  << (l.dl_flag.empty() ? "" : ", download flag " + shown(l.dl_flag)) << ")\n";
    }
}

void set(const LibraryOptions& o) {
    SysopBoard site(o.folder);
    LibraryRow row =
        named_row(site.board().library(*o.id), "library", *o.id, "kwboard library list");
    row.conf_id = o.conference.value_or(row.conf_id);
    row.description = o.description.value_or(row.description);
    row.dl_flag = o.dl_flag.value_or(row.dl_flag);
    // A path the board holds already stays, as it works.
    if (o.path) {
        check_path(*o.path);
        row.path = *o.path;
    }
    // Runs on the merged row, so the stored description and download flag are checked again along
    // with the new values, before anything is written.
    check_library(site, row);
    CatalogueStore(site.database()).update_library(row);
    std::cout << "Library " << row.id << " changed.\n";
    // Told after every change, even when the path stayed the same, so set also reports a drive or
    // folder that is still lacking.
    tell_folder(site, row);
}

void remove(const LibraryOptions& o) {
    SysopBoard site(o.folder);
    LibraryRow row =
        named_row(site.board().library(*o.id), "library", *o.id, "kwboard library list");
    // Whether a library that still has file records may go is left to the store, which is told if
    // --with-files was given.
    CatalogueStore(site.database()).remove_library(row.id, o.with_files);
    std::cout << "Library " << row.id << " \"" << row.description << "\" removed.\n";
}

void print_names(const std::string& heading, const std::vector<std::string>& names) {
    // An empty list prints no heading either, so the import shows only the kinds of trouble that
    // occurred.
    if (names.empty()) {
        return;
    }
    std::cout << heading << "\n";
    for (const std::string& name : names) {
        std::cout << "  " << shown(name) << "\n";
    }
}

// A line that counts up in place at a terminal, and every thousand files
// elsewhere.
ImportProgress progress_line() {
    // Standard error is tested because the progress is written there. Sending the report on
    // standard output to a file therefore leaves the counting line at the terminal as it is. The
    // answer is taken once and copied into the function.
    bool terminal = ::isatty(STDERR_FILENO) == 1;
    return [terminal](size_t done, size_t total) {
        // The carriage return makes each count overwrite the one before, and the flush shows it
        // although no line has ended. Reported file by file, 250 files redraw the line at 100, 200
        // and 250, and the last one ends the line. Without a terminal, 2500 files give plain lines
        // at 1000 and 2000.
        if (terminal && (done % 100 == 0 || done == total)) {
            std::cerr << "\r" << done << " of " << total << " files" << (done == total ? "\n" : "")
                      << std::flush;
        } else if (!terminal && done % 1000 == 0) {
            std::cerr << done << " of " << total << " files\n";
        }
    };
}

void import(const LibraryOptions& o) {
    SysopBoard site(o.folder);
    // The report is complete before anything below is printed, so the progress does not mix with
    // the lists.
    ImportReport r = import_library(site, *o.id, o.prune, progress_line());
    print_names("Not 8.3 names of DOS characters, skipped (rename them to import them):",
                r.long_names);
    print_names("Over 2 GiB, too large for a file record, skipped:", r.too_large);
    print_names("Not sent to callers as they stand, skipped:", r.refused);
    print_names("Listed in FILES.BBS but not in the folder:", r.listed_absent);
    // The code page is read from the board's settings to name it in the next two headings.
    std::string page = std::to_string(CodePageSetting(site.database()).number());
    print_names("Read as UTF-8, its descriptions written in code page " + page + ":", r.utf8_lists);
    print_names("Characters code page " + page + " does not have, written as \"?\":",
                r.unmapped_descriptions);
    print_names("Descriptions over " + std::to_string(file_description_width) +
                    " characters, cut to fit:",
                r.cut_descriptions);
    // Shifting right by 20 bits divides by 1,048,576 and turns bytes into MiB: 67,108,864 bytes
    // would print as 64.
    print_names("Archives not looked into past " +
                    std::to_string(archive_bytes_looked_through >> 20) +
                    " MiB unpacked, recorded without their FILE_ID.DIZ:",
                r.unread_archives);
    // Printed here and not by print_names because these are records with an ID. The heading
    // follows what the report says was done, so it tells whether the records are already removed
    // or only could be.
    if (!r.gone.empty()) {
        std::cout << (r.pruned ? "Gone from the folder, records removed:"
                               : "Gone from the folder (give --prune to remove their records):")
                  << "\n";
        for (const FileRow& f : r.gone) {
            std::cout << "  " << f.id << "  " << shown(f.name) << "\n";
        }
    }
    // Only the three lists of files that got no record count as skipped: two long names, one file
    // too large and none refused make 3. Cut descriptions or unread archives concern files that
    // were recorded, so they are left out of the sum.
    std::cout << "Library " << *o.id << ": " << r.added << " added, " << r.updated << " updated, "
              << r.unchanged << " unchanged, "
              << r.long_names.size() + r.too_large.size() + r.refused.size() << " skipped, "
              << r.gone.size() << (r.pruned ? " removed" : " gone") << ".\n";
}

} // namespace

void add_library_commands(CLI::App& app) {
    CLI::App* library = app.add_subcommand(
        "library", "Add, list, change, remove and stock the board's file libraries.");
    library->require_subcommand(1);
    // Both help texts are shared by add and set, so the rules for flag and path read the same in
    // each.
    const std::string flag_help = "Download-flag expression that opens the library (empty: the "
                                  "board's default); see docs/sysop.md";
    const std::string path_help =
        "Its DOS path, as C:\\FILES\\UTIL: the drive letter's folder (kwboard drive) and the "
        "folders below it, each a DOS name (8.3, no blanks)";

    auto a = std::make_shared<LibraryOptions>();
    CLI::App* add_command = library->add_subcommand("add", "Add a library to a conference.");
    add_board_option(*add_command, a->folder);
    add_command->add_option("--conference", a->conference, "ID of its conference")->required();
    add_command
        ->add_option("--description", a->description,
                     "What callers read, at most 60 "
                     "characters")
        ->required();
    add_command->add_option("--path", a->path, path_help)->required();
    add_command->add_option("--id", a->id, "Its ID (default: one above the highest)");
    add_command->add_option("--dl-flag", a->dl_flag, flag_help);
    add_command->callback([a]() { add(*a); });

    auto l = std::make_shared<LibraryOptions>();
    CLI::App* list_command = library->add_subcommand("list", "List the libraries.");
    add_board_option(*list_command, l->folder);
    // Optional here, unlike in add, because it only narrows the list.
    list_command->add_option("--conference", l->conference, "Only this conference's");
    list_command->callback([l]() { list(*l); });

    auto s = std::make_shared<LibraryOptions>();
    CLI::App* set_command = library->add_subcommand("set", "Change a library.");
    add_board_option(*set_command, s->folder);
    set_command->add_option("id", s->id, "ID of the library")->required();
    set_command->add_option("--conference", s->conference, "Move it to this conference");
    set_command->add_option("--description", s->description, "Its new description");
    set_command->add_option("--path", s->path, path_help);
    set_command->add_option("--dl-flag", s->dl_flag, flag_help);
    set_command->callback([s]() { set(*s); });

    auto r = std::make_shared<LibraryOptions>();
    CLI::App* remove_command = library->add_subcommand("remove", "Remove a library.");
    add_board_option(*remove_command, r->folder);
    remove_command->add_option("id", r->id, "ID of the library")->required();
    remove_command->add_flag("--with-files", r->with_files,
                             "Remove its file records too (the files on disk stay)");
    remove_command->callback([r]() { remove(*r); });

    // Each subcommand has its own object, kept alive by its callback, so a value parsed for one
    // cannot turn up in another.
    auto i = std::make_shared<LibraryOptions>();
    CLI::App* import_command = library->add_subcommand(
        "import", "Record the files of the library's folder: new ones added (titles from "
                  "FILES.BBS, else FILE_ID.DIZ), changed sizes and dates brought up to date, "
                  "files that went away reported.");
    add_board_option(*import_command, i->folder);
    import_command->add_option("id", i->id, "ID of the library")->required();
    import_command->add_flag("--prune", i->prune,
                             "Remove the records of files that went away from the folder");
    import_command->callback([i]() { import(*i); });
}

} // namespace board
