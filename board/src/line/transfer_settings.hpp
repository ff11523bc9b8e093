#pragma once
// How the board runs transfers over the line.

#include <chrono>
#include <cstddef>
#include <filesystem>

namespace board {

struct TransferSettings {
    std::filesystem::path send_program = "/usr/bin/sz";
    std::filesystem::path receive_program = "/usr/bin/rz";
    // A transfer still running after this is stopped.
    std::chrono::seconds time_limit{600};
    // The largest tag file a caller may send.
    size_t tag_file_limit = 4 << 20;
};

} // namespace board
