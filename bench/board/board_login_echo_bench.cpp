// Usage: board_login_echo_bench [seconds]   (default 10)
// A caller at the menu types a key every 10 ms and times its echo while
// twenty logins a second arrive, each a caller of its own who logs in with
// the right password and hangs up. The same on one board served twice: its
// passwords checked on the loop (--password-threads 0, the baseline) and on
// the board's workers beside it (the default).
#include "bench_support.hpp"
#include "db/caller_passwords.hpp"
#include "line/password_hash.hpp"
#include "line_load.hpp"
#include "login_arrivals.hpp"
#include "menu_echo.hpp"
#include "site/board_builder.hpp"
#include "site/sample_board.hpp"
#include "temp_folder.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace board::bench {
namespace {

constexpr int logins_per_second = 20;
constexpr int callers = 20;

// Gives l0 to l19 for the callers made in run(); serve_with() builds the same names again for its
// arrivals, so both must use this function.
std::string login_of(int i) {
    return "l" + std::to_string(i);
}

// What one serving of the board measured. Echo times are in seconds and become milliseconds only
// when printed.
struct Served {
    std::vector<double> echoes;
    int logged_in = 0;
    int logins = 0;
};

Served serve_with(const std::filesystem::path& board, const std::string& threads, int seconds) {
    ServedBoard served(BENCH_KWBOARD,
                       {"--board", board.string(), "--plugin", plugin_file().string(), "--nodes",
                        "200", "--per-address", "200", "--password-threads", threads, "--now",
                        "1996-04-07 20:19"},
                       board.parent_path());
    // The typist is at the menu before the first arrival, so its own login is no part of the echo
    // times.
    LineCaller typist(served.port());
    if (!typist.log_in("typist", "typist-secret") || !typist.wait_for("[Q]uit: ")) {
        throw std::runtime_error("the typist could not log in: " + served.errors_so_far());
    }
    Served result;
    std::atomic<bool> stop = false;
    // The thread writes straight into result.echoes, so result may be read only after the join
    // below.
    std::thread typing([&] { result.echoes = echo_times(typist, stop); });
    // Names repeat after twenty arrivals: arrival 20 is l0 again, about a second after its first
    // login.
    Arrivals arrived = arriving_logins(served.port(), seconds, logins_per_second,
                                       [](int i) { return login_of(i % callers); });
    // The typist's thread must end before the board stops, as it may still be waiting for an echo
    // from it.
    stop = true;
    typing.join();
    served.stop();
    result.logged_in = arrived.logged_in;
    result.logins = arrived.logins;
    return result;
}

int run(int argc, char** argv) {
    // This is the length of each of the two servings, so the default measures for 10 s twice.
    int seconds = argc > 1 ? std::stoi(argv[1]) : 10;
    TempFolder scratch;
    BoardPaths paths(scratch.path() / "board");
    create_board(paths, sample_plan());
    fill_sample_board(paths);
    {
        // The block closes this site and its database before kwboard serves the same folder.
        BoardSite site(paths.root, bench_clock());
        CallerPasswords passwords(site.database());
        std::vector<std::string> logins = {"typist"};
        for (int i = 0; i < callers; ++i) {
            logins.push_back(login_of(i));
        }
        for (const std::string& login : logins) {
            add_bench_caller(site, login);
            // The password is stored under the caller's id, so the caller must have been added
            // before find() is dereferenced.
            passwords.set(site.callers().find(login)->id, hash_password(login + "-secret"));
        }
    }
    const std::filesystem::path& board = paths.root;
    // The two servings run in turn, each on a board process of its own, so neither loads the
    // other.
    Served on_loop = serve_with(board, "0", seconds);
    Served beside = serve_with(board, "2", seconds);
    std::printf("A caller's echo at the menu while %d logins a second arrive, for %d s:\n",
                logins_per_second, seconds);
    for (const auto& [name, s] : {std::pair{"checked on the loop (baseline)", &on_loop},
                                  std::pair{"checked beside the loop", &beside}}) {
        // With no echoes max_element returns end(), which must not be dereferenced, so 0 is shown.
        double slowest =
            s->echoes.empty() ? 0 : *std::max_element(s->echoes.begin(), s->echoes.end());
        std::printf("  %-32s %4zu keys echoed, 99th percentile %7.1f ms, slowest %7.1f ms; "
                    "%d of %d logins in\n",
                    name, s->echoes.size(), p99_of(s->echoes) * 1000, slowest * 1000, s->logged_in,
                    s->logins);
    }
    // Below 1 the workers shortened the slow echoes: 5 ms beside the loop against 50 ms on it
    // prints 0.10x.
    double ratio = p99_of(beside.echoes) / p99_of(on_loop.echoes);
    std::printf("  ratio of the 99th percentiles: %.2fx\n", ratio);
    return 0;
}

} // namespace
} // namespace board::bench

int main(int argc, char** argv) {
    return board::bench::run_bench("board_login_echo_bench", board::bench::run, argc, argv);
}
