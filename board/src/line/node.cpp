#include "line/node.hpp"

#include "caller/typed_text.hpp"
#include "db/caller_terminals.hpp"
#include "db/code_page_setting.hpp"
#include "db/database.hpp"
#include "errors/board_error.hpp"
#include "line/password_login.hpp"
#include "line/terminal_characters.hpp"
#include "session/sysop_report.hpp"
#include "session/tag_relay.hpp"
#include "site/caller_files.hpp"
#include "text/safe_text.hpp"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <utility>

namespace board {
namespace {

// More than this waiting for a slow caller, and the board holds back and
// echoes nothing; past the link's limit the line is dropped.
constexpr size_t backlog_limit = 256 * 1024;
// Failed logins allowed on one connection: the first two lead back to the login prompt, the third
// closes the line.
constexpr int tries = 3;
// A connection being closed gets this long to take the last words.
constexpr auto closing_time = std::chrono::seconds(5);

} // namespace

Node::Node(std::unique_ptr<LineLink> link, std::string address, NodeServices& services,
           SteadyTime now)
    : services_(services), link_(std::move(link)), address_(std::move(address)), dialogue_(screen_),
      courier_(services.site, services.settings.transfers, dialogue_, screen_, *link_),
      connected_at_(now), now_(now), last_heard_(now),
      code_page_(offline::CodePageNumbered(CodePageSetting(services.site.database()).number())
                     .value_or(default_code_page)) {
    link_->open(*this);
}

Node::~Node() {
    drop();
}

bool Node::wants_to_read() const {
    const ProtocolRun* run = courier_.running();
    return run == nullptr || !run->input_full();
}

void Node::readable(SteadyTime now) {
    now_ = now;
    if (!wants_to_read()) {
        // Only whether the caller is still there: a line gone while its
        // bytes wait is dropped, not polled again and again.
        char probe;
        ssize_t n = ::recv(link_->fd(), &probe, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            drop();
        }
        return;
    }
    link_->readable(now);
    if (link_->closed()) {
        drop();
        return;
    }
    take_lines(now);
}

void Node::writable() {
    link_->writable();
}

void Node::link_opened(const std::optional<std::string>& login) {
    dialogue_.welcome(services_.site.board().settings().system_name);
    if (!login) {
        state_ = State::login;
        dialogue_.ask_login();
    } else if (auto caller = services_.site.callers().find(*login)) {
        logged_in(*caller);
    } else {
        close_after_saying();
    }
    flush_screen();
}

void Node::caller_sent(std::string_view bytes) {
    last_heard_ = now_;
    if (courier_.caller_sent(bytes, SteadyTime::clock::now())) {
        return;
    }
    // What comes while the board waits is dropped unseen: a password typed
    // ahead of the next prompt is never echoed.
    if (state_ == State::closing || state_ == State::waiting_to_check ||
        state_ == State::checking || state_ == State::waiting_to_retry) {
        return;
    }
    // ZMODEM's "over and out" from the caller's sz that the board's rz left
    // unread is no typing.
    if (courier_.take_ended() && bytes.starts_with("OO")) {
        bytes.remove_prefix(2);
    }
    bytes.remove_prefix(screen_.answer_more(bytes));
    // A line at a time, so that what follows a login is typed at the
    // password prompt, unseen, and what follows a password waits with it.
    while (!bytes.empty() && (state_ == State::login || state_ == State::password)) {
        size_t end = bytes.find_first_of("\r\n");
        size_t line = end == std::string_view::npos ? bytes.size() : end + 1;
        type(bytes.substr(0, line));
        bytes.remove_prefix(line);
        take_lines(now_);
    }
    if ((state_ == State::in_call || state_ == State::characters) && !bytes.empty()) {
        type(bytes);
    }
}

// A caller whose side reads too little gets no echo until it has read.
void Node::type(std::string_view bytes) {
    std::string echo = typed_.type(bytes);
    flush_screen();
    if (link_->backlog() < backlog_limit) {
        link_->send(echo);
    }
}

void Node::terminal_type(std::string_view name) {
    terminal_type_ = name.substr(0, 64);
}

void Node::window_size(int columns, int rows) {
    screen_.set_rows(rows);
    dialogue_.set_columns(columns > 0 ? static_cast<size_t>(columns) : default_columns);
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
        case State::characters:
            line = typed_.next_line();
            if (!line) {
                return;
            }
            take_characters(*line);
            break;
        case State::in_call:
            while (dialogue_.asking() && (line = typed_.next_line())) {
                dialogue_.typed(utf8_ ? code_page_of_utf8(*line, code_page_) : *line);
            }
            return;
        case State::connecting:
        case State::waiting_to_check:
        case State::checking:
        case State::waiting_to_retry:
        case State::closing:
            return;
        }
    }
}

// No password from an address is checked before its wait after a failure
// is over, nor while another of its checks runs, on this line or another: a
// guesser who hangs up after each wrong password, or sends them on several
// lines at once, gains nothing.
void Node::take_password(std::string& password, SteadyTime now) {
    typed_.hide(false);
    if (!may_check(now) || !check_password(password, now)) {
        password_.swap(password);
        state_ = State::waiting_to_check;
        typed_.forget();
    }
    explicit_bzero(password.data(), password.size());
}

bool Node::may_check(SteadyTime now) const {
    return now >= services_.failed_logins.next_check(address_) && now >= post_again_at_ &&
           !services_.failed_logins.check_running(address_);
}

// The hash is read here, on the loop; the check itself runs on a worker.
bool Node::check_password(const std::string& password, SteadyTime now) {
    PasswordOnFile on_file = password_on_file(services_.site, services_.passwords, login_);
    std::optional<uint64_t> ticket = services_.checks.post(std::move(on_file.hash), password);
    if (!ticket) {
        post_again_at_ = now + std::chrono::milliseconds(20);
        return false;
    }
    services_.failed_logins.check_started(*ticket, address_);
    check_ticket_ = *ticket;
    // Held apart from the node: a caller at the menu has no use for it.
    checked_for_ =
        on_file.caller ? std::make_unique<CallerRow>(std::move(*on_file.caller)) : nullptr;
    state_ = State::checking;
    return true;
}

std::optional<uint64_t> Node::check_waited_for() const {
    return state_ == State::checking ? std::optional(check_ticket_) : link_->check_waited_for();
}

void Node::password_checked(bool matches, SteadyTime now) {
    if (state_ != State::checking) {
        link_->password_checked(matches, now);
        return;
    }
    services_.failed_logins.check_ended(check_ticket_);
    std::unique_ptr<CallerRow> caller = std::move(checked_for_);
    if (!matches || !caller) {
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
    } else {
        logged_in(*caller);
    }
    flush_screen();
}

void Node::logged_in(const CallerRow& caller) {
    services_.failed_logins.succeeded(address_);
    login_on_line_ = caller.login;
    services_.log << "kwboard: " << caller.login << " on line from " << address_ << "\n";
    settle_characters(caller);
}

void Node::settle_characters(const CallerRow& caller) {
    std::optional<bool> utf8 = utf8_terminal_named(terminal_type_);
    if (!utf8) {
        utf8 = CallerTerminals(services_.site.database()).takes_utf8(caller.id);
    }
    if (utf8) {
        start_first_call(caller, *utf8);
        return;
    }
    state_ = State::characters;
    dialogue_.ask_characters();
}

void Node::take_characters(const std::string& answer) {
    std::string typed = trimmed(answer);
    auto caller = services_.site.callers().find(login_on_line_);
    if ((typed != "1" && typed != "2") || !caller) {
        dialogue_.ask_characters();
        return;
    }
    try {
        ShorterLockWait wait(services_.site.database(), std::chrono::milliseconds(100));
        CallerTerminals(services_.site.database()).set(caller->id, typed == "2");
    } catch (const BoardError&) {
        // The loop waits for no other program's lock: the answer unkept, the
        // question comes again at the next call.
    }
    start_first_call(*caller, typed == "2");
}

void Node::start_first_call(const CallerRow& caller, bool utf8) {
    utf8_ = utf8;
    screen_.set_utf8(utf8 ? std::optional(code_page_) : std::nullopt);
    start_call(caller, has_tagged_files_waiting(caller));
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
    session_ = &services_.rooms.add_caller(caller, tagged ? "-T" : "", dialogue_, &courier_);
    state_ = State::in_call;
}

void Node::after_call() {
    bool go_on = tagged_call_ && !session_->failure();
    report_call(services_.log, login_on_line_, *session_);
    services_.rooms.release(*session_);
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
    return state_ == State::connecting || state_ == State::login || state_ == State::password ||
           state_ == State::waiting_to_check || state_ == State::checking ||
           state_ == State::waiting_to_retry;
}

bool Node::waits_for_caller() const {
    switch (state_) {
    case State::connecting:
    case State::login:
    case State::password:
    case State::characters:
        return true;
    case State::in_call:
        return !courier_.busy() && (dialogue_.asking() || screen_.holding());
    case State::waiting_to_check:
    case State::checking:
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
    link_->pump(now);
    if (link_->closed()) {
        drop();
        return;
    }
    courier_.pump(now, link_->backlog() < backlog_limit);
    if (state_ == State::waiting_to_check && may_check(now) && check_password(password_, now)) {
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
        if (state_ == State::connecting) {
            drop();
            return;
        }
        dialogue_.login_time_over();
        close_after_saying();
    }
    take_lines(now);
    flush_screen();
    if (link_->overflowed()) {
        services_.log << "kwboard: the line from " << address_
                      << " read too little of what the board sent; it is dropped\n";
        drop();
        return;
    }
    screen_.set_behind(link_->backlog() > backlog_limit);
    writable();
    // Gone in the same turn once the last words went out: the line is free
    // for the next caller at once.
    if (state_ == State::closing && (link_->backlog() == 0 || now >= closing_until_)) {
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
    // A check running for the address wakes the loop when it is answered.
    if (state_ == State::waiting_to_check && !services_.failed_logins.check_running(address_)) {
        next =
            std::min(next, std::max(services_.failed_logins.next_check(address_), post_again_at_));
    }
    if (state_ == State::waiting_to_retry) {
        next = std::min(next, retry_at_);
    }
    if (courier_.words_wait_until() > now_) {
        next = std::min(next, courier_.words_wait_until());
    }
    return std::min(next, link_->next_timer().value_or(next));
}

CallerSession* Node::turn_due() const {
    bool due = !in_turn_ && state_ == State::in_call && !gone() && !session_->finished() &&
               !session_->waiting();
    return due ? session_ : nullptr;
}

void Node::hang_up() {
    if (session_) {
        services_.rooms.hang_up(*session_);
        report_call(services_.log, login_on_line_, *session_);
        services_.rooms.release(*session_);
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
    // Only the first call sets the time limit; later ones cannot push it back.
    if (state_ != State::closing) {
        state_ = State::closing;
        closing_until_ = SteadyTime::clock::now() + closing_time;
    }
}

void Node::drop() {
    explicit_bzero(password_.data(), password_.size());
    hang_up();
    link_->close();
}

void Node::flush_screen() {
    // A line that closes says its last words at once.
    if (now_ < courier_.words_wait_until() && state_ != State::closing) {
        return;
    }
    std::string shown = screen_.take_shown();
    if (!shown.empty()) {
        link_->send(shown);
    }
}

} // namespace board
