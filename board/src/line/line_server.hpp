#pragma once
// The board on the line: a telnet server in one process and one thread. Its
// loop waits on every caller's socket and on the pipes of the transfers that
// run, and gives every line in a call its turn in the board's run: the
// line's plug-in instance is called while it has work, up to a slice of
// time, so that a search runs as fast as on one machine and the other lines
// wait no longer than a slice for each.

#include "db/caller_passwords.hpp"
#include "line/failed_logins.hpp"
#include "line/listen_socket.hpp"
#include "line/node.hpp"
#include "line/serve_settings.hpp"
#include "session/board_run.hpp"
#include "site/session_lock.hpp"

#include <memory>
#include <ostream>
#include <plugin_loader/plugin_library.hpp>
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

    const std::string& listening_on() const { return listener_.name(); }
    // Serves callers until SIGTERM or SIGINT; every call still on line then
    // ends as if its line had dropped.
    void serve();

  private:
    // Whether the loop takes the next connection now: one more than the
    // nodes is told that all lines are busy, but connections that have not
    // logged in take at most half the nodes, the rest waiting to be taken.
    bool accepting(SteadyTime now) const;
    void accept_callers(SteadyTime now);
    size_t logging_in() const;
    // A failure of the board on one line ends that line only.
    template <class Work> void guarded(Node& node, Work work);
    int wait_time() const;

    BoardSite& site_;
    ServeSettings settings_;
    std::ostream& log_;
    SessionLock serving_;
    BoardRun run_;
    CallerPasswords passwords_;
    FailedLogins failed_logins_;
    NodeServices services_;
    ListenSocket listener_;
    std::vector<std::unique_ptr<Node>> nodes_;
    SteadyTime accept_again_at_{}; // out of descriptors: the loop waits before it accepts again
};

} // namespace board
