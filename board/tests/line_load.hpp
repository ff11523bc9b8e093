#pragma once
// Many callers on the line at once, for the load test and the benchmarks:
// kwboard serve as a process of its own on a free port of this machine, and
// callers on telnet or SSH who each log in, search, take the results file home by ZMODEM and
// hang up, each on a thread of its own as each would be on a PC of their own.

#include "child_process.hpp"
#include "line_caller.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace board {

class ServedBoard {
  public:
    // `kwboard serve` with the arguments, listening on a free port; its
    // output and errors go to files in `log_folder`. Throws
    // std::runtime_error when it does not listen.
    ServedBoard(const std::filesystem::path& kwboard, const std::vector<std::string>& arguments,
                const std::filesystem::path& log_folder);

    uint16_t port() const { return port_; }
    int pid() const { return child_->pid(); }
    // The SSH port, when the arguments asked for SSH.
    uint16_t ssh_port() const { return ssh_port_; }
    // The board's memory in use now (its resident set), in KiB.
    size_t resident_kib() const;
    // The most it has held so far (its peak resident set), in KiB.
    size_t peak_resident_kib() const;
    std::string errors_so_far() const;

    struct End {
        ChildEnd end;
        std::string output, errors;
    };
    // Stops it with SIGTERM, as systemd does.
    End stop();

  private:
    // The port serve says it listens on after `mark`, once it has said so; 0
    // when it stops first or keeps silent.
    uint16_t port_said(const std::string& mark);
    size_t status_kib(const std::string& field) const;

    std::filesystem::path output_, errors_;
    std::optional<ChildProcess> child_;
    int pid_ = 0;
    uint16_t port_ = 0;
    uint16_t ssh_port_ = 0;
};

struct LineCall {
    std::string login, password, text;
    std::filesystem::path pc_folder; // where the results file goes
    std::filesystem::path ssh_key;   // a caller on SSH logs in with it; none: on telnet
    std::string from;                // telnet from this address of the machine, if given
};

// Runs the calls, `together` at a time, each on telnet or SSH as it says;
// true for each that went through.
std::vector<bool> run_line_calls(const ServedBoard& board, const std::vector<LineCall>& calls,
                                 size_t together);

// The callers on line at once, at the menu; empty when one could not log in.
std::vector<std::unique_ptr<LineCaller>> logged_in_callers(const ServedBoard& board,
                                                           const std::vector<LineCall>& calls);

} // namespace board
