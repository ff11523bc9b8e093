/*
 * Adds the check and backup subcommands to the command line. Each opens the board with read
 * access, works through the opened site and reports on standard output; check ends in a thrown
 * BoardError when it has findings.
 */
#include "cli/board_options.hpp"
#include "cli/commands.hpp"
#include "errors/board_error.hpp"
#include "site/board_site.hpp"
#include "sysop/board_backup.hpp"
#include "sysop/board_check.hpp"
#include "text/safe_text.hpp"

#include <iostream>

namespace board {
namespace {

void check(const std::string& folder) {
    SysopBoard site(folder, BoardSite::Access::read);
    std::vector<Finding> findings = check_board(site);
    for (const Finding& f : findings) {
        std::cout << shown(f.where) << ": " << shown(f.fault) << "\n";
    }
    // Thrown only after the whole list is printed. One finding reads "1 thing needs the sysop",
    // three read "3 things need the sysop".
    if (!findings.empty()) {
        throw BoardError(std::to_string(findings.size()) +
                         (findings.size() == 1 ? " thing needs" : " things need") + " the sysop");
    }
    std::cout << "The board is in good health.\n";
}

void backup(const std::string& folder, const std::string& target) {
    SysopBoard site(folder, BoardSite::Access::read);
    back_up(site.database(), target);
    std::cout << "The database is backed up in " << target << ".\n";
}

} // namespace

void add_upkeep_commands(CLI::App& app) {
    // The callback reads the folder when the command line is parsed, after this function has
    // returned, so the string is shared with the callback instead of being a local.
    auto c = std::make_shared<std::string>();
    CLI::App* check_command = app.add_subcommand(
        "check", "Report what needs the sysop: files missing or changed on disk, expressions "
                 "the plug-in cannot read, libraries on unmapped drives, without their "
                 "folder or in one the board's user cannot read, impossible account values. Exits "
                 "with 1 when there is any.");
    add_board_option(*check_command, *c);
    check_command->callback([c]() { check(*c); });

    // first is the board's folder, second the new file; shared with the callback for the same
    // reason as above.
    auto b = std::make_shared<std::pair<std::string, std::string>>();
    CLI::App* backup_command = app.add_subcommand(
        "backup", "Copy the board's database into a new file, whole, while callers may be on "
                  "line (SQLite's online backup).");
    add_board_option(*backup_command, b->first);
    backup_command->add_option("--to", b->second, "The new file")->required();
    backup_command->callback([b]() { backup(b->first, b->second); });
}

} // namespace board
