#pragma once
// The subcommands of kwboard; each adds itself to the application.

#include <CLI/CLI.hpp>

namespace board {

void add_create_command(CLI::App& app);
void add_caller_commands(CLI::App& app);
void add_call_command(CLI::App& app);
void add_results_command(CLI::App& app);
void add_tag_command(CLI::App& app);

// Errors a subcommand reports with a message and a non-zero exit.
class CommandError : public std::runtime_error {
  public:
    explicit CommandError(const std::string& message, int exit_code = 1)
        : std::runtime_error(message), exit_code_(exit_code) {}
    int exit_code() const { return exit_code_; }

  private:
    int exit_code_;
};

} // namespace board
