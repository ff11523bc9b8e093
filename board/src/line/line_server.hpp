#pragma once
// The board on the line: a telnet server, an SSH server or both, in one
// process and one thread. Its loop waits on every caller's socket and on the pipes of the transfers
// that run, and gives every line in a call its turn in the board's run: one entry-point call of the
// line's plug-in instance, as the board drives callers on one machine.

#include "db/caller_passwords.hpp"
#include "line/failed_logins.hpp"
#include "line/listen_socket.hpp"
#include "line/node.hpp"
#include "line/serve_settings.hpp"
#include "line/ssh_door.hpp"
#include "session/board_run.hpp"

#include <memory>
#include <optional>
#include <ostream>
#include <plugin_loader/plugin_library.hpp>
#include <vector>

namespace board {

class LineServer {
  public:
    // Listens at once; throws BoardError when it cannot.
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
    void accept_callers();
    void accept_ssh_callers();
    bool no_line_free(const std::string& address);
    // A failure of the board on one line ends that line only.
    template <class Work> void guarded(Node& node, Work work);
    int wait_time() const;
    // Charges of delivered downloads that met another program's lock on the
    // database, written once it lets go; `last` waits for it as long as any
    // write does.
    void charge_owed(SteadyTime now, bool last);

    BoardSite& site_;
    ServeSettings settings_;
    std::ostream& log_;
    BoardRun run_;
    CallerPasswords passwords_;
    FailedLogins failed_logins_;
    NodeServices services_;
    std::optional<ListenSocket> listener_;
    std::unique_ptr<SshDoor> ssh_;
    std::vector<std::unique_ptr<Node>> nodes_;
    SteadyTime charge_again_at_{};
};

} // namespace board
