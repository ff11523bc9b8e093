/*
 * Starts the running program again with posix_spawn and collects its exit status.
 */
#include "program_copies.hpp"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

CopyProcess StartCopy(const std::string& argument) {
    std::string self = "/proc/self/exe";
    std::string arg = argument;
    char* argv[] = {self.data(), arg.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) != 0) {
        return {};
    }
    return {pid};
}

bool WaitForCopy(const CopyProcess& copy) {
    int status = 0;
    // An id of -1 marks a failed start, and waitpid would take it to mean any child.
    return copy.id > 0 && waitpid(static_cast<pid_t>(copy.id), &status, 0) > 0 &&
           WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
