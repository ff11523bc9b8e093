#pragma once
// Options that several subcommands share.

#include "calendar/clock.hpp"

#include <CLI/CLI.hpp>
#include <optional>
#include <plugin_loader/plugin_library.hpp>
#include <string>

namespace board {

// "--now": the board's clock fixed at a moment, for runs that must repeat.
CLI::Option* add_now_option(CLI::App& command, std::string& now);
Clock clock_of(const std::string& now);

// The plug-in library: --plugin, else $KWBOARD_PLUGIN, else the VEZOVAR.so
// of the build tree beside this program.
std::string plugin_path(const std::string& given);
// Loads it; a library that does not load is a BoardError.
plugin_loader::PluginLibrary load_plugin(const std::string& file);

} // namespace board
