#pragma once
// How the board runs transfers over the line.

#include <chrono>
#include <filesystem>

namespace board {

struct TransferSettings {
    std::filesystem::path send_program = "/usr/bin/sz";
    std::filesystem::path receive_program = "/usr/bin/rz";
    // A transfer still running after this is stopped.
    std::chrono::seconds time_limit{600};
    // A transfer whose other side has sent nothing after this is called off.
    std::chrono::seconds start_limit{60};
};

} // namespace board
