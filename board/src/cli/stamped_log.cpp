/*
 * A log stream that acts as its own buffer and passes characters on to standard error, putting the
 * time before each line unless the output goes to systemd's journal. The overflow method remembers
 * between calls whether the next character starts a line, and flushes at each line end.
 */
#include "cli/stamped_log.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <sys/stat.h>

namespace board {
namespace {

// "2027-01-01 15:22:11 ", local time.
std::string stamp_now() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S ", &local);
    return std::string(text, n);
}

} // namespace

StampedLog::StampedLog()
    : std::ostream(static_cast<std::streambuf*>(this)), stamped_(!to_journal()) {}

// systemd names the device and inode of the stream it connected; the board
// may have been started elsewhere with the variable inherited.
bool StampedLog::to_journal() {
    const char* stream = std::getenv("JOURNAL_STREAM");
    unsigned long long device = 0;
    unsigned long long inode = 0;
    struct stat error_stream {};
    return stream != nullptr && std::sscanf(stream, "%llu:%llu", &device, &inode) == 2 &&
           ::fstat(2, &error_stream) == 0 && error_stream.st_dev == device &&
           error_stream.st_ino == inode;
}

int StampedLog::overflow(int c) {
    if (c == std::char_traits<char>::eof()) {
        return std::char_traits<char>::not_eof(c);
    }
    // The stamp waits for a line's first character, so it gives the time the line begins, not when
    // the previous one ended. An empty line is stamped too.
    if (at_line_start_ && stamped_) {
        std::cerr << stamp_now();
    }
    std::cerr.put(static_cast<char>(c));
    at_line_start_ = c == '\n';
    if (at_line_start_) {
        std::cerr.flush();
    }
    return c;
}

int StampedLog::sync() {
    std::cerr.flush();
    return std::cerr ? 0 : -1;
}

} // namespace board
