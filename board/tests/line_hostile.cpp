#include "line_hostile.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace board {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class RawLine {
  public:
    RawLine(const LineAddress& to, const std::string& from) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in board{}, own{};
        board.sin_family = own.sin_family = AF_INET;
        board.sin_port = htons(to.port);
        if (fd_ < 0 || inet_pton(AF_INET, to.board.c_str(), &board.sin_addr) != 1 ||
            inet_pton(AF_INET, from.c_str(), &own.sin_addr) != 1 ||
            ::bind(fd_, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0 ||
            ::connect(fd_, reinterpret_cast<sockaddr*>(&board), sizeof board) != 0) {
            closed_ = true;
        }
    }
    ~RawLine() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    RawLine(const RawLine&) = delete;
    RawLine& operator=(const RawLine&) = delete;

    bool closed() const { return closed_; }

    // Reads for up to `limit`; false once the board has closed the line.
    bool read_for(std::chrono::milliseconds limit) {
        pollfd p{fd_, POLLIN, 0};
        if (closed_ || ::poll(&p, 1, static_cast<int>(limit.count())) < 0) {
            return !closed_;
        }
        if ((p.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            char buffer[16384];
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closed_ = true;
            } else {
                seen_.append(buffer, static_cast<size_t>(n));
                if (seen_.size() > 65536) {
                    seen_.erase(0, seen_.size() - 4096);
                }
            }
        }
        return !closed_;
    }
    bool read_until(const std::string& text, std::chrono::milliseconds limit) {
        auto until = Clock::now() + limit;
        while (seen_.find(text) == std::string::npos) {
            if (Clock::now() >= until || !read_for(100ms)) {
                return false;
            }
        }
        seen_.clear();
        return true;
    }
    // Sends what the socket takes now; false once the line is closed.
    bool send_now(std::string_view bytes, uint64_t& sent) {
        ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<uint64_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            closed_ = true;
        }
        return !closed_;
    }
    // Whether the board has hung up, without reading what it sent.
    bool hung_up() {
        pollfd p{fd_, POLLRDHUP, 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
            closed_ = true;
        }
        return closed_;
    }
    bool type(const std::string& line) {
        uint64_t sent = 0;
        std::string typed = line + "\r\n";
        return send_now(typed, sent) && sent == typed.size();
    }

  private:
    int fd_ = -1;
    bool closed_ = false;
    std::string seen_;
};

// Types `keys` as fast as the socket takes them, never reading.
void flood(RawLine& line, const std::string& keys, const std::atomic<bool>& stop,
           HostileTally& tally) {
    std::string burst;
    while (burst.size() < 65536) {
        burst += keys;
    }
    uint64_t sent = 0;
    while (!stop && line.send_now(burst, sent) && !line.hung_up()) {
        tally.flood_bytes += sent;
        sent = 0;
        std::this_thread::sleep_for(1ms);
    }
    if (!stop) {
        ++tally.floods_ended;
    }
}

void pause_unless_stopped(const std::atomic<bool>& stop, std::chrono::milliseconds wait) {
    for (auto until = Clock::now() + wait; !stop && Clock::now() < until;) {
        std::this_thread::sleep_for(50ms);
    }
}

} // namespace

void flood_at_login(const LineAddress& to, const std::string& from, const std::atomic<bool>& stop,
                    HostileTally& tally) {
    while (!stop) {
        RawLine line(to, from);
        if (line.read_until("Login: ", 30s)) {
            flood(line, "\r", stop, tally);
        }
        pause_unless_stopped(stop, 1s);
    }
}

void flood_at_menu(const LineAddress& to, const std::string& from, const std::string& login,
                   const std::atomic<bool>& stop, HostileTally& tally) {
    while (!stop) {
        RawLine line(to, from);
        if (line.read_until("Login: ", 30s) && line.type(login) &&
            line.read_until("Password: ", 30s) && line.type(login + "-secret") &&
            line.read_until("[Q]uit: ", 30s)) {
            flood(line, "x\r\n", stop, tally);
        }
        pause_unless_stopped(stop, 1s);
    }
}

void hold_silently(const LineAddress& to, const std::string& from, const std::atomic<bool>& stop,
                   HostileTally& tally) {
    const std::string nop = "\xff\xf1";
    while (!stop) {
        RawLine line(to, from);
        auto since = Clock::now();
        auto next_nop = since;
        while (!stop && !line.closed()) {
            if (Clock::now() >= next_nop) {
                uint64_t sent = 0;
                line.send_now(nop, sent);
                next_nop += 5s;
            }
            line.read_for(200ms);
        }
        tally.silent_ended += stop ? 0 : 1;
        auto held = static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - since).count());
        uint64_t longest = tally.silent_longest;
        while (held > longest && !tally.silent_longest.compare_exchange_weak(longest, held)) {
        }
        pause_unless_stopped(stop, 1s);
    }
}

void guess_passwords(const LineAddress& to, const std::string& from, const std::string& login,
                     const std::atomic<bool>& stop, HostileTally& tally) {
    for (uint64_t guess = 0; !stop; ++guess) {
        RawLine line(to, from);
        ++tally.guess_calls;
        if (line.read_until("Login: ", 30s) && line.type(login) &&
            line.read_until("Password: ", 30s) && line.type("guess" + std::to_string(guess)) &&
            line.read_until("Wrong login or password", 30s)) {
            ++tally.guesses;
        } else if (line.closed()) {
            pause_unless_stopped(stop, 100ms);
        }
    }
}

} // namespace board
