/*
 * Starts a program with posix_spawn, sends its standard output and standard error to files, and
 * collects its exit status once. running() polls and wait() blocks, and both pass the status to
 * reaped(), which fills end_. Once end_ is set, no method waits for or signals pid_ again, because
 * the system may by then have given that number to another process.
 */
#include "child_process.hpp"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

extern char** environ;

namespace board {

std::string ChildEnd::describe() const {
    if (exited) {
        return "exited with " + std::to_string(code);
    }
    if (signalled) {
        return "killed by signal " + std::to_string(signal);
    }
    return "still running";
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& output,
                           const std::filesystem::path& errors) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv holds pointers into the strings of words, so words must be complete before this loop
    // and outlive the spawn.
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    int error = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        throw std::runtime_error("cannot start " + program);
    }
}

ChildProcess::~ChildProcess() {
    // running() reaps a child that has already finished, so only one not yet reaped is killed;
    // wait() then keeps it from staying a zombie.
    if (running()) {
        kill(SIGKILL);
        wait();
    }
}

void ChildProcess::reaped(int status) {
    ChildEnd end;
    end.exited = WIFEXITED(status);
    end.code = end.exited ? WEXITSTATUS(status) : 0;
    end.signalled = WIFSIGNALED(status);
    end.signal = end.signalled ? WTERMSIG(status) : 0;
    end_ = end;
}

bool ChildProcess::running() {
    if (end_) {
        return false;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped(status);
        return false;
    }
    return true;
}

void ChildProcess::kill(int signal) {
    if (!end_) {
        ::kill(pid_, signal);
    }
}

ChildEnd ChildProcess::wait() {
    int status = 0;
    if (!end_ && waitpid(pid_, &status, 0) == pid_) {
        reaped(status);
    }
    return end_.value_or(ChildEnd{});
}

} // namespace board
