#pragma once
// A caller's SSH connection (libssh, never blocking): the key exchange, the
// login by password or public key, and one session channel with a pty that
// carries the board's dialogue and its transfers as they are. Nothing else
// is served: exec, subsystems (sftp), forwarding of ports, the agent or X11
// are refused. The board's loop hands it the socket's events; libssh reads
// and writes only then.
//
// Until the caller has logged in, libssh queues the caller's requests and
// the link answers them one at a time, in order: a password's request is
// kept, nothing more read, until its check comes back from the board's
// workers. Once logged in, libssh's callbacks serve the channel.

#include "line/line_link.hpp"
#include "line/ssh_login_request.hpp"
#include "line/ssh_logins.hpp"

#include <libssh/callbacks.h>
#include <libssh/server.h>
#include <string>

namespace board {

class SshLink : public LineLink {
  public:
    // Takes the session accepted on the board's SSH socket.
    SshLink(ssh_session session, std::string address, SshLogins& logins, SteadyTime now);
    ~SshLink() override;
    SshLink(const SshLink&) = delete;
    SshLink& operator=(const SshLink&) = delete;

    void open(LinkListener& listener) override;
    int fd() const override;
    bool wants_to_write() const override;
    void readable(SteadyTime now) override;
    void writable() override;
    void pump(SteadyTime now) override;
    std::optional<SteadyTime> next_timer() const override;
    std::optional<uint64_t> check_waited_for() const override;
    void password_checked(bool matches, SteadyTime now) override;
    void send(std::string_view bytes) override;
    void binary(bool) override {}
    size_t backlog() const override;
    SocketTally tally() const override { return tally_; }
    bool overflowed() const override { return overflowed_; }
    bool closed() const override { return phase_ == Phase::closed; }
    void close() override;

  private:
    enum class Phase { keys, login, ready, opened, closed };

    void serve(SteadyTime now);
    // The login's end for this connection: too many tries, the caller gone.
    bool over() const;
    void flush();
    // What the channel holds of the caller's bytes, once the node takes them.
    void take_held();
    // The caller's requests while logging in, each answered in turn.
    void take_login_requests();
    void take(SshMessage request);
    void take_password(SshMessage request);
    void take_key(ssh_message request);
    void post_check();
    void logged_in(const std::string& login);
    // While the connection waits, what the caller sent ahead of the wait is
    // refused unchecked.
    void hold_until(SteadyTime until);
    void refuse_sent_ahead();
    // The caller is told of a wrong password, and of the last try.
    void wrong_password();
    void refused(const std::string& what);

    static ssh_channel on_channel(ssh_session, void* self);
    static int on_data(ssh_session, ssh_channel, void* data, uint32_t length, int is_stderr,
                       void* self);
    static int on_pty(ssh_session, ssh_channel, const char* term, int width, int height, int, int,
                      void* self);
    static int on_window(ssh_session, ssh_channel, int width, int height, int, int, void* self);
    static int on_shell(ssh_session, ssh_channel, void* self);
    static int on_exec(ssh_session, ssh_channel, const char* command, void* self);
    static int on_subsystem(ssh_session, ssh_channel, const char* subsystem, void* self);
    static void on_end(ssh_session, ssh_channel, void* self);
    static int on_message(ssh_session, ssh_message message, void* self);

    ssh_session session_;
    ssh_event event_ = nullptr;
    ssh_channel channel_ = nullptr;
    ssh_server_callbacks_struct server_callbacks_{};
    ssh_channel_callbacks_struct channel_callbacks_{};
    std::string address_;
    SshLogins& logins_;
    LinkListener* listener_ = nullptr;
    Phase phase_ = Phase::keys;
    std::optional<std::string> login_;              // proved
    int failures_ = 0;                              // wrong passwords
    int attempts_ = 0;                              // every request to log in
    int requests_ = 0;                              // of any kind before the login
    SshMessage asked_;                              // a password's request, answered once checked
    std::optional<SshLogins::PasswordCheck> check_; // asked_'s, once posted
    SteadyTime post_again_at_{};                    // asked_ unposted: the checks were full
    SteadyTime now_;
    SteadyTime deadline_;  // the login's
    bool holding_ = false; // a wrong password's wait: nothing is read until then
    SteadyTime held_until_{};
    bool caller_left_ = false;
    int refusals_ = 0;          // commands and subsystems asked for
    bool broke_window_ = false; // sent far beyond the window the board gave
    std::string outgoing_;      // beyond the caller's window, or while libssh holds a chunk
    SocketTally tally_;
    bool overflowed_ = false;
};

} // namespace board
