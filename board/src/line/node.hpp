#pragma once
// One caller's connection, from the greeting to the hang-up: what the caller
// types and reads, the login, the caller's call on the board and its
// transfers, over a link of either protocol (telnet, SSH). The server's loop
// hands it the socket's events; the call itself is driven in its room of the
// board, a turn at a time like every other line.

#include "db/caller_passwords.hpp"
#include "line/board_rooms.hpp"
#include "line/failed_logins.hpp"
#include "line/line_courier.hpp"
#include "line/line_dialogue.hpp"
#include "line/line_link.hpp"
#include "line/line_screen.hpp"
#include "line/password_checks.hpp"
#include "line/serve_settings.hpp"
#include "line/typed_lines.hpp"
#include "text/code_page.hpp"

#include <memory>
#include <ostream>
#include <string>

namespace board {

// What the lines of one server share.
struct NodeServices {
    BoardSite& site;
    BoardRooms& rooms;
    CallerPasswords& passwords;
    const ServeSettings& settings;
    FailedLogins& failed_logins;
    PasswordChecks& checks;
    std::ostream& log;
};

class Node : private LinkListener {
  public:
    Node(std::unique_ptr<LineLink> link, std::string address, NodeServices& services,
         SteadyTime now);
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    int socket() const { return link_->fd(); }
    const std::string& address() const { return address_; }
    bool wants_to_write() const { return link_->wants_to_write(); }
    // False while the caller's bytes wait for a transfer program that has
    // its fill: the caller's side is then held back by the connection.
    bool wants_to_read() const;
    // True until the caller has logged in (or the connection is closing).
    bool logging_in() const;
    // True once the connection is closed and the node can go.
    bool gone() const { return link_->closed(); }

    // The ticket of the password check the line waits for, if it waits.
    std::optional<uint64_t> check_waited_for() const;
    // The check's answer, in the loop's turn after it came.
    void password_checked(bool matches, SteadyTime now);

    void readable(SteadyTime now);
    void writable();
    // The node's own work after the socket's events and the board's round:
    // transfers, timers, the end of a call, what was said sent on.
    void pump(SteadyTime now);
    // The transfer in progress, for the loop's poll.
    ProtocolRun* transfer() { return courier_.running(); }
    // When the node next has something to do by the clock.
    SteadyTime next_timer() const;
    // The call, when it has work for its turn and is not already out.
    CallerSession* turn_due() const;
    // While the call's turn is out in its room the line is the room's: the
    // loop neither reads it nor pumps it.
    void turn_posted() { in_turn_ = true; }
    void turn_over() { in_turn_ = false; }
    bool in_turn() const { return in_turn_; }
    // The board stops: the call ends as if the line dropped.
    void hang_up();
    // The board failed on this line (its database, the caller's folder):
    // the caller is told, the call ends and the line is closed.
    void fail(const std::string& why);

  private:
    enum class State {
        connecting,
        login,
        password,
        waiting_to_check,
        checking,
        waiting_to_retry,
        characters,
        in_call,
        closing
    };

    void link_opened(const std::optional<std::string>& login) override;
    void caller_sent(std::string_view bytes) override;
    bool takes_bytes() const override { return wants_to_read(); }
    void window_size(int columns, int rows) override;
    void terminal_type(std::string_view name) override;

    // The caller's keys into lines, and their echo.
    void type(std::string_view bytes);
    void take_lines(SteadyTime now);
    void take_password(std::string& password, SteadyTime now);
    // False when the checks are full: the line waits and posts again.
    bool check_password(const std::string& password, SteadyTime now);
    bool may_check(SteadyTime now) const;
    void logged_in(const CallerRow& caller);
    // How the caller's terminal takes the board's texts: as its type tells,
    // as the caller answered once, else asked now; then the call.
    void settle_characters(const CallerRow& caller);
    void take_characters(const std::string& answer);
    void start_first_call(const CallerRow& caller, bool utf8);
    void start_call(const CallerRow& caller, bool tagged);
    void after_call();
    bool has_tagged_files_waiting(const CallerRow& caller) const;
    bool waits_for_caller() const;
    void close_after_saying();
    void drop();
    void flush_screen();

    NodeServices& services_;
    std::unique_ptr<LineLink> link_;
    std::string address_;
    LineScreen screen_;
    LineDialogue dialogue_;
    LineCourier courier_;
    TypedLines typed_;

    State state_ = State::connecting;
    std::string login_;
    std::string password_; // waiting_to_check: the address's wait comes first
    int failures_ = 0;
    SteadyTime post_again_at_{};             // waiting_to_check: the checks were full
    uint64_t check_ticket_ = 0;              // checking: the answer waited for
    std::unique_ptr<CallerRow> checked_for_; // checking: the login's caller, if any
    SteadyTime retry_at_{};                  // waiting_to_retry: the next login prompt
    SteadyTime closing_until_{};             // closing: the last words' time to go out
    SteadyTime connected_at_;
    SteadyTime now_;        // the time of the socket's event being handled
    SteadyTime last_heard_; // the caller's last bytes, telnet's commands aside
    CallerSession* session_ = nullptr;
    bool in_turn_ = false;
    bool tagged_call_ = false;
    std::string login_on_line_; // the caller whose call this line carries
    std::string terminal_type_; // as the terminal named itself
    CodePage code_page_;        // of the board's texts
    bool utf8_ = false;         // the caller's terminal takes UTF-8
};

} // namespace board
