/*
 * Lists the files that callers forwarded to the sysop, one line each, from the log in the board's
 * database. It only reads, so the board is opened that way.
 */
#include "calendar/calendar.hpp"
#include "cli/board_options.hpp"
#include "cli/commands.hpp"
#include "db/forward_log.hpp"
#include "text/safe_text.hpp"

#include <iostream>

namespace board {
namespace {

void list(const std::string& folder) {
    SysopBoard site(folder, BoardSite::Access::read);
    std::vector<ForwardRow> forwards = ForwardLog(site.database()).all();
    if (forwards.empty()) {
        std::cout << "No caller has forwarded a file.\n";
    }
    for (const ForwardRow& f : forwards) {
        // A row with an empty file name is printed as no longer on the board. The time, login and
        // file ID are still shown, so the forward itself is not lost from the list.
        std::cout << iso_date_text(f.at) << " " << time_text(f.at) << "  " << shown(f.login)
                  << "  file " << f.file_id << "  "
                  << (f.file_name.empty() ? "(no longer on the board)" : shown(f.file_name))
                  << "\n";
    }
}

} // namespace

void add_forward_commands(CLI::App& app) {
    CLI::App* forward = app.add_subcommand(
        "forward", "The files callers forwarded to the sysop ([F] at the menu).");
    forward->require_subcommand(1);
    auto l = std::make_shared<std::string>();
    CLI::App* list_command = forward->add_subcommand(
        "list", "List every forward, oldest first: when, the caller, the file.");
    add_board_option(*list_command, *l);
    list_command->callback([l]() { list(*l); });
}

} // namespace board
