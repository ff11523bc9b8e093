// A caller's bytes on the line, whatever they are: through the telnet layer,
// the login and the board's menu into a call with the real plug-in, on the
// small board, as kwboard serve's loop drives a line. The input goes to the
// board's end of a socket pair in pieces, the board's rounds run between
// them, and whatever the board says is read off and dropped.
//
// Stand-ins keep runs fast where speed is no part of what is tested:
// passwords are compared plainly (yescrypt's cost is its point), the disk's
// syncs do nothing, and the transfer programs are missing, so a transfer
// fails at its start.
#include "calendar/calendar.hpp"
#include "db/caller_passwords.hpp"
#include "errors/board_error.hpp"
#include "line/line_server.hpp"
#include "line/node.hpp"
#include "line/password_hash.hpp"
#include "line/telnet_link.hpp"
#include "site/board_builder.hpp"
#include "site/generated_board.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace board {

std::string hash_password(std::string_view password) {
    return "$plain$" + std::string(password);
}

bool password_matches(std::string_view password, const std::string& hash) {
    return hash == hash_password(password);
}

void check_against_nothing(std::string_view) {}

} // namespace board

// What the board writes is made durable by the disk's syncs; the fuzzer's
// board is thrown away, and a sync costs more than the rest of a run.
extern "C" int fsync(int) {
    return 0;
}

namespace {

using board::SteadyTime;

// The board's database as it was made, put back in place of whatever an
// input changed, so that each input meets the same board: a caller's
// terminal, last call and books from one input never steer the next. The
// database lives in memory, a block owned here with room for what a call
// adds.
class PristineDatabase {
  public:
    explicit PristineDatabase(board::Database& db) : db_(db) {
        sqlite3_int64 size = 0;
        std::unique_ptr<unsigned char, void (*)(void*)> bytes(
            sqlite3_serialize(db.handle(), "main", &size, 0), sqlite3_free);
        if (!bytes) {
            std::abort();
        }
        made_.assign(bytes.get(), bytes.get() + size);
        // A database in memory keeps no write-ahead log: the header's file
        // format versions say a rollback journal instead.
        if (made_.size() < 100) {
            std::abort();
        }
        made_[18] = 1;
        made_[19] = 1;
        working_.resize(made_.size() + room);
        std::copy(made_.begin(), made_.end(), working_.begin());
        if (sqlite3_deserialize(db_.handle(), "main", working_.data(),
                                static_cast<sqlite3_int64>(made_.size()),
                                static_cast<sqlite3_int64>(working_.size()), 0) != SQLITE_OK) {
            std::abort();
        }
        changes_ = db_.changes_made();
    }

    // Cheap when the input wrote nothing: most never get past the login.
    void reset() {
        if (db_.changes_made() != changes_) {
            put_back();
        }
    }

  private:
    static constexpr size_t room = 4 * 1024 * 1024;

    // Written under the connection as another program would write the
    // file between its transactions: the connection sees the file's change
    // counter differ and drops its cached pages, while the schema, the same
    // as before, and the statements made on it stay. Putting it back with
    // sqlite3_deserialize would read the schema again and make every
    // statement anew.
    void put_back() {
        if (!sqlite3_get_autocommit(db_.handle()) || any_busy()) {
            std::abort();
        }
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(db_.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) !=
                SQLITE_OK ||
            file == nullptr || file->pMethods == nullptr ||
            file->pMethods->xWrite(file, made_.data(), static_cast<int>(made_.size()), 0) !=
                SQLITE_OK ||
            file->pMethods->xTruncate(file, static_cast<sqlite3_int64>(made_.size())) !=
                SQLITE_OK) {
            std::abort();
        }
        changes_ = db_.changes_made();
    }

    // A statement not reset holds its read of the database.
    bool any_busy() const {
        for (sqlite3_stmt* s = sqlite3_next_stmt(db_.handle(), nullptr); s != nullptr;
             s = sqlite3_next_stmt(db_.handle(), s)) {
            if (sqlite3_stmt_busy(s)) {
                return true;
            }
        }
        return false;
    }

    board::Database& db_;
    std::vector<unsigned char> made_;
    std::vector<unsigned char> working_;
    int64_t changes_ = 0;
};

// The board, the plug-in and the loop's shared parts, made once.
struct Line {
    Line()
        : folder(make_folder()), paths(folder / "board"),
          site((make_board(paths), paths.root),
               board::Clock(*board::parse_date_time("1996-04-07 20:19"))),
          pristine(site.database()), plugin(KEYWORD_FUZZ_PLUGIN),
          rooms(site, plugin, 0, std::chrono::microseconds(2000), 10000),
          passwords(site.database()), failed_logins(settings.login_delay),
          checks(0, 1), services{site, rooms, passwords, settings, failed_logins, checks, log} {}
    // In memory where the machine has it: the board writes a file or two a run.
    static std::filesystem::path make_folder() {
        std::error_code error;
        std::filesystem::path under = std::filesystem::is_directory("/dev/shm", error)
                                          ? std::filesystem::path("/dev/shm")
                                          : std::filesystem::temp_directory_path();
        std::string pattern = (under / "fuzz-line-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return pattern;
    }
    void make_board(const board::BoardPaths& where) {
        // Small, so that a search is a few dozen files: what is fuzzed is
        // the line, not the walk.
        board::create_board(where, board::BoardPlan{});
        board::fill_generated_board(where, {40, 1, 8});
        board::BoardSite made(where.root,
                              board::Clock(*board::parse_date_time("1996-04-07 20:19")));
        board::CallerRow dora;
        dora.login = "dora";
        dora.first_name = "DORA";
        dora.second_name = "DIGGER";
        dora.terms = {"MEMBER", "REGISTERED"};
        int64_t id = board::add_caller(made.paths(), made.callers(), dora);
        board::CallerPasswords(made.database()).set(id, board::hash_password("secret"));
    }

    std::filesystem::path folder;
    board::BoardPaths paths;
    board::BoardSite site;
    PristineDatabase pristine;
    plugin_loader::PluginLibrary plugin;
    board::ServeSettings settings = [] {
        board::ServeSettings s;
        s.login_delay = std::chrono::milliseconds(0);
        s.transfers.send_program = "/nonexistent/sz";
        s.transfers.receive_program = "/nonexistent/rz";
        return s;
    }();
    board::BoardRooms rooms; // the loop's own: each turn runs when posted
    board::CallerPasswords passwords;
    board::FailedLogins failed_logins;
    board::PasswordChecks checks; // on the loop: each answer in the next round
    std::ostringstream log;
    board::NodeServices services;
};

// Made once and never destroyed, as the fuzzer ends the process from
// anywhere; its board's folder goes at a normal exit.
Line& line() {
    static Line* made = [] {
        auto* l = new Line;
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(line().folder, error);
        });
        return l;
    }();
    return *made;
}

// As the server's loop hands out the answers of password checks; one whose
// line is gone only ends its check.
void hand_out_checks(Line& l, board::Node* node, SteadyTime now) {
    for (const board::PasswordChecks::Answer& answer : l.checks.take()) {
        if (node != nullptr && node->check_waited_for() == answer.ticket) {
            node->password_checked(answer.matches, now);
        } else {
            l.failed_logins.check_ended(answer.ticket);
        }
    }
}

// An input ends, its line hung up, once its searches have made this many
// queries, two searches of every library and a part of a third (a search
// of the board's one conference makes 28): a search costs more than the
// rest of a run, more of them reach little new, and inputs that repeat
// them would crowd the corpus and slow every run.
constexpr size_t query_budget = 64;

// The queries the plug-in made in the calls of one input: what a search
// costs, as a walk through the file lists. Looked at after each of the
// line's turns; another session is the line's next call.
class QueryTally {
  public:
    // After a turn of the session.
    void look(const board::CallerSession& session) {
        size_t made = session.line().queries_made;
        if (&session != session_ || made < last_) {
            session_ = &session;
            last_ = 0;
        }
        total_ += made - last_;
        last_ = made;
    }
    size_t total() const { return total_; }

  private:
    const board::CallerSession* session_ = nullptr;
    size_t last_ = 0;
    size_t total_ = 0;
};

// The next piece of the input, up to a line's end if by line; how much of
// it went.
size_t send_piece(int fd, const uint8_t* data, size_t size, bool by_line) {
    size_t piece = std::min<size_t>(128, size);
    const void* cr = by_line ? std::memchr(data, '\r', piece) : nullptr;
    if (cr != nullptr) {
        piece = static_cast<size_t>(static_cast<const uint8_t*>(cr) - data) + 1;
    }
    ssize_t sent = ::send(fd, data, piece, MSG_NOSIGNAL);
    return sent > 0 ? static_cast<size_t>(sent) : 0;
}

void drain(int fd) {
    static char buffer[65536];
    while (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A query's passing tables would each start with a block of twenty
    // pages, fresh memory every time under the sanitizer's quarantine.
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    line();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Line& l = line();
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) {
        return 0;
    }
    SteadyTime now = SteadyTime::clock::now();
    {
        board::Node node(std::make_unique<board::TelnetLink>(ends[0]), "fuzz", l.services, now);
        // The input in pieces, a round of the board's loop after each, then
        // rounds until the board waits for the caller again. While the
        // caller logs in, a piece ends after a carriage return, as a caller
        // sends a line and waits for the answer: what is typed ahead while
        // the board checks a password is dropped, so a login in one piece
        // would never pass (a line ended by a line feed alone is typed
        // ahead), and while a check runs the next line waits for its
        // answer. In a call, lines typed ahead wait for the board's
        // questions, and a piece is 128 bytes.
        size_t at = 0;
        int quiet = 0;
        QueryTally queries;
        for (int round = 0; round < 2048 && !node.gone(); ++round) {
            if (!node.check_waited_for()) {
                if (at < size) {
                    at += send_piece(ends[1], data + at, size - at, node.logging_in());
                } else if (node.turn_due() == nullptr && ++quiet > 4) {
                    break;
                }
            }
            // As the server's loop: a failure of the board ends the line.
            try {
                hand_out_checks(l, &node, now);
                node.readable(now);
                if (board::CallerSession* session = node.turn_due()) {
                    node.turn_posted();
                    l.rooms.post_turn(*session);
                    l.rooms.finished();
                    node.turn_over();
                    queries.look(*session);
                }
                node.pump(now);
            } catch (const board::BoardError& e) {
                node.fail(e.what());
            }
            drain(ends[1]);
            now += std::chrono::milliseconds(100);
            if (queries.total() > query_budget) {
                break;
            }
        }
        node.hang_up();
    }
    hand_out_checks(l, nullptr, now);
    ::close(ends[1]);
    l.log.str({});
    l.pristine.reset();
    l.failed_logins = board::FailedLogins(l.settings.login_delay);
    return 0;
}
