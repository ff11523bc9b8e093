/*
 * Runs a child program with its standard input and output on pipes, for a loop that must not
 * block. The constructor spawns it, feed and write_waiting pass bytes in, read_output takes bytes
 * out, and over reaps it once it exits. The run is over only when the process has ended and its
 * output is drained, in either order; stop forces both. The deadline is merely kept for the caller
 * to act on.
 */
#include "line/protocol_run.hpp"

#include "errors/board_error.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace board {
namespace {

class SpawnActions {
  public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
};

// Both ends close on exec; the child gets its own copies as 0 and 1.
void make_pipe(int ends[2]) {
    // Non-blocking, so that the loop's reads and writes give EAGAIN instead of waiting on the
    // program.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw BoardError("cannot make a pipe for a transfer: " + std::string(strerror(errno)));
    }
}

// Setting the descriptor to -1 makes a second call harmless, which stop followed by the destructor
// relies on.
void close_fd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace

ProtocolRun::ProtocolRun(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder, SteadyTime deadline)
    : deadline_(deadline) {
    // A program that is not there is named before any pipe or process.
    if (::access(program.c_str(), X_OK) != 0) {
        throw BoardError("cannot start " + program.string() + ": " + strerror(errno));
    }
    int to_child[2];
    int from_child[2];
    make_pipe(to_child);
    try {
        make_pipe(from_child);
    } catch (...) {
        ::close(to_child[0]);
        ::close(to_child[1]);
        throw;
    }
    input_ = to_child[1];
    output_ = from_child[0];
    SpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.get(), to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(actions.get(), from_child[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The actions run in the order added, so this comes after the pipe ends are copied to 0 and 1;
    // it closes everything from 3 up in the child.
    posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1);
    posix_spawn_file_actions_addchdir_np(actions.get(), folder.c_str());
    // The program's end of each pipe blocks, as a terminal would.
    fcntl(to_child[0], F_SETFL, 0);
    fcntl(from_child[1], F_SETFL, 0);

    std::vector<std::string> words{program.filename().string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // Points into the strings of words, which must stay unchanged until the spawn is done.
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    char path_variable[] = "PATH=/usr/bin:/bin";
    char* environment[] = {path_variable, nullptr};
    // Failure comes back as the return value, not in errno. The child's pipe ends are closed here
    // either way: while the board held a write end itself, read_output would never see the end of
    // the output.
    int failed =
        posix_spawn(&pid_, program.c_str(), actions.get(), nullptr, argv.data(), environment);
    ::close(to_child[0]);
    ::close(from_child[1]);
    // The destructor does not run when the constructor throws, so the board's own ends are closed
    // by hand.
    if (failed != 0) {
        pid_ = -1;
        close_fd(input_);
        close_fd(output_);
        throw BoardError("cannot start " + program.string() + ": " + strerror(failed));
    }
}

ProtocolRun::~ProtocolRun() {
    stop();
    close_fd(input_);
    close_fd(output_);
}

void ProtocolRun::feed(std::string_view bytes) {
    if (input_ >= 0) {
        // Drops the written part only once it is at least half the buffer, so an erase never moves
        // more bytes than it frees. Of 100 bytes with 40 written nothing moves; with 50 written,
        // the other 50 move to the front. After the input is closed, new bytes are dropped and not
        // counted.
        if (written_ > 0 && written_ >= waiting_input_.size() / 2) {
            waiting_input_.erase(0, written_);
            written_ = 0;
        }
        waiting_input_.append(bytes);
        fed_ += bytes.size();
    }
}

void ProtocolRun::write_waiting() {
    constexpr size_t chunk = 64 * 1024;
    while (input_waiting() > 0 && input_ >= 0) {
        ssize_t n =
            ::write(input_, waiting_input_.data() + written_, std::min(chunk, input_waiting()));
        if (n > 0) {
            written_ += static_cast<size_t>(n);
            if (input_waiting() == 0) {
                waiting_input_.clear();
                written_ = 0;
            }
            return;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // EAGAIN means the pipe is full: the bytes stay for the next call.
        if (n < 0 && errno != EAGAIN) {
            // The program no longer reads: what waits for it is moot.
            waiting_input_.clear();
            written_ = 0;
            close_input();
        }
        return;
    }
}

std::string ProtocolRun::read_output() {
    std::string got;
    char buffer[16384];
    // Stops once 64 KiB are gathered, so a busy program cannot hold the loop. The last read may
    // overshoot: 65535 bytes plus a full buffer gives 81919.
    while (output_ >= 0 && got.size() < 4 * sizeof buffer) {
        ssize_t n = ::read(output_, buffer, sizeof buffer);
        if (n > 0) {
            got.append(buffer, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // errno counts only when the read failed, so the end of file is tested first. On
            // EAGAIN the pipe stays open for a later call.
            if (n == 0 || errno != EAGAIN) {
                output_ended_ = true;
                close_fd(output_);
            }
            break;
        }
    }
    return got;
}

bool ProtocolRun::over() {
    if (!ended_ && pid_ > 0) {
        int status = 0;
        pid_t got = waitpid(pid_, &status, WNOHANG);
        if (got == pid_) {
            ended_ = true;
            // Death by a signal is no success, whatever was transferred.
            status_ok_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            // Once reaped, the process id may be given to another process; clearing it keeps stop
            // from killing that one.
            pid_ = -1;
            close_input();
        }
    }
    return ended_ && output_ended_;
}

void ProtocolRun::stop() {
    // Skipped when over has already reaped the program, so a success it recorded survives a later
    // stop. A program that has exited but was not yet reaped counts as failed.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        ended_ = true;
        status_ok_ = false;
    }
    close_input();
    // Output not yet read is given up, so that over returns true from now on.
    output_ended_ = true;
    close_fd(output_);
}

void ProtocolRun::close_input() {
    close_fd(input_);
}

} // namespace board
