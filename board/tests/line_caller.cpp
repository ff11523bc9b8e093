#include "line_caller.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <libtelnet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace board {
namespace {

using Clock = std::chrono::steady_clock;

// The client lets the board echo and suppress go-ahead, goes binary with it
// for transfers and, when it has them, tells its window and its type.
std::vector<telnet_telopt_t> client_options(bool sized, bool typed) {
    std::vector<telnet_telopt_t> options = {
        {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
        {TELNET_TELOPT_SGA, TELNET_WONT, TELNET_DO},
        {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    };
    if (sized) {
        options.push_back({TELNET_TELOPT_NAWS, TELNET_WILL, TELNET_DONT});
    }
    if (typed) {
        options.push_back({TELNET_TELOPT_TTYPE, TELNET_WILL, TELNET_DONT});
    }
    options.push_back({-1, 0, 0});
    return options;
}

// ZMODEM's hex headers as a sender and a receiver start with them: ZRQINIT
// from the board's sz, ZRINIT from its rz; ZFIN at the end.
constexpr std::string_view download_start = "**\x18"
                                            "B00";
constexpr std::string_view upload_start = "**\x18"
                                          "B01";
constexpr std::string_view finish_header = "\x18"
                                           "B08";

const std::filesystem::path receive_program = "/usr/bin/rz";
const std::filesystem::path send_program = "/usr/bin/sz";

} // namespace

LineCaller::LineCaller(uint16_t port, int rows, int columns, std::string terminal)
    : rows_(rows), columns_(columns), terminal_(std::move(terminal)),
      options_(client_options(rows > 0 || columns > 0, !terminal_.empty())) {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in board{};
    board.sin_family = AF_INET;
    board.sin_port = htons(port);
    board.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket_ < 0 || ::connect(socket_, reinterpret_cast<sockaddr*>(&board), sizeof board) != 0) {
        std::string why = strerror(errno);
        if (socket_ >= 0) {
            ::close(socket_);
        }
        throw std::runtime_error("cannot call the board: " + why);
    }
    int yes = 1;
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    telnet_ = telnet_init(options_.data(), &LineCaller::event, 0, this);
}

LineCaller::LineCaller(const SshCall& call) : rows_(0), columns_(0) {
    std::filesystem::path folder = call.key.parent_path();
    ssh_ = std::make_unique<ProtocolRun>(
        "/usr/bin/env",
        // A BBS terminal's name, so the board need not ask how it shows characters.
        std::vector<std::string>{"TERM=ansi",
                                 "/usr/bin/ssh",
                                 "-tt",
                                 "-e",
                                 "none",
                                 "-F",
                                 "/dev/null",
                                 "-p",
                                 std::to_string(call.port),
                                 "-o",
                                 "StrictHostKeyChecking=no",
                                 "-o",
                                 "UserKnownHostsFile=" + (folder / "known_hosts").string(),
                                 "-o",
                                 "BatchMode=yes",
                                 "-o",
                                 "IdentitiesOnly=yes",
                                 "-i",
                                 call.key.string(),
                                 call.login + "@127.0.0.1"},
        folder, Clock::now() + std::chrono::hours(1));
}

LineCaller::~LineCaller() {
    run_.reset();
    if (telnet_ != nullptr) {
        telnet_free(telnet_);
    }
    drop();
}

void LineCaller::say(std::string_view bytes) {
    if (ssh_) {
        ssh_->feed(bytes);
        ssh_->write_waiting();
    } else {
        telnet_send(telnet_, bytes.data(), bytes.size());
    }
}

void LineCaller::event(telnet_t*, telnet_event_t* event, void* self) {
    static_cast<LineCaller*>(self)->on_event(*event);
}

void LineCaller::on_event(const telnet_event_t& e) {
    if (e.type == TELNET_EV_DATA) {
        from_board({e.data.buffer, e.data.size});
    } else if (e.type == TELNET_EV_SEND) {
        to_socket({e.data.buffer, e.data.size});
    } else if (e.type == TELNET_EV_DO && e.neg.telopt == TELNET_TELOPT_NAWS) {
        const char size[4] = {static_cast<char>(columns_ >> 8), static_cast<char>(columns_),
                              static_cast<char>(rows_ >> 8), static_cast<char>(rows_)};
        telnet_subnegotiation(telnet_, TELNET_TELOPT_NAWS, size, sizeof size);
    } else if (e.type == TELNET_EV_TTYPE && e.ttype.cmd == TELNET_TTYPE_SEND) {
        telnet_ttype_is(telnet_, terminal_.c_str());
    }
}

// The board's bytes go to the transfer program until its last protocol
// byte, then to the screen again.
void LineCaller::from_board(std::string_view bytes) {
    if (transfer_ == Transfer::none || protocol_over_) {
        screen_.append(bytes);
        return;
    }
    std::string_view rest;
    if (transfer_ == Transfer::receiving &&
        protocol_seen_.find(finish_header) != std::string::npos) {
        // rz has answered the board's ZFIN: "OO" from sz is the last.
        for_program_.append(bytes);
        size_t over = for_program_.find("OO");
        if (over == std::string::npos) {
            return;
        }
        rest = std::string_view(for_program_).substr(over + 2);
        screen_.append(rest);
        for_program_.resize(over + 2);
        protocol_over_ = true;
        return;
    }
    for_program_.append(bytes);
    if (transfer_ == Transfer::sending) {
        // The board's rz ends with its ZFIN header; its line end is the last.
        size_t finish = for_program_.find(finish_header);
        size_t end = finish == std::string::npos ? std::string::npos
                                                 : for_program_.find_first_of("\n\x8a", finish);
        if (end != std::string::npos) {
            screen_.append(for_program_.substr(end + 1));
            for_program_.resize(end + 1);
            protocol_over_ = true;
        }
    }
}

void LineCaller::to_socket(std::string_view bytes) {
    while (!bytes.empty() && socket_ >= 0) {
        ssize_t n = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            closed_ = true;
            return;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

bool LineCaller::pump(std::chrono::milliseconds limit) {
    if (closed_) {
        return false;
    }
    pollfd polled[5] = {
        {socket_, POLLIN, 0}, {-1, POLLIN, 0}, {-1, POLLOUT, 0}, {-1, POLLIN, 0}, {-1, POLLOUT, 0}};
    if (ssh_) {
        polled[3].fd = ssh_->output_fd();
        polled[4].fd = ssh_->input_fd();
    }
    if (run_) {
        if (!for_program_.empty()) {
            run_->feed(for_program_);
            for_program_.clear();
        }
        polled[1].fd = run_->output_fd();
        polled[2].fd = run_->input_fd();
    }
    ::poll(polled, 5, static_cast<int>(limit.count()));
    if (ssh_) {
        ssh_->write_waiting();
        std::string got = ssh_->read_output();
        from_board(got);
        if (got.empty() && ssh_->over()) {
            closed_ = true;
            return false;
        }
    }
    if ((polled[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        char buffer[65536];
        ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            closed_ = true;
            return false;
        }
        telnet_recv(telnet_, buffer, static_cast<size_t>(n));
    }
    if (run_) {
        run_->write_waiting();
        std::string said = run_->read_output();
        if (!said.empty()) {
            protocol_seen_ += said;
            say(said);
        }
    }
    return !closed_;
}

bool LineCaller::wait_for(const std::string& text, std::chrono::milliseconds limit) {
    return wait_for_any({text}, limit).has_value();
}

std::optional<size_t> LineCaller::wait_for_any(const std::vector<std::string>& texts,
                                               std::chrono::milliseconds limit) {
    auto until = Clock::now() + limit;
    size_t longest = 0;
    for (const std::string& t : texts) {
        longest = std::max(longest, t.size());
    }
    // Only what came since the last look is searched, so that a long
    // listing read as it comes costs its length once.
    size_t from = read_up_to_;
    while (true) {
        std::optional<size_t> first;
        size_t first_at = std::string::npos;
        for (size_t i = 0; i < texts.size(); ++i) {
            size_t at = screen_.find(texts[i], from);
            if (at < first_at) {
                first = i;
                first_at = at;
            }
        }
        if (first) {
            read_up_to_ = first_at + texts[*first].size();
            return first;
        }
        auto now = Clock::now();
        if (closed_ || now >= until) {
            return std::nullopt;
        }
        from = std::max(read_up_to_, screen_.size() - std::min(screen_.size(), longest));
        pump(std::min(std::chrono::duration_cast<std::chrono::milliseconds>(until - now),
                      std::chrono::milliseconds(100)));
    }
}

void LineCaller::type(const std::string& line, const std::string& line_end) {
    say(line + line_end);
}

bool LineCaller::answer(const std::string& prompt, const std::string& line) {
    if (!wait_for(prompt)) {
        return false;
    }
    type(line);
    return true;
}

bool LineCaller::log_in(const std::string& login, const std::string& password) {
    return answer("Login: ", login) && answer("Password: ", password);
}

bool LineCaller::search(const std::string& text, bool take_results) {
    return answer("[Q]uit: ", "s") && answer("Search for: ", text) &&
           answer("or A for all: ", "a") && answer("too? (y/n) ", "n") &&
           answer("by ZMODEM now? (y/n) ", take_results ? "y" : "n");
}

bool LineCaller::run_protocol(Transfer kind, const std::string& start,
                              const std::filesystem::path& folder,
                              const std::vector<std::string>& arguments) {
    if (!wait_for(start)) {
        return false;
    }
    // The protocol begins at its first header; what came before is text.
    size_t begins = read_up_to_ - start.size();
    std::string first = screen_.substr(begins);
    screen_.resize(begins);
    read_up_to_ = begins;
    transfer_ = kind;
    protocol_seen_.clear();
    protocol_over_ = false;
    for_program_.clear();
    run_ =
        std::make_unique<ProtocolRun>(kind == Transfer::receiving ? receive_program : send_program,
                                      arguments, folder, Clock::now() + std::chrono::seconds(60));
    from_board(first);
    while (!run_->over() && Clock::now() < run_->deadline()) {
        if (!pump(std::chrono::milliseconds(20)) && !run_->over()) {
            run_->stop();
        }
    }
    // Protocol bytes the program did not take stay off the screen.
    bool whole = run_->succeeded();
    run_.reset();
    transfer_ = Transfer::none;
    for_program_.clear();
    return whole;
}

bool LineCaller::receive_by_zmodem(const std::filesystem::path& folder) {
    return run_protocol(Transfer::receiving, std::string(download_start), folder,
                        {"-b", "-u", "-y", "-q"});
}

bool LineCaller::send_by_zmodem(const std::filesystem::path& file) {
    return run_protocol(Transfer::sending, std::string(upload_start), file.parent_path(),
                        {"-b", "-q", "--", file.filename().string()});
}

bool LineCaller::abort_download() {
    if (!wait_for(std::string(download_start))) {
        return false;
    }
    say(std::string(8, '\x18') + std::string(8, '\b'));
    return true;
}

bool LineCaller::flood(const std::string& bytes, std::chrono::milliseconds limit) {
    auto until = Clock::now() + limit;
    while (!closed_ && Clock::now() < until) {
        pollfd polled{socket_, POLLOUT, 0};
        if (::poll(&polled, 1, 100) <= 0) {
            continue;
        }
        ssize_t n = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            closed_ = true;
        }
    }
    return closed_;
}

void LineCaller::nop() {
    telnet_iac(telnet_, TELNET_NOP);
}

void LineCaller::drop() {
    ssh_.reset();
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
    closed_ = true;
}

bool LineCaller::closed_by_board(std::chrono::milliseconds limit) {
    auto until = Clock::now() + limit;
    while (!closed_ && Clock::now() < until) {
        pump(std::chrono::milliseconds(100));
    }
    return closed_;
}

} // namespace board
