#pragma once
// A program run as a child process, its output in files, that a test waits
// for or kills.

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace board {

struct ChildEnd {
    bool exited = false;
    int code = 0;
    bool signalled = false;
    int signal = 0;

    std::string describe() const;
};

class ChildProcess {
  public:
    // Starts the program; throws std::runtime_error when it cannot.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& output, const std::filesystem::path& errors);
    // Kills and reaps a child that still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running();
    pid_t pid() const { return pid_; }
    void kill(int signal);
    ChildEnd wait();

  private:
    void reaped(int status);

    pid_t pid_ = -1;
    std::optional<ChildEnd> end_;
};

} // namespace board
