#pragma once
// The board on the line: a telnet server, an SSH server or both, in one
// process. Its loop waits on every caller's socket and on the pipes of the
// transfers that run, and posts every line in a call whose call has work to
// the board's rooms (line/board_rooms.hpp) for a turn: the line's plug-in
// instance is called while it has work, up to a slice of time, so that a
// search runs as fast as on one machine, and the loop goes on with the
// other lines meanwhile.

#include "db/caller_passwords.hpp"
#include "line/board_rooms.hpp"
#include "line/failed_logins.hpp"
#include "line/listen_socket.hpp"
#include "line/node.hpp"
#include "line/password_checks.hpp"
#include "line/serve_settings.hpp"
#include "line/ssh_door.hpp"
#include "site/session_lock.hpp"

#include <memory>
#include <optional>
#include <ostream>
#include <plugin_loader/plugin_library.hpp>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace board {

class LineServer {
  public:
    // Listens at once; throws BoardError when it cannot, when another server
    // serves the board, or when the process may not open the descriptors
    // its nodes need.
    LineServer(BoardSite& site, const plugin_loader::PluginLibrary& plugin, ServeSettings settings,
               std::ostream& log);
    ~LineServer();
    LineServer(const LineServer&) = delete;
    LineServer& operator=(const LineServer&) = delete;

    // Where it listens for telnet and for SSH; empty for a protocol not served.
    std::string listening_on() const { return listener_ ? listener_->name() : ""; }
    std::string ssh_listening_on() const { return ssh_ ? ssh_->name() : ""; }
    std::string ssh_fingerprint() const { return ssh_ ? ssh_->fingerprint() : ""; }
    // Serves callers until SIGTERM or SIGINT; every call still on line then
    // ends as if its line had dropped.
    void serve();

  private:
    // Whether the loop takes the next connection now: one more than the
    // nodes is told that all lines are busy, but connections that have not
    // logged in take at most half the nodes, the rest waiting to be taken.
    bool accepting(SteadyTime now) const;
    void accept_callers(SteadyTime now);
    void accept_ssh_callers(SteadyTime now);
    // After a failed accept: out of descriptors, the loop pauses its accepts.
    void out_of_descriptors(SteadyTime now);
    // The words for a caller refused a line (all busy, too many from the
    // address), logged; empty when the caller gets one.
    std::string_view refusal_for(const std::string& address);
    size_t logging_in() const;
    // A failure of the board on one line ends that line only.
    template <class Work> void guarded(Node& node, Work work);
    int wait_time() const;
    // The answers of password checks, each to its line; a line gone
    // meanwhile still has a wrong password counted against its address.
    void hand_out_checks(SteadyTime now);
    // The lines whose turns are due go to their rooms; those that came
    // back are the loop's again.
    void post_turns();
    void take_turns();
    // Every turn out back, before the lines are let go.
    void settle_turns();
    // Charges of delivered downloads that met another program's lock on the
    // database, written once it lets go; `last` waits for it as long as any
    // write does.
    void charge_owed(SteadyTime now, bool last);

    BoardSite& site_;
    ServeSettings settings_;
    std::ostream& log_;
    SessionLock serving_;
    BoardRooms rooms_;
    CallerPasswords passwords_;
    FailedLogins failed_logins_;
    PasswordChecks checks_;
    NodeServices services_;
    std::optional<ListenSocket> listener_;
    std::unique_ptr<SshDoor> ssh_;
    std::vector<std::unique_ptr<Node>> nodes_;
    std::unordered_map<const CallerSession*, Node*> in_turn_; // lines whose turn is out
    SteadyTime charge_again_at_{};
    SteadyTime accept_again_at_{}; // out of descriptors: the loop waits before it accepts again
};

} // namespace board
