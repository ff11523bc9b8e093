#include "line/line_server.hpp"

#include "disk/folder.hpp"
#include "errors/board_error.hpp"
#include "line/caller_network.hpp"
#include "line/telnet_link.hpp"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace board {
namespace {

// A handler may interrupt the loop anywhere, so it does no more than set this flag, of a type that
// can be written in one step.
volatile std::sig_atomic_t stop_asked = 0;

void ask_to_stop(int) {
    stop_asked = 1;
}

constexpr std::string_view all_lines_busy = "\r\nAll lines are busy; please call again later.\r\n";
constexpr std::string_view address_busy =
    "\r\nToo many lines are taken from your address; please call again later.\r\n";

// A caller holds its socket and, in a transfer, the program's two pipes;
// the board itself its database, the listener, the plug-in and its logs.
constexpr size_t descriptors_per_node = 3;
constexpr size_t descriptors_of_board = 64;
// A room's connection to the board: the database, its WAL and shared memory.
constexpr size_t descriptors_per_room = 3;
// A line's turn in a round: its plug-in's calls in a row while it has work.
constexpr auto turn_slice = std::chrono::milliseconds(2);
constexpr size_t turn_calls = 10000;
// Password checks waiting for a worker; more, and a line posts again later.
constexpr size_t password_queue = 64;
// Out of descriptors, the loop waits this long before it accepts again.
constexpr auto accept_pause = std::chrono::milliseconds(100);

// The soft limit is raised to the hard one, and nodes the limit cannot
// serve are refused before the first caller meets them.
void make_room_for(size_t nodes, size_t rooms) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return;
    }
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit = raised;
        }
    }
    size_t needed =
        nodes * descriptors_per_node + rooms * descriptors_per_room + descriptors_of_board;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
        throw BoardError("--nodes " + std::to_string(nodes) + " with --board-threads " +
                         std::to_string(rooms) + " needs about " + std::to_string(needed) +
                         " file descriptors, but this process may open " +
                         std::to_string(limit.rlim_cur) +
                         " (ulimit -n; LimitNOFILE= in a systemd unit): give fewer nodes or "
                         "raise the limit");
    }
}

// SIGTERM and SIGINT stop the loop between two rounds; they are let through
// only while it waits, so that none is lost between a look and the wait.
class StopSignals {
  public:
    StopSignals() {
        stop_asked = 0;
        struct sigaction stop {};
        stop.sa_handler = ask_to_stop;
        sigaction(SIGTERM, &stop, &old_term_);
        sigaction(SIGINT, &stop, &old_int_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        // Writing to a pipe or socket whose reader has gone then returns an error instead of
        // killing the server.
        sigaction(SIGPIPE, &ignore, &old_pipe_);
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGTERM);
        sigaddset(&blocked, SIGINT);
        sigprocmask(SIG_BLOCK, &blocked, &old_mask_);
        // The mask for ppoll is the earlier one with both stop signals let through.
        while_waiting_ = old_mask_;
        sigdelset(&while_waiting_, SIGTERM);
        sigdelset(&while_waiting_, SIGINT);
    }
    ~StopSignals() {
        // The mask goes back first: a stop signal still pending then meets the handler above, not
        // the action that was set before.
        sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
        sigaction(SIGTERM, &old_term_, nullptr);
        sigaction(SIGINT, &old_int_, nullptr);
        sigaction(SIGPIPE, &old_pipe_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    const sigset_t* while_waiting() const { return &while_waiting_; }

  private:
    struct sigaction old_term_ {};
    struct sigaction old_int_ {};
    struct sigaction old_pipe_ {};
    sigset_t old_mask_{};
    sigset_t while_waiting_{};
};

// Descriptors for the nodes and the rooms, then the board's server lock; throws
// BoardError when either cannot be had.
SessionLock ready_to_serve(const BoardPaths& paths, const ServeSettings& settings) {
    make_room_for(settings.nodes, settings.board_threads);
    std::optional<SessionLock> lock = SessionLock::take_serving(paths);
    if (!lock) {
        throw BoardError("another kwboard serve is serving the board in " + paths.root.string() +
                         " (it holds " + (paths.root / "serve.lock").string() +
                         "); stop it before serving the board again");
    }
    return std::move(*lock);
}

} // namespace

LineServer::LineServer(BoardSite& site, const plugin_loader::PluginLibrary& plugin,
                       ServeSettings settings, std::ostream& log)
    : site_(site), settings_(std::move(settings)), log_(log),
      serving_(ready_to_serve(site.paths(), settings_)),
      rooms_(site, plugin, settings_.board_threads, turn_slice, turn_calls),
      passwords_(site.database()), failed_logins_(settings_.login_delay),
      checks_(settings_.password_threads, password_queue),
      services_{site_, rooms_, passwords_, settings_, failed_logins_, checks_, log_} {
    if (settings_.listen.empty() && settings_.ssh_listen.empty()) {
        throw BoardError("the board has no address to listen on: give --listen or --ssh");
    }
    if (!settings_.listen.empty()) {
        listener_.emplace(settings_.listen);
    }
    if (!settings_.ssh_listen.empty()) {
        ssh_ = std::make_unique<SshDoor>(settings_.ssh_listen, services_);
    }
    // Transfers a stopped server left behind; their books are settled at the
    // caller's next call. transfers/ is never a link: what one points at is
    // not the board's to clear.
    Folder transfers =
        Folder::open(site.paths().root).inside(transfers_folder(site.paths()).filename(), true);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(transfers.path(), error)) {
        std::filesystem::remove_all(entry.path(), error);
    }
}

LineServer::~LineServer() {
    try {
        settle_turns();
    } catch (...) {
        // Each line's own failure ends that line; the board is stopping.
    }
    nodes_.clear();
}

void LineServer::serve() {
    StopSignals signals;
    std::vector<pollfd> polled;
    std::vector<size_t> socket_at; // each node's socket in `polled`
    while (stop_asked == 0) {
        polled.clear();
        socket_at.clear();
        bool taking = accepting(SteadyTime::clock::now());
        polled.push_back({taking && listener_ ? listener_->fd() : -1, POLLIN, 0});
        polled.push_back({taking && ssh_ ? ssh_->fd() : -1, POLLIN, 0});
        polled.push_back({checks_.fd(), POLLIN, 0});
        polled.push_back({rooms_.fd(), POLLIN, 0});
        for (const auto& node : nodes_) {
            socket_at.push_back(polled.size());
            if (node->in_turn()) {
                polled.push_back({-1, 0, 0});
                continue;
            }
            short events = static_cast<short>((node->wants_to_read() ? POLLIN : 0) |
                                              (node->wants_to_write() ? POLLOUT : 0));
            polled.push_back({node->socket(), events, 0});
            if (ProtocolRun* transfer = node->transfer()) {
                polled.push_back({transfer->output_fd(), POLLIN, 0});
                polled.push_back({transfer->input_fd(), POLLOUT, 0});
            }
        }
        int wait = wait_time();
        timespec timeout{wait / 1000, (wait % 1000) * 1'000'000L};
        if (ppoll(polled.data(), polled.size(), &timeout, signals.while_waiting()) < 0 &&
            errno != EINTR) {
            throw BoardError(std::string("the board cannot wait for its callers: ") +
                             strerror(errno));
        }
        if (stop_asked != 0) {
            break;
        }
        auto now = SteadyTime::clock::now();
        if ((polled[0].revents & POLLIN) != 0) {
            accept_callers(now);
        }
        if ((polled[1].revents & POLLIN) != 0) {
            accept_ssh_callers(now);
        }
        if ((polled[2].revents & POLLIN) != 0) {
            hand_out_checks(now);
        }
        if ((polled[3].revents & POLLIN) != 0) {
            take_turns();
        }
        for (size_t i = 0; i < socket_at.size(); ++i) {
            Node& node = *nodes_[i];
            short events = polled[socket_at[i]].revents;
            if (node.in_turn()) {
                continue;
            }
            guarded(node, [&] {
                if ((events & (POLLIN | POLLHUP | POLLERR)) != 0) {
                    node.readable(now);
                }
                if ((events & POLLOUT) != 0 && !node.gone()) {
                    node.writable();
                }
            });
        }
        for (const auto& node : nodes_) {
            if (!node->in_turn()) {
                guarded(*node, [&] { node->pump(now); });
            }
        }
        std::erase_if(nodes_, [](const auto& node) { return node->gone() && !node->in_turn(); });
        post_turns();
        charge_owed(now, false);
    }
    settle_turns();
    for (const auto& node : nodes_) {
        node->hang_up();
    }
    nodes_.clear();
    charge_owed(SteadyTime::clock::now(), true);
}

void LineServer::post_turns() {
    for (const auto& node : nodes_) {
        if (CallerSession* session = node->turn_due()) {
            in_turn_[session] = node.get();
            node->turn_posted();
            rooms_.post_turn(*session);
        }
    }
}

void LineServer::take_turns() {
    for (CallerSession* session : rooms_.finished()) {
        auto back = in_turn_.find(session);
        if (back != in_turn_.end()) {
            back->second->turn_over();
            in_turn_.erase(back);
        }
    }
}

void LineServer::settle_turns() {
    while (!in_turn_.empty()) {
        pollfd turns{rooms_.fd(), POLLIN, 0};
        if (::poll(&turns, 1, -1) < 0 && errno != EINTR) {
            throw BoardError(std::string("the board cannot wait for its lines' turns: ") +
                             strerror(errno));
        }
        take_turns();
    }
}

void LineServer::charge_owed(SteadyTime now, bool last) {
    if (site_.journal().owed().empty() || (now < charge_again_at_ && !last)) {
        return;
    }
    try {
        std::optional<ShorterLockWait> shorter;
        if (!last) {
            shorter.emplace(site_.database(), std::chrono::milliseconds(100));
        }
        site_.journal().charge_owed();
    } catch (const BoardError& e) {
        // Another program's lock, most likely: tried again in a second.
        charge_again_at_ = now + std::chrono::seconds(1);
        if (last) {
            // Each is charged at the board's next start when its "sent" could
            // be written before; the sysop hears of every one.
            for (const JournalEntry& owed : site_.journal().owed()) {
                log_ << "kwboard: download " << owed.id << " of file " << owed.file_id
                     << " went out whole to caller " << owed.caller_id
                     << " but could not be charged: " << e.what() << "\n";
            }
        }
    }
}

void LineServer::hand_out_checks(SteadyTime now) {
    for (const PasswordChecks::Answer& answer : checks_.take()) {
        auto waiting = std::find_if(nodes_.begin(), nodes_.end(), [&](const auto& node) {
            return node->check_waited_for() == answer.ticket;
        });
        if (waiting != nodes_.end()) {
            guarded(**waiting, [&] { (*waiting)->password_checked(answer.matches, now); });
            continue;
        }
        std::string address = failed_logins_.check_ended(answer.ticket);
        if (!answer.matches) {
            failed_logins_.failed(address, now);
            log_ << "kwboard: a failed login from " << address << "\n";
        }
    }
}

template <class Work> void LineServer::guarded(Node& node, Work work) {
    try {
        work();
    } catch (const BoardError& e) {
        node.fail(e.what());
    }
}

size_t LineServer::logging_in() const {
    return static_cast<size_t>(
        std::count_if(nodes_.begin(), nodes_.end(), [](const auto& n) { return n->logging_in(); }));
}

bool LineServer::accepting(SteadyTime now) const {
    if (now < accept_again_at_) {
        return false;
    }
    return nodes_.size() >= settings_.nodes ||
           logging_in() < std::max<size_t>(1, settings_.nodes / 2);
}

void LineServer::accept_callers(SteadyTime now) {
    std::string address;
    while (accepting(now)) {
        int fd = listener_->accept(address);
        if (fd < 0) {
            out_of_descriptors(now);
            return;
        }
        std::string_view refusal = refusal_for(address);
        if (!refusal.empty()) {
            ::send(fd, refusal.data(), refusal.size(), MSG_NOSIGNAL);
            ::close(fd);
            continue;
        }
        nodes_.push_back(std::make_unique<Node>(std::make_unique<TelnetLink>(fd), address,
                                                services_, SteadyTime::clock::now()));
    }
}

// A caller on SSH who is refused a line finds the connection closed: SSH
// has no words for a caller before the keys are exchanged.
void LineServer::accept_ssh_callers(SteadyTime now) {
    std::string address;
    while (accepting(now)) {
        errno = 0;
        std::unique_ptr<SshLink> link = ssh_->accept(address, now);
        if (!link) {
            out_of_descriptors(now);
            return;
        }
        if (refusal_for(address).empty()) {
            nodes_.push_back(std::make_unique<Node>(std::move(link), address, services_, now));
        }
    }
}

void LineServer::out_of_descriptors(SteadyTime now) {
    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        log_ << "kwboard: out of file descriptors; new callers wait\n";
        accept_again_at_ = now + accept_pause;
    }
}

std::string_view LineServer::refusal_for(const std::string& address) {
    if (nodes_.size() >= settings_.nodes) {
        log_ << "kwboard: all lines busy for a caller from " << address << "\n";
        return all_lines_busy;
    }
    std::string counted = counted_address(address);
    auto from_address = std::count_if(nodes_.begin(), nodes_.end(), [&](const auto& n) {
        return counted_address(n->address()) == counted;
    });
    if (static_cast<size_t>(from_address) >= settings_.per_address) {
        log_ << "kwboard: too many lines at once from " << counted << "\n";
        return address_busy;
    }
    return {};
}

// Milliseconds the loop may wait for the sockets: until the next timer of a
// line. A turn that ends wakes it through the rooms' descriptor.
int LineServer::wait_time() const {
    auto now = SteadyTime::clock::now();
    auto next = now + std::chrono::seconds(1);
    if (accept_again_at_ > now) {
        next = std::min(next, accept_again_at_);
    }
    for (const auto& node : nodes_) {
        if (!node->in_turn()) {
            next = std::min(next, node->next_timer());
        }
    }
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
    return static_cast<int>(std::max<int64_t>(0, wait));
}

} // namespace board
