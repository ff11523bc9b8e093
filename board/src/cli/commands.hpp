#pragma once
// The subcommands of kwboard; each adds itself to the application.

#include <CLI/CLI.hpp>

namespace board {

void add_create_command(CLI::App& app);
void add_caller_commands(CLI::App& app);
// "caller key": the callers' SSH keys, under the "caller" command.
void add_caller_key_commands(CLI::App& callers);
void add_call_command(CLI::App& app);
void add_results_command(CLI::App& app);
void add_tag_command(CLI::App& app);
void add_serve_command(CLI::App& app);
void add_drive_commands(CLI::App& app);
void add_conference_commands(CLI::App& app);
void add_library_commands(CLI::App& app);
void add_file_commands(CLI::App& app);
void add_forward_commands(CLI::App& app);
void add_settings_commands(CLI::App& app);
void add_upkeep_commands(CLI::App& app);

} // namespace board
