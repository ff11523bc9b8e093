#include "line/node.hpp"

#include "errors/board_error.hpp"
#include "line/password_hash.hpp"
#include "session/sysop_report.hpp"
#include "session/tag_relay.hpp"
#include "site/caller_files.hpp"
#include "text/safe_text.hpp"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace board {
namespace {

// More than this waiting for a slow caller, and the board holds back and
// echoes nothing; past the line's limit the line is dropped, so that a caller
// who sends and never reads cannot make the board's memory grow.
constexpr size_t backlog_limit = 256 * 1024;
constexpr size_t output_limit = 1024 * 1024;
constexpr int tries = 3;
// A connection being closed gets this long to take the last words.
constexpr auto closing_time = std::chrono::seconds(5);

} // namespace

Node::Node(int socket, std::string address, NodeServices& services, SteadyTime now)
    : services_(services), socket_(socket), address_(std::move(address)), channel_(*this),
      dialogue_(screen_),
      courier_(services.site, services.settings.transfers, dialogue_, screen_, channel_),
      connected_at_(now), now_(now), last_heard_(now) {
    channel_.open();
    dialogue_.welcome(services_.site.board().settings().system_name);
    dialogue_.ask_login();
    flush_screen();
}

Node::~Node() {
    drop();
}

void Node::readable(SteadyTime now) {
    char buffer[65536];
    ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        drop();
        return;
    }
    if (n < 0) {
        return;
    }
    now_ = now;
    channel_.received({buffer, static_cast<size_t>(n)});
    if (channel_.broken()) {
        drop();
        return;
    }
    take_lines(now);
}

void Node::writable() {
    while (!outgoing_.empty() && socket_ >= 0) {
        ssize_t n = ::send(socket_, outgoing_.data(), outgoing_.size(), MSG_NOSIGNAL);
        if (n > 0) {
            outgoing_.erase(0, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n < 0 && errno != EAGAIN) {
                drop();
            }
            return;
        }
    }
}

void Node::caller_sent(std::string_view bytes) {
    last_heard_ = now_;
    if (courier_.running()) {
        courier_.caller_sent(bytes);
        return;
    }
    // What comes while the board waits is dropped unseen: a password typed
    // ahead of the next prompt is never echoed.
    if (state_ == State::closing || state_ == State::waiting_to_check ||
        state_ == State::waiting_to_retry) {
        return;
    }
    // ZMODEM's "over and out" from the caller's sz that the board's rz left
    // unread is no typing.
    if (courier_.take_ended() && bytes.starts_with("OO")) {
        bytes.remove_prefix(2);
    }
    if (screen_.holding()) {
        screen_.show_more();
        return;
    }
    // A line at a time, so that what follows a login is typed at the
    // password prompt, unseen, and what follows a password waits with it.
    while (!bytes.empty() && (state_ == State::login || state_ == State::password)) {
        size_t end = bytes.find_first_of("\r\n");
        size_t line = end == std::string_view::npos ? bytes.size() : end + 1;
        type(bytes.substr(0, line));
        bytes.remove_prefix(line);
        take_lines(now_);
    }
    if (state_ == State::in_call && !bytes.empty()) {
        type(bytes);
    }
}

// A caller whose side reads too little gets no echo until it has read.
void Node::type(std::string_view bytes) {
    std::string echo = typed_.type(bytes);
    flush_screen();
    if (outgoing_.size() < backlog_limit) {
        channel_.send(echo);
    }
}

void Node::to_socket(std::string_view bytes) {
    if (outgoing_.size() + bytes.size() > output_limit) {
        overflowed_ = true;
        return;
    }
    outgoing_.append(bytes);
}

void Node::window_size(int, int rows) {
    screen_.set_rows(rows);
}

void Node::take_lines(SteadyTime now) {
    while (true) {
        std::optional<std::string> line;
        switch (state_) {
        case State::login:
            line = typed_.next_line();
            if (!line) {
                return;
            }
            if (line->empty()) {
                dialogue_.ask_login();
                break;
            }
            login_ = *line;
            state_ = State::password;
            typed_.hide(true);
            dialogue_.ask_password();
            break;
        case State::password:
            line = typed_.next_line();
            if (!line) {
                return;
            }
            take_password(*line, now);
            break;
        case State::in_call:
            while (dialogue_.asking() && (line = typed_.next_line())) {
                dialogue_.typed(*line);
            }
            return;
        case State::waiting_to_check:
        case State::waiting_to_retry:
        case State::closing:
            return;
        }
    }
}

// No password from an address is checked before its wait after a failure
// is over, on this line or another: a guesser who hangs up after each wrong
// password gains nothing.
void Node::take_password(std::string& password, SteadyTime now) {
    typed_.hide(false);
    if (now < services_.failed_logins.next_check(address_)) {
        password_.swap(password);
        explicit_bzero(password.data(), password.size());
        state_ = State::waiting_to_check;
        typed_.forget();
        return;
    }
    check_password(password, now);
    explicit_bzero(password.data(), password.size());
}

void Node::check_password(const std::string& password, SteadyTime now) {
    auto caller = services_.site.callers().find(login_);
    std::optional<std::string> hash;
    if (caller) {
        hash = services_.passwords.hash_of(caller->id);
    }
    bool good = false;
    if (hash) {
        good = password_matches(password, *hash);
    } else {
        check_against_nothing(password);
    }
    if (!good) {
        ++failures_;
        auto delay = services_.failed_logins.failed(address_, now);
        // Neither the login nor the password is logged: either may be the
        // other, typed in the wrong place.
        services_.log << "kwboard: a failed login from " << address_ << "\n";
        dialogue_.login_failed(failures_ >= tries);
        typed_.forget();
        if (failures_ >= tries) {
            close_after_saying();
        } else {
            state_ = State::waiting_to_retry;
            retry_at_ = now + delay;
        }
        return;
    }
    services_.failed_logins.succeeded(address_);
    login_on_line_ = caller->login;
    services_.log << "kwboard: " << caller->login << " on line from " << address_ << "\n";
    start_call(*caller, has_tagged_files_waiting(*caller));
}

bool Node::has_tagged_files_waiting(const CallerRow& caller) const {
    try {
        std::optional<offline::TagFile> tags =
            read_tag_file(open_caller_folder(services_.site.paths(), caller.folder));
        return tags && TagRelay(std::move(*tags), services_.site.journal().kept_statuses(caller.id))
                               .waiting() > 0;
    } catch (const BoardError&) {
        // The run would only say that it cannot read it; the menu follows.
        return false;
    }
}

// One session per caller across the board: a caller on line elsewhere is
// told so by the session, whose call then ends at once.
void Node::start_call(const CallerRow& caller, bool tagged) {
    tagged_call_ = tagged;
    dialogue_.menu_follows(tagged);
    session_ = &services_.run.add_caller(caller.login, tagged ? "-T" : "", dialogue_, &courier_);
    state_ = State::in_call;
}

void Node::after_call() {
    bool go_on = tagged_call_ && !session_->failure();
    report_call(services_.log, login_on_line_, *session_);
    services_.run.release(*session_);
    session_ = nullptr;
    if (go_on) {
        // The tagged files first, as the board does at a "-T" call; then
        // the menu on the same line.
        if (auto caller = services_.site.callers().find(login_on_line_)) {
            start_call(*caller, false);
            return;
        }
    }
    services_.log << "kwboard: " << login_on_line_ << "'s call ended\n";
    login_on_line_.clear();
    close_after_saying();
}

bool Node::logging_in() const {
    return state_ == State::login || state_ == State::password ||
           state_ == State::waiting_to_check || state_ == State::waiting_to_retry;
}

bool Node::waits_for_caller() const {
    switch (state_) {
    case State::login:
    case State::password:
        return true;
    case State::in_call:
        return !courier_.busy() && (dialogue_.asking() || screen_.holding());
    case State::waiting_to_check:
    case State::waiting_to_retry:
    case State::closing:
        return false;
    }
    return false;
}

void Node::pump(SteadyTime now) {
    if (gone()) {
        return;
    }
    now_ = now;
    courier_.pump(now, outgoing_.size() < backlog_limit);
    if (state_ == State::waiting_to_check && now >= services_.failed_logins.next_check(address_)) {
        check_password(password_, now);
        explicit_bzero(password_.data(), password_.size());
        password_.clear();
    }
    if (state_ == State::waiting_to_retry && now >= retry_at_) {
        state_ = State::login;
        typed_.forget();
        dialogue_.ask_login();
    }
    if (state_ == State::in_call && session_->finished()) {
        after_call();
    }
    if (waits_for_caller() && now - last_heard_ > services_.settings.idle_limit) {
        services_.log << "kwboard: the line from " << address_ << " was idle too long\n";
        dialogue_.idle_too_long();
        hang_up();
        close_after_saying();
    }
    // Sending nothing but telnet's commands keeps no line: the time to log
    // in runs from the connection.
    if (logging_in() && now - connected_at_ >= services_.settings.login_limit) {
        services_.log << "kwboard: the line from " << address_ << " did not log in in time\n";
        dialogue_.login_time_over();
        close_after_saying();
    }
    take_lines(now);
    flush_screen();
    if (overflowed_) {
        services_.log << "kwboard: the line from " << address_
                      << " read too little of what the board sent; it is dropped\n";
        drop();
        return;
    }
    screen_.set_behind(outgoing_.size() > backlog_limit);
    writable();
    // Gone in the same turn once the last words went out: the line is free
    // for the next caller at once.
    if (state_ == State::closing && (outgoing_.empty() || now >= closing_until_)) {
        drop();
    }
}

SteadyTime Node::next_timer() const {
    if (courier_.busy() || state_ == State::closing) {
        // Transfers are looked at often: their programs end by themselves.
        return SteadyTime::clock::now() + std::chrono::milliseconds(10);
    }
    SteadyTime next = last_heard_ + services_.settings.idle_limit + std::chrono::milliseconds(1);
    if (logging_in()) {
        next = std::min(next, connected_at_ + services_.settings.login_limit);
    }
    if (state_ == State::waiting_to_check) {
        next = std::min(next, services_.failed_logins.next_check(address_));
    }
    if (state_ == State::waiting_to_retry) {
        next = std::min(next, retry_at_);
    }
    return next;
}

void Node::hang_up() {
    if (session_) {
        session_->hang_up();
        report_call(services_.log, login_on_line_, *session_);
        services_.run.release(*session_);
        session_ = nullptr;
        services_.log << "kwboard: " << login_on_line_ << "'s line dropped\n";
        login_on_line_.clear();
    }
}

void Node::fail(const std::string& why) {
    services_.log << "kwboard: the board cannot go on with the line from " << address_ << ": "
                  << shown(why) << "\n";
    hang_up();
    dialogue_.call_failed(why);
    flush_screen();
    close_after_saying();
}

void Node::close_after_saying() {
    if (state_ != State::closing) {
        state_ = State::closing;
        closing_until_ = SteadyTime::clock::now() + closing_time;
    }
}

void Node::drop() {
    explicit_bzero(password_.data(), password_.size());
    hang_up();
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
}

void Node::flush_screen() {
    std::string shown = screen_.take_shown();
    if (!shown.empty()) {
        channel_.send(shown);
    }
}

} // namespace board
