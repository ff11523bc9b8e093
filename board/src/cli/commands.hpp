#pragma once
// The subcommands of kwboard; each adds itself to the application.

#include <CLI/CLI.hpp>

namespace board {

void add_create_command(CLI::App& app);
void add_caller_commands(CLI::App& app);
// passwd and set, under the caller subcommand.
void add_caller_line_commands(CLI::App& callers);
void add_call_command(CLI::App& app);
void add_results_command(CLI::App& app);
void add_tag_command(CLI::App& app);
void add_serve_command(CLI::App& app);

} // namespace board
