/*
 * Shows, lists, changes and removes single file records. Each action opens the board and finds the
 * record or library by ID; only set and remove open it for writing. Changes are laid over the
 * stored FileRow and checked for length before the whole row is written back. The files on disk
 * are at most looked for, when a record is shown, and never altered.
 */
#include "calendar/calendar.hpp"
#include "calendar/money.hpp"
#include "cli/board_options.hpp"
#include "cli/commands.hpp"
#include "cli/terminal_text.hpp"
#include "errors/board_error.hpp"
#include "site/board_site.hpp"
#include "sysop/catalogue_store.hpp"
#include "sysop/record_limits.hpp"
#include "text/safe_text.hpp"

#include <iostream>

namespace board {
namespace {

// One type for the four subcommands; each binds only the members it needs. The optionals let set
// tell a value that was given from one left out.
struct FileOptions {
    std::string folder;
    int32_t id = 0;
    // Used by list, where the parser requires it, so it can be read there without a test.
    std::optional<int32_t> library;
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<int32_t> price;
    // Two flags are needed because there are three wishes: make the download free, charge for it
    // again, or leave it as it is when neither is given.
    bool free = false;
    bool charged = false;
};

std::string date_text(int32_t when) {
    return iso_date_text(when) + " " + time_text(when);
}

void show(const FileOptions& o) {
    SysopBoard site(o.folder, BoardSite::Access::read);
    // named_row takes the result of the lookup and is also given the kind of record, the ID and a
    // command that lists the valid IDs.
    FileRow f = named_row(site.board().file(o.id), "file", o.id, "kwboard file list --library ID");
    TerminalText text(site);
    std::cout << "File " << f.id << ": " << text(f.name) << "\n"
              << "  title        " << text(f.title) << "\n"
              << "  description  " << text(f.description) << "\n"
              << "  library      " << f.lib_id << "\n"
              << "  size         " << f.size << " bytes\n"
              << "  file date    " << date_text(f.file_date) << "\n"
              << "  uploaded     " << date_text(f.ul_date) << "\n"
              << "  downloads    " << f.dl_count << "\n"
              << "  price        " << money_text(f.price) << (f.free ? ", free download" : "")
              << "\n";
    // The disk line needs three things: the library's record, a folder for its path and a DOS name
    // that can be joined to that folder. If one is lacking, the line is left out, so "(missing)"
    // is printed only when the place is known and no regular file was found there.
    auto library = site.board().library(f.lib_id);
    auto folder = library ? site.drives().folder_of(library->path) : std::nullopt;
    auto base = dos_base_name(f.name);
    if (folder && base) {
        std::error_code error;
        std::filesystem::path on_disk = *folder / *base;
        bool there = std::filesystem::is_regular_file(on_disk, error);
        std::cout << "  on disk      " << on_disk.string() << (there ? "" : " (missing)") << "\n";
    }
}

void list(const FileOptions& o) {
    SysopBoard site(o.folder, BoardSite::Access::read);
    // The library is looked up first so that an unknown ID gives an error and cannot be mistaken
    // for a library without files.
    if (!site.board().library(*o.library)) {
        throw BoardError("no library " + std::to_string(*o.library) + " on this board");
    }
    TerminalText text(site);
    // The files are printed one by one as they are visited, without collecting them in a list
    // first.
    site.board().visit_library_files(*o.library, [&text](const FileView& f) {
        std::cout << f.id << "  " << text(f.name) << "  " << f.size << "  "
                  << iso_date_text(f.ul_date) << "  " << text(f.title) << "\n";
    });
}

void set(const FileOptions& o) {
    SysopBoard site(o.folder);
    FileRow f = named_row(site.board().file(o.id), "file", o.id, "kwboard file list --library ID");
    f.title = o.title.value_or(f.title);
    f.description = o.description.value_or(f.description);
    f.price = o.price.value_or(f.price);
    // --free gives true. --charged gives false. With neither, a stored true stays true and a
    // stored false stays false. The parser refuses both flags together; otherwise --free would
    // win.
    f.free = o.free || (f.free && !o.charged);
    // The checks come after the merge, so stored text is measured again as well, and before
    // update_file, so text that is refused is not written.
    check_field("a file's title", f.title, file_title_width);
    check_field("a file's description", f.description, file_description_width);
    site.board().update_file(f);
    std::cout << "File " << f.id << " changed.\n";
}

void remove(const FileOptions& o) {
    SysopBoard site(o.folder);
    // Fetched first because the message after the removal still prints the name.
    FileRow f = named_row(site.board().file(o.id), "file", o.id, "kwboard file list --library ID");
    CatalogueStore(site.database()).remove_file(f.id);
    std::cout << "File " << f.id << " " << shown(f.name)
              << " removed from the board; the file on disk stays.\n";
}

} // namespace

void add_file_commands(CLI::App& app) {
    CLI::App* file = app.add_subcommand(
        "file", "Show, list, change and remove single file records (kwboard library import "
                "makes them).");
    file->require_subcommand(1);

    auto sh = std::make_shared<FileOptions>();
    CLI::App* show_command = file->add_subcommand("show", "Show a file's record.");
    add_board_option(*show_command, sh->folder);
    show_command->add_option("id", sh->id, "ID of the file")->required();
    show_command->callback([sh]() { show(*sh); });

    auto l = std::make_shared<FileOptions>();
    CLI::App* list_command = file->add_subcommand("list", "List a library's files.");
    add_board_option(*list_command, l->folder);
    list_command->add_option("--library", l->library, "ID of the library")->required();
    list_command->callback([l]() { list(*l); });

    auto s = std::make_shared<FileOptions>();
    CLI::App* set_command = file->add_subcommand("set", "Change a file's record.");
    add_board_option(*set_command, s->folder);
    set_command->add_option("id", s->id, "ID of the file")->required();
    set_command->add_option("--title", s->title, "Its title, at most 60 characters");
    set_command->add_option("--description", s->description, "Its description");
    // The range keeps negative prices out at parsing, so set() never sees one.
    set_command->add_option("--price", s->price, "Its price in cents, taken off a limited credit")
        ->check(CLI::Range(0, INT32_MAX));
    // The pointer is kept only to tie the two flags together. Declaring the exclusion once is
    // enough, as the library applies it in both directions.
    auto* free =
        set_command->add_flag("--free", s->free, "Its bytes do not count against the caller's");
    set_command->add_flag("--charged", s->charged, "Its bytes count again")->excludes(free);
    set_command->callback([s]() { set(*s); });

    auto r = std::make_shared<FileOptions>();
    CLI::App* remove_command =
        file->add_subcommand("remove", "Remove a file's record; the file on disk stays.");
    add_board_option(*remove_command, r->folder);
    remove_command->add_option("id", r->id, "ID of the file")->required();
    remove_command->callback([r]() { remove(*r); });
}

} // namespace board
