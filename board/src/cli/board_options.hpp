#pragma once
// Options that several subcommands share.

#include "calendar/clock.hpp"
#include "errors/board_error.hpp"
#include "site/board_site.hpp"

#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <plugin_loader/plugin_library.hpp>
#include <string>

namespace board {

// A board opened for one of the sysop's commands on the wall clock; what the
// sysop should know of its make is said on standard error.
class SysopBoard : public BoardSite {
  public:
    explicit SysopBoard(const std::string& folder, Access access = Access::write);
};

// The caller a command names by login; throws BoardError when there is none.
CallerRow existing_caller(BoardSite& site, const std::string& login);

// The row a command names by its ID; throws BoardError naming the kind of row
// and the command that lists them when there is none.
template <typename Row>
Row named_row(std::optional<Row> row, const std::string& kind, int32_t id,
              const std::string& listing) {
    if (!row) {
        throw BoardError("no " + kind + " " + std::to_string(id) + " on this board (" + listing +
                         " shows them)");
    }
    return *row;
}

// "--board": the folder of the board, which every command names.
CLI::Option* add_board_option(CLI::App& command, std::string& folder);

// An account value as the sysop types it: a number from low to high, or
// "none" for the no-limit marker. Throws BoardError naming the option.
int64_t limit_of(const std::string& option, const std::string& text, int64_t low, int64_t high,
                 int64_t marker);
// The value as the sysop reads it: "none" for the marker.
std::string limit_text(int64_t value, int64_t marker);

// "--plugin": the plug-in library, for the commands that load it.
CLI::Option* add_plugin_option(CLI::App& command, std::string& plugin);

// "--now": the board's clock fixed at a moment, for runs that must repeat.
CLI::Option* add_now_option(CLI::App& command, std::string& now);
Clock clock_of(const std::string& now);

// The plug-in library: --plugin, else $KWBOARD_PLUGIN, else the VEZOVAR.so
// found relative to this program, in the build tree or an installed tree.
// Throws BoardError when there is none.
std::string plugin_path(const std::string& given);
// Loads it; a library that does not load is a BoardError.
plugin_loader::PluginLibrary load_plugin(const std::string& file);

// Tells the sysop (on standard error unless told where) what opening the
// board found of its make: an older board, brought up to date or to be.
void report_make(const BoardSite& site, std::ostream& out = std::cerr);

} // namespace board
