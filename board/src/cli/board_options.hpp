#pragma once
// Options that several subcommands share.

#include "calendar/clock.hpp"
#include "site/board_site.hpp"

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace board {

// "--now": the board's clock fixed at a moment, for runs that must repeat.
CLI::Option* add_now_option(CLI::App& command, std::string& now);
Clock clock_of(const std::string& now);

// The plug-in library: --plugin, else $KWBOARD_PLUGIN, else the VEZOVAR.so
// of the build tree beside this program.
std::string plugin_path(const std::string& given);

// Tells the sysop on standard error what opening the board found of its
// make: an older board, brought up to date or to be.
void report_make(const BoardSite& site);

} // namespace board
