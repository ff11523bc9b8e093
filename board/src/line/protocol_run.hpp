#pragma once
// One run of an external transfer program (lrzsz's sz or rz) as boards have
// always run their protocol drivers: started with a fixed argument list,
// never through a shell, in a folder the board chose, its standard input
// and output on pipes that the board's loop relays to and from the caller's
// connection, and stopped once its time is up.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace board {

using SteadyTime = std::chrono::steady_clock::time_point;

class ProtocolRun {
  public:
    // Throws BoardError when the program cannot be started.
    ProtocolRun(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                const std::filesystem::path& folder, SteadyTime deadline);
    // Stops and reaps a program that still runs.
    ~ProtocolRun();
    ProtocolRun(const ProtocolRun&) = delete;
    ProtocolRun& operator=(const ProtocolRun&) = delete;

    // What may wait for the program before the caller's side is no longer
    // read: the line's own bound, whatever the caller sends.
    static constexpr size_t input_limit = 256 * 1024;

    // The pipes for the loop's poll: the program's output, and its input
    // while bytes wait for it (else -1).
    int output_fd() const { return output_; }
    int input_fd() const { return input_waiting() == 0 ? -1 : input_; }

    // The caller's bytes, for the program.
    void feed(std::string_view bytes);
    size_t input_waiting() const { return waiting_input_.size() - written_; }
    // True while the program has its fill of the caller's bytes waiting.
    bool input_full() const { return input_waiting() >= input_limit; }
    // Bytes the caller has sent it so far.
    size_t bytes_fed() const { return fed_; }
    // Writes one chunk of what waits, as far as the program's pipe takes it
    // now, and gives the loop back.
    void write_waiting();
    // What the program has written, as far as it is there now.
    std::string read_output();

    // Looks whether the program has ended; true once it has and its output
    // is read to the end.
    bool over();
    // It ended by itself with success.
    bool succeeded() const { return ended_ && status_ok_; }
    SteadyTime deadline() const { return deadline_; }
    // Stops the program (time up, the line dropped, the caller aborted).
    void stop();

  private:
    void close_input();

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string waiting_input_;
    size_t written_ = 0; // of waiting_input_, already in the pipe
    size_t fed_ = 0;
    bool output_ended_ = false;
    bool ended_ = false;
    bool status_ok_ = false;
    SteadyTime deadline_;
};

} // namespace board
