#include "line/ssh_link.hpp"

#include "line/line_dialogue.hpp"
#include "line/unread_bytes.hpp"

#include <algorithm>

namespace board {
namespace {

constexpr int tries = 3;
// Requests to log in of any kind (keys offered, passwords) on one connection.
constexpr int most_attempts = 20;
// Requests of any kind before the login.
constexpr int most_requests = 64;
// The board's checks are full: the password is posted again this much later.
constexpr auto post_again = std::chrono::milliseconds(20);
constexpr size_t most_per_write = 32768;
// Commands and subsystems refused on one connection; a client asks once,
// and one that asks again and again would fill the sysop's log.
constexpr int most_refusals = 4;
// What libssh may hold of the caller's bytes while the node takes none: its
// window lets a caller send less than 2 MiB ahead; one that sends more
// ignores it.
constexpr size_t most_held = 4 * 1024 * 1024;

SshLink& link_of(void* self) {
    return *static_cast<SshLink*>(self);
}

} // namespace

SshLink::SshLink(ssh_session session, std::string address, SshLogins& logins, SteadyTime now)
    : session_(session), address_(std::move(address)), logins_(logins), now_(now),
      deadline_(now + logins.login_limit()) {
    ssh_set_blocking(session_, 0);
    // The callbacks are set once the caller has logged in; until then
    // libssh queues every request.
    ssh_callbacks_init(&server_callbacks_);
    server_callbacks_.userdata = this;
    server_callbacks_.channel_open_request_session_function = &SshLink::on_channel;
    ssh_set_auth_methods(session_, SSH_AUTH_METHOD_PASSWORD | SSH_AUTH_METHOD_PUBLICKEY);

    ssh_callbacks_init(&channel_callbacks_);
    channel_callbacks_.userdata = this;
    channel_callbacks_.channel_data_function = &SshLink::on_data;
    channel_callbacks_.channel_pty_request_function = &SshLink::on_pty;
    channel_callbacks_.channel_pty_window_change_function = &SshLink::on_window;
    channel_callbacks_.channel_shell_request_function = &SshLink::on_shell;
    channel_callbacks_.channel_exec_request_function = &SshLink::on_exec;
    channel_callbacks_.channel_subsystem_request_function = &SshLink::on_subsystem;
    channel_callbacks_.channel_eof_function = &SshLink::on_end;
    channel_callbacks_.channel_close_function = &SshLink::on_end;
    event_ = ssh_event_new();
}

SshLink::~SshLink() {
    close();
    asked_.reset();
    if (event_ != nullptr) {
        ssh_event_free(event_);
    }
    ssh_free(session_);
}

void SshLink::open(LinkListener& listener) {
    listener_ = &listener;
    if (event_ == nullptr) {
        close();
        return;
    }
    serve(now_);
}

int SshLink::fd() const {
    if (phase_ == Phase::closed || holding_ || asked_) {
        return -1;
    }
    return ssh_get_fd(session_);
}

bool SshLink::wants_to_write() const {
    return phase_ != Phase::closed && (ssh_get_poll_flags(session_) & SSH_WRITE_PENDING) != 0;
}

void SshLink::readable(SteadyTime now) {
    serve(now);
}

void SshLink::writable() {
    serve(now_);
}

void SshLink::pump(SteadyTime now) {
    now_ = now;
    if (holding_ && now >= held_until_) {
        holding_ = false;
    }
    if (asked_ && !check_ && now >= post_again_at_) {
        post_check();
    }
    if (phase_ != Phase::opened && phase_ != Phase::closed && now >= deadline_) {
        close();
    }
    take_held();
}

// Bytes the node did not take stay in the channel, whose window is then not
// opened again: the caller's side is held back by SSH itself. They are
// taken here once the node has room.
void SshLink::take_held() {
    char buffer[16384];
    while (phase_ == Phase::opened && channel_ != nullptr && listener_->takes_bytes() &&
           ssh_channel_poll(channel_, 0) > 0) {
        int n = ssh_channel_read_nonblocking(channel_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return;
        }
        listener_->caller_sent({buffer, static_cast<size_t>(n)});
    }
}

std::optional<SteadyTime> SshLink::next_timer() const {
    if (phase_ == Phase::opened || phase_ == Phase::closed) {
        return std::nullopt;
    }
    SteadyTime next = holding_ ? std::min(deadline_, held_until_) : deadline_;
    return asked_ && !check_ ? std::min(next, post_again_at_) : next;
}

std::optional<uint64_t> SshLink::check_waited_for() const {
    if (phase_ == Phase::closed || !check_) {
        return std::nullopt;
    }
    return check_->ticket;
}

void SshLink::send(std::string_view bytes) {
    if (outgoing_.size() + bytes.size() > link_output_limit) {
        overflowed_ = true;
        return;
    }
    outgoing_.append(bytes);
    tally_.queued += bytes.size();
    flush();
}

size_t SshLink::backlog() const {
    return outgoing_.size() + (wants_to_write() ? 1 : 0);
}

void SshLink::close() {
    if (phase_ == Phase::closed) {
        return;
    }
    phase_ = Phase::closed;
    asked_.reset();
    if (channel_ != nullptr && ssh_channel_is_open(channel_) != 0) {
        // The call is over, as a shell's end would say it.
        ssh_channel_request_send_exit_status(channel_, 0);
        ssh_channel_send_eof(channel_);
        ssh_channel_close(channel_);
    }
    // The session's channels go with it.
    if (socket_t fd = ssh_get_fd(session_); fd != SSH_INVALID_SOCKET) {
        drop_unread_bytes(fd);
    }
    ssh_disconnect(session_);
    channel_ = nullptr;
}

void SshLink::serve(SteadyTime now) {
    now_ = now;
    if (phase_ == Phase::closed || holding_ || asked_) {
        return;
    }
    if (phase_ == Phase::keys) {
        int done = ssh_handle_key_exchange(session_);
        if (done == SSH_AGAIN) {
            return;
        }
        if (done != SSH_OK || ssh_event_add_session(event_, session_) != SSH_OK) {
            close();
            return;
        }
        phase_ = Phase::login;
    }
    if (ssh_event_dopoll(event_, 0) == SSH_ERROR) {
        close();
        return;
    }
    take_login_requests();
    if (over()) {
        close();
        return;
    }
    if (phase_ == Phase::ready) {
        phase_ = Phase::opened;
        listener_->link_opened(login_);
    }
    flush();
}

bool SshLink::over() const {
    return (ssh_get_status(session_) & (SSH_CLOSED | SSH_CLOSED_ERROR)) != 0 || caller_left_ ||
           broke_window_ || refusals_ > most_refusals || failures_ >= tries ||
           attempts_ > most_attempts || requests_ > most_requests;
}

// libssh keeps whatever its socket does not take, without bound, and the
// caller's window is the caller's to make as large as it likes: a chunk
// goes to the channel only once libssh has handed the last to the socket,
// so that what a caller who never reads leaves waits in `outgoing_`,
// bounded, and counts as gone only once the socket has it.
void SshLink::flush() {
    while (!outgoing_.empty() && phase_ == Phase::opened && !wants_to_write()) {
        size_t room =
            std::min<size_t>({outgoing_.size(), ssh_channel_window_size(channel_), most_per_write});
        if (room == 0) {
            return;
        }
        int written = ssh_channel_write(channel_, outgoing_.data(), static_cast<uint32_t>(room));
        if (written < 0) {
            caller_left_ = true;
            return;
        }
        if (written == 0) {
            return;
        }
        outgoing_.erase(0, static_cast<size_t>(written));
        tally_.written += static_cast<uint64_t>(written);
    }
}

void SshLink::take_login_requests() {
    while (phase_ == Phase::login && !login_ && !asked_ && !holding_ && !over()) {
        SshMessage request(ssh_message_get(session_));
        if (!request) {
            return;
        }
        ++requests_;
        take(std::move(request));
    }
}

// The service asked for, "none" to learn the ways to log in, and whatever
// else comes before the login get libssh's answer.
void SshLink::take(SshMessage request) {
    if (ssh_message_type(request.get()) == SSH_REQUEST_AUTH) {
        switch (ssh_message_subtype(request.get())) {
        case SSH_AUTH_METHOD_PASSWORD:
            take_password(std::move(request));
            return;
        case SSH_AUTH_METHOD_PUBLICKEY:
            take_key(request.get());
            return;
        default:
            break;
        }
    }
    ssh_message_reply_default(request.get());
}

void SshLink::take_password(SshMessage request) {
    ++attempts_;
    // Passwords after the last try are not checked at all.
    if (failures_ >= tries || attempts_ > most_attempts) {
        ssh_message_reply_default(request.get());
        return;
    }
    // Within the address's wait after a failure on any of its lines, the
    // password is refused unchecked and the connection waits it out.
    if (SteadyTime next = logins_.next_check(address_, now_); now_ < next) {
        ssh_message_reply_default(request.get());
        hold_until(next);
        return;
    }
    asked_ = std::move(request);
    post_check();
}

void SshLink::post_check() {
    check_ = logins_.post_password(user_in(asked_.get()), password_in(asked_.get()), address_);
    if (!check_) {
        post_again_at_ = now_ + post_again;
    }
}

void SshLink::password_checked(bool matches, SteadyTime now) {
    now_ = now;
    SshMessage asked = std::move(asked_);
    std::chrono::milliseconds wait{0};
    std::optional<std::string> login =
        logins_.password_checked(*check_, matches, address_, now, wait);
    check_.reset();
    if (login) {
        ssh_message_auth_reply_success(asked.get(), 0);
        logged_in(*login);
    } else {
        wrong_password();
        ssh_message_reply_default(asked.get());
        if (wait.count() > 0) {
            hold_until(now + wait);
        }
    }
    if (over()) {
        close();
        return;
    }
    // What libssh already read waits for no event of the socket.
    serve(now);
}

void SshLink::take_key(ssh_message request) {
    ++attempts_;
    ssh_publickey_state_e state = key_state_in(request);
    std::optional<std::string> login;
    if (attempts_ <= most_attempts &&
        (state == SSH_PUBLICKEY_STATE_NONE || state == SSH_PUBLICKEY_STATE_VALID)) {
        login = logins_.by_key(user_in(request), key_in(request));
    }
    if (!login) {
        ssh_message_reply_default(request);
    } else if (state == SSH_PUBLICKEY_STATE_NONE) {
        // An offered key is only looked at; a signed one proves the caller.
        ssh_message_auth_reply_pk_ok_simple(request);
    } else {
        ssh_message_auth_reply_success(request, 0);
        logged_in(*login);
    }
}

// From here on libssh's callbacks serve the caller's channel; whatever
// else (forwarding, the agent, X11, the environment) gets libssh's
// refusal, as does what came ahead of the login's answer.
void SshLink::logged_in(const std::string& login) {
    login_ = login;
    ssh_set_server_callbacks(session_, &server_callbacks_);
    ssh_set_message_callback(session_, &SshLink::on_message, this);
    while (SshMessage ahead{ssh_message_get(session_)}) {
        ssh_message_reply_default(ahead.get());
    }
}

void SshLink::hold_until(SteadyTime until) {
    holding_ = true;
    held_until_ = until;
    refuse_sent_ahead();
}

void SshLink::refuse_sent_ahead() {
    while (!over()) {
        SshMessage ahead(ssh_message_get(session_));
        if (!ahead) {
            return;
        }
        ++requests_;
        if (ssh_message_type(ahead.get()) == SSH_REQUEST_AUTH) {
            ++attempts_;
        }
        ssh_message_reply_default(ahead.get());
    }
}

void SshLink::wrong_password() {
    ++failures_;
    std::string words = std::string(wrong_login_words) + "\r\n";
    if (failures_ >= tries) {
        words += std::string(last_try_words) + "\r\n";
    }
    ssh_string banner = ssh_string_from_char(words.c_str());
    if (banner != nullptr) {
        ssh_send_issue_banner(session_, banner);
        ssh_string_free(banner);
    }
}

ssh_channel SshLink::on_channel(ssh_session session, void* self) {
    SshLink& link = link_of(self);
    if (!link.login_ || link.channel_ != nullptr) {
        return nullptr;
    }
    link.channel_ = ssh_channel_new(session);
    if (link.channel_ != nullptr) {
        ssh_set_channel_callbacks(link.channel_, &link.channel_callbacks_);
    }
    return link.channel_;
}

int SshLink::on_data(ssh_session, ssh_channel, void* data, uint32_t length, int is_stderr,
                     void* self) {
    SshLink& link = link_of(self);
    if (link.phase_ != Phase::opened || is_stderr != 0) {
        return static_cast<int>(length);
    }
    if (!link.listener_->takes_bytes()) {
        link.broke_window_ = link.broke_window_ || length > most_held;
        return 0;
    }
    link.listener_->caller_sent({static_cast<const char*>(data), length});
    return static_cast<int>(length);
}

int SshLink::on_pty(ssh_session, ssh_channel, const char* term, int width, int height, int, int,
                    void* self) {
    SshLink& link = link_of(self);
    link.listener_->terminal_type(term != nullptr ? term : "");
    link.listener_->window_size(width, height);
    return 0;
}

int SshLink::on_window(ssh_session, ssh_channel, int width, int height, int, int, void* self) {
    SshLink& link = link_of(self);
    link.listener_->window_size(width, height);
    return 0;
}

int SshLink::on_shell(ssh_session, ssh_channel, void* self) {
    SshLink& link = link_of(self);
    if (link.phase_ != Phase::login) {
        return 1;
    }
    link.phase_ = Phase::ready;
    return 0;
}

int SshLink::on_exec(ssh_session, ssh_channel, const char*, void* self) {
    link_of(self).refused("a command");
    return 1;
}

int SshLink::on_subsystem(ssh_session, ssh_channel, const char* subsystem, void* self) {
    link_of(self).refused(std::string("the subsystem ") + subsystem);
    return 1;
}

void SshLink::on_end(ssh_session, ssh_channel, void* self) {
    link_of(self).caller_left_ = true;
}

int SshLink::on_message(ssh_session, ssh_message, void*) {
    return 1;
}

void SshLink::refused(const std::string& what) {
    if (++refusals_ <= most_refusals) {
        logins_.refused(what, address_);
    }
}

} // namespace board
