#pragma once
// A command line run by the shell, as a sysop types it: its exit status and
// what it printed on standard output and error together.

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace board {

struct ShellOutcome {
    int exit_code; // -1 when it did not exit
    std::string output;
};

inline ShellOutcome run_shell(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return {-1, "cannot start: " + command};
    }
    std::string output;
    std::array<char, 4096> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) {
        output.append(buffer.data(), n);
    }
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

} // namespace board
