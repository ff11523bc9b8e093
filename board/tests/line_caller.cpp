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
#include <utility>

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

// sz's ZEOF as a binary header, with a 16- or a 32-bit check; a data byte
// never looks like it, for the board's sz escapes ZDLE in data.
constexpr std::string_view end_of_file_headers[] = {"*\x18"
                                                    "A\x0b",
                                                    "*\x18"
                                                    "C\x0b"};
constexpr size_t mid_data_bytes = 256 * 1024;

} // namespace

LineCaller::LineCaller(uint16_t port, int rows, int columns, std::string terminal)
    : LineCaller("127.0.0.1", port, {}, rows, columns, std::move(terminal)) {}

LineCaller::LineCaller(const std::string& board, uint16_t port, const std::string& from)
    : LineCaller(board, port, from, 0, 0, "ANSI") {}

LineCaller::LineCaller(const std::string& board, uint16_t port, const std::string& from, int rows,
                       int columns, std::string terminal)
    : rows_(rows), columns_(columns), terminal_(std::move(terminal)),
      options_(client_options(rows > 0 || columns > 0, !terminal_.empty())) {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    sockaddr_in own{};
    own.sin_family = AF_INET;
    bool addresses = inet_pton(AF_INET, board.c_str(), &to.sin_addr) == 1 &&
                     (from.empty() || inet_pton(AF_INET, from.c_str(), &own.sin_addr) == 1);
    if (socket_ < 0 || !addresses ||
        (!from.empty() && ::bind(socket_, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0) ||
        ::connect(socket_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        std::string why = addresses ? strerror(errno) : "not an IPv4 address";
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

std::optional<size_t> LineCaller::hold_in(std::string_view bytes) {
    if (!hold_) {
        return std::nullopt;
    }
    std::string seen = stream_tail_ + std::string(bytes);
    size_t before = stream_tail_.size();
    stream_seen_ += bytes.size();
    stream_tail_ = seen.substr(seen.size() - std::min<size_t>(seen.size(), 8));
    size_t found = std::string::npos;
    switch (*hold_) {
    case Hold::mid_data:
        if (stream_seen_ >= mid_data_bytes) {
            found = before + bytes.size();
        }
        for (std::string_view eof : end_of_file_headers) {
            if (seen.find(eof) != std::string::npos) {
                found = std::string::npos; // the data was over already: no hold
            }
        }
        break;
    case Hold::before_eof_answer:
        for (std::string_view eof : end_of_file_headers) {
            found = std::min(found, seen.find(eof));
        }
        break;
    case Hold::before_fin_answer:
        found = seen.find(finish_header);
        if (found != std::string::npos) {
            found -= std::min<size_t>(found, 2); // its two ZPADs
        }
        break;
    }
    if (found == std::string::npos) {
        return std::nullopt;
    }
    return found > before ? found - before : 0;
}

// The board's bytes go to the transfer program until its last protocol
// byte, then to the screen again.
void LineCaller::from_board(std::string_view bytes) {
    if (transfer_ == Transfer::none || protocol_over_) {
        screen_.append(bytes);
        return;
    }
    if (holding_) {
        held_.append(bytes);
        return;
    }
    if (std::optional<size_t> at = hold_in(bytes)) {
        holding_ = true;
        held_ = bytes.substr(*at);
        bytes = bytes.substr(0, *at);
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

// send() may take part of the bytes, so the loop goes on with the remainder. MSG_NOSIGNAL turns a
// write to a closed line into an error instead of a SIGPIPE that would end the test program; the
// error marks the line closed.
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
            to_program_ += for_program_.size();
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
        if (hang_up_ && hang_up_(to_program_, !said.empty())) {
            drop();
            return false;
        }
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

// True means that both prompts came and were answered, not that the board accepted the login;
// callers wait for its reply themselves.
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
    holding_ = false;
    held_.clear();
    stream_tail_.clear();
    stream_seen_ = 0;
    run_ =
        std::make_unique<ProtocolRun>(kind == Transfer::receiving ? receive_program : send_program,
                                      arguments, folder, Clock::now() + std::chrono::seconds(60));
    from_board(first);
    run_program();
    return holding_ || end_program();
}

void LineCaller::run_program() {
    while (!run_->over() && Clock::now() < run_->deadline() && !holding_) {
        if (!pump(std::chrono::milliseconds(20)) && !run_->over()) {
            run_->stop();
        }
    }
}

bool LineCaller::end_program() {
    // Protocol bytes the program did not take stay off the screen.
    bool whole = run_->succeeded();
    run_.reset();
    transfer_ = Transfer::none;
    for_program_.clear();
    hold_.reset();
    return whole;
}

bool LineCaller::receive_until(const std::filesystem::path& folder, Hold at) {
    hold_ = at;
    bool held = receive_by_zmodem(folder) && holding_;
    if (!held) {
        hold_.reset();
    }
    return held;
}

bool LineCaller::go_on_receiving() {
    if (!run_ || !holding_) {
        return false;
    }
    holding_ = false;
    hold_.reset();
    from_board(std::exchange(held_, {}));
    run_program();
    return end_program();
}

size_t LineCaller::send_without_reading(const std::string& pattern, size_t bytes,
                                        std::chrono::milliseconds limit) {
    std::string block;
    while (block.size() < 65536) {
        block += pattern;
    }
    auto until = Clock::now() + limit;
    size_t sent = 0;
    while (sent < bytes && Clock::now() < until && socket_ >= 0) {
        size_t size = std::min(block.size(), bytes - sent);
        ssize_t n = ::send(socket_, block.data(), size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd writable{socket_, POLLOUT, 0};
            ::poll(&writable, 1, 50);
        } else {
            break;
        }
    }
    return sent;
}

bool LineCaller::receive_by_zmodem(const std::filesystem::path& folder) {
    return run_protocol(Transfer::receiving, std::string(download_start), folder,
                        {"-b", "-u", "-y", "-q"});
}

bool LineCaller::receive_by_zmodem(const std::filesystem::path& folder, HangUp hang_up) {
    // A small window, so that what the board has sent stays close to what
    // rz has had when the leecher hangs up.
    int window = 65536;
    setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    hang_up_ = std::move(hang_up);
    to_program_ = 0;
    bool whole = receive_by_zmodem(folder);
    hang_up_ = nullptr;
    return whole;
}

bool LineCaller::send_by_zmodem(const std::filesystem::path& file) {
    // sz runs in the file's folder and gets the bare name; "--" keeps a name that starts with a
    // dash from being read as an option.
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

std::string LineCaller::take_arrived(std::chrono::milliseconds limit) {
    if (read_up_to_ == screen_.size()) {
        pump(limit);
    }
    std::string arrived = screen_.substr(read_up_to_);
    read_up_to_ = screen_.size();
    return arrived;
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

// The closing shows only by reading, so this keeps pumping; text that arrives meanwhile is still
// put on the screen.
bool LineCaller::closed_by_board(std::chrono::milliseconds limit) {
    auto until = Clock::now() + limit;
    while (!closed_ && Clock::now() < until) {
        pump(std::chrono::milliseconds(100));
    }
    return closed_;
}

} // namespace board
