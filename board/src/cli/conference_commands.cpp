/*
 * Adds, lists, changes and removes the board's conferences. Parsed options reach the actions in a
 * ConferenceOptions, and the actions work on a ConferenceRow. A new or changed row passes
 * check_conference before it is written, so both ways of writing keep the same rules for name and
 * access expression. Changing and removing first fetch the row by ID through named_row, which is
 * told the list command to point the sysop to.
 */
#include "cli/board_options.hpp"
#include "cli/commands.hpp"
#include "cli/terminal_text.hpp"
#include "errors/board_error.hpp"
#include "site/board_site.hpp"
#include "sysop/catalogue_store.hpp"
#include "sysop/record_limits.hpp"
#include "text/expression_check.hpp"
#include "text/safe_text.hpp"

#include <iostream>

namespace board {
namespace {

// Shared by add, set and remove. The optionals let add choose an ID itself and let set keep what
// was left out.
struct ConferenceOptions {
    std::string folder;
    std::optional<int32_t> id;
    std::optional<std::string> name;
    std::optional<std::string> access;
};

void check_conference(const ConferenceRow& row) {
    check_field("a conference's name", row.name, conference_name_width);
    check_expression("the access expression", row.access_flag);
}

// The row starts with ID 0 when none was given; the real ID is filled in only after the checks
// have passed.
void add(const ConferenceOptions& o) {
    SysopBoard site(o.folder);
    CatalogueStore catalogue(site.database());
    ConferenceRow row{o.id.value_or(0), o.name.value_or(""), o.access.value_or("")};
    check_conference(row);
    // An ID the sysop chose is looked up first, so that a duplicate gets a clear message before
    // the insert is tried.
    if (o.id && site.board().conference(*o.id)) {
        throw BoardError("the board has a conference " + std::to_string(*o.id) + " already");
    }
    // The next free ID is asked for only when none was given, so an ID from the sysop is used
    // exactly as it stands.
    row.id = o.id ? *o.id : catalogue.next_id(Table::conference);
    site.board().add_conference(row);
    std::cout << "Conference " << row.id << " \"" << row.name << "\" added.\n";
}

void list_conferences(const std::string& folder) {
    SysopBoard site(folder, BoardSite::Access::read);
    CatalogueStore catalogue(site.database());
    TerminalText text(site);
    for (const ConferenceRow& c : catalogue.conferences()) {
        // The library count is asked for anew for each conference. An empty access expression is
        // reported as the board's default access.
        std::cout << c.id << "  " << text(c.name) << "  (" << catalogue.library_count(c.id)
                  << " libraries"
                  << (c.access_flag.empty() ? ", the board's default access"
                                            : ", access " + shown(c.access_flag))
                  << ")\n";
    }
}

void set(const ConferenceOptions& o) {
    SysopBoard site(o.folder);
    // The parser requires the ID for set and remove, so the optional can be read without a test.
    ConferenceRow row =
        named_row(site.board().conference(*o.id), "conference", *o.id, "kwboard conference list");
    row.name = o.name.value_or(row.name);
    row.access_flag = o.access.value_or(row.access_flag);
    // The merged row is checked, not just the new values. A stored access expression must
    // therefore pass too, even when only the name is being changed.
    check_conference(row);
    CatalogueStore(site.database()).update_conference(row);
    std::cout << "Conference " << row.id << " changed.\n";
}

void remove(const ConferenceOptions& o) {
    SysopBoard site(o.folder);
    // The row is fetched before it is removed because the message afterwards still needs its name.
    ConferenceRow row =
        named_row(site.board().conference(*o.id), "conference", *o.id, "kwboard conference list");
    CatalogueStore(site.database()).remove_conference(row.id);
    std::cout << "Conference " << row.id << " \"" << row.name << "\" removed.\n";
}

} // namespace

void add_conference_commands(CLI::App& app) {
    CLI::App* conference =
        app.add_subcommand("conference", "Add, list, change and remove the board's conferences.");
    conference->require_subcommand(1);
    // Shared by add and set, so that both describe the expression in the same words.
    const std::string access_help =
        "Download-flag expression that opens the conference (empty: the board's default); "
        "see docs/sysop.md";

    auto a = std::make_shared<ConferenceOptions>();
    CLI::App* add_command = conference->add_subcommand("add", "Add a conference.");
    add_board_option(*add_command, a->folder);
    add_command->add_option("--name", a->name, "Its name, at most 60 characters")->required();
    add_command->add_option("--id", a->id, "Its ID (default: one above the highest)");
    add_command->add_option("--access", a->access, access_help);
    add_command->callback([a]() { add(*a); });

    auto l = std::make_shared<std::string>();
    CLI::App* list_command = conference->add_subcommand("list", "List the conferences.");
    add_board_option(*list_command, *l);
    list_command->callback([l]() { list_conferences(*l); });

    auto s = std::make_shared<ConferenceOptions>();
    CLI::App* set_command = conference->add_subcommand("set", "Change a conference.");
    add_board_option(*set_command, s->folder);
    // The ID is a positional argument here and in remove, while add takes it as the option --id
    // because it may be left out.
    set_command->add_option("id", s->id, "ID of the conference")->required();
    set_command->add_option("--name", s->name, "Its new name");
    set_command->add_option("--access", s->access, access_help);
    set_command->callback([s]() { set(*s); });

    auto r = std::make_shared<ConferenceOptions>();
    CLI::App* remove_command =
        conference->add_subcommand("remove", "Remove a conference that has no libraries left.");
    add_board_option(*remove_command, r->folder);
    remove_command->add_option("id", r->id, "ID of the conference")->required();
    remove_command->callback([r]() { remove(*r); });
}

} // namespace board
