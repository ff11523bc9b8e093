// Usage: board_rooms_bench [files [seconds]]   (default 1,000,000 and 10)
// The callers' calls beside the line's loop, on a board made by `kwboard
// create --files`, served twice by `kwboard serve` as built: with every call
// and every password check on the loop (--board-threads 0 --password-threads
// 0, the baseline) and as it serves by default, each call in a room of its
// own beside the loop. Two measures in each:
// - four callers searching "vi" side by side beside one alone (best of 3
//   each; a search timed from its last answer to the offer of the results
//   file, the listing read as it comes);
// - a caller at the menu types a key every 10 ms and times its echo while
//   eight callers search for one and two letters, one search after another,
//   and twenty logins a second arrive, each a caller of its own who logs in
//   with the right password and hangs up.
#include "bench_support.hpp"
#include "child_process.hpp"
#include "db/caller_passwords.hpp"
#include "line/password_hash.hpp"
#include "line_load.hpp"
#include "login_arrivals.hpp"
#include "menu_echo.hpp"
#include "temp_folder.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace board::bench {
namespace {

constexpr int searchers = 8;
constexpr int side_by_side = 4;
constexpr int logins_per_second = 20;
constexpr int login_callers = 20;
const std::vector<std::string> short_texts = {"q", "vi", "x", "qu", "j", "ov", "k", "zy"};

std::string searcher(int i) {
    return "s" + std::to_string(i);
}
std::string login_caller(int i) {
    return "l" + std::to_string(i);
}

void make_board(const std::filesystem::path& board, long long files,
                const std::filesystem::path& folder) {
    ChildProcess child(BENCH_KWBOARD,
                       {"create", "--board", board.string(), "--files", std::to_string(files)},
                       folder / "create.out", folder / "create.err");
    ChildEnd end = child.wait();
    if (!end.exited || end.code != 0) {
        throw std::runtime_error("kwboard create: " + end.describe());
    }
    BoardSite site(board, bench_clock());
    CallerPasswords passwords(site.database());
    std::vector<std::string> logins = {"typist"};
    for (int i = 0; i < searchers; ++i) {
        logins.push_back(searcher(i));
    }
    for (int i = 0; i < login_callers; ++i) {
        logins.push_back(login_caller(i));
    }
    for (const std::string& login : logins) {
        add_bench_caller(site, login);
        passwords.set(site.callers().find(login)->id, hash_password(login + "-secret"));
    }
}

struct Way {
    const char* name;
    std::vector<std::string> options;
};

std::unique_ptr<ServedBoard> serve(const std::filesystem::path& board, const Way& way) {
    std::vector<std::string> arguments = {
        "--board",       board.string(), "--plugin", plugin_file().string(), "--nodes", "300",
        "--per-address", "300",          "--now",    "1996-04-07 20:19"};
    arguments.insert(arguments.end(), way.options.begin(), way.options.end());
    return std::make_unique<ServedBoard>(BENCH_KWBOARD, arguments, board.parent_path());
}

std::unique_ptr<LineCaller> at_menu(ServedBoard& served, const std::string& login) {
    auto caller = std::make_unique<LineCaller>(served.port());
    if (!caller->log_in(login, login + "-secret") || !caller->wait_for("[Q]uit: ")) {
        throw std::runtime_error(login + " could not log in: " + served.errors_so_far());
    }
    return caller;
}

// One search from the menu back to it; false when it did not run through.
bool search(LineCaller& caller, const std::string& text) {
    if (!caller.answer("", "s") || !caller.answer("Search for: ", text) ||
        !caller.answer("or A for all: ", "a") || !caller.answer("too? (y/n) ", "n") ||
        !caller.wait_for("by ZMODEM now? (y/n) ", std::chrono::seconds(300))) {
        return false;
    }
    caller.type("n");
    bool back = caller.wait_for("[Q]uit: ");
    caller.forget_read();
    return back;
}

// The time until every one of the callers has searched "vi", all at once.
double searches_side_by_side(std::vector<std::unique_ptr<LineCaller>>& callers) {
    return best_of(3, [&] {
        std::vector<std::thread> searches;
        std::atomic<int> failed = 0;
        for (auto& caller : callers) {
            searches.emplace_back([&] { failed += search(*caller, "vi") ? 0 : 1; });
        }
        for (std::thread& t : searches) {
            t.join();
        }
        if (failed > 0) {
            throw std::runtime_error("a search on the line did not run through");
        }
    });
}

struct Searches {
    double alone = 0;
    double together = 0;
};

Searches time_searches(const std::filesystem::path& board, const Way& way) {
    auto served = serve(board, way);
    std::vector<std::unique_ptr<LineCaller>> callers;
    for (int i = 0; i < side_by_side; ++i) {
        callers.push_back(at_menu(*served, searcher(i)));
    }
    Searches s;
    std::vector<std::unique_ptr<LineCaller>> one;
    one.push_back(std::move(callers.back()));
    callers.pop_back();
    s.alone = searches_side_by_side(one);
    callers.push_back(std::move(one.back()));
    s.together = searches_side_by_side(callers);
    served->stop();
    return s;
}

struct Echoes {
    std::vector<double> times;
    bool kept_up = true; // no key waited 10 s for its echo
    int searches = 0;
    int logged_in = 0;
    int logins = 0;
};

Echoes time_echoes(const std::filesystem::path& board, const Way& way, int seconds) {
    auto served = serve(board, way);
    auto typist = at_menu(*served, "typist");
    std::vector<std::unique_ptr<LineCaller>> callers;
    for (int i = 0; i < searchers; ++i) {
        callers.push_back(at_menu(*served, searcher(i)));
    }
    Echoes e;
    std::atomic<bool> stop = false;
    std::atomic<int> searched = 0;
    std::vector<std::thread> searching;
    for (int i = 0; i < searchers; ++i) {
        searching.emplace_back([&, i] {
            while (!stop && search(*callers[i], short_texts[i % short_texts.size()])) {
                ++searched;
            }
        });
    }
    std::thread typing([&] {
        try {
            e.times = echo_times(*typist, stop);
        } catch (const std::runtime_error&) {
            e.kept_up = false;
        }
    });
    Arrivals arrived = arriving_logins(served->port(), seconds, logins_per_second,
                                       [](int i) { return login_caller(i % login_callers); });
    stop = true;
    typing.join();
    for (std::thread& t : searching) {
        t.join();
    }
    served->stop();
    e.searches = searched;
    e.logged_in = arrived.logged_in;
    e.logins = arrived.logins;
    return e;
}

int run(int argc, char** argv) {
    long long files = argc > 1 ? std::stoll(argv[1]) : 1'000'000;
    int seconds = argc > 2 ? std::stoi(argv[2]) : 10;
    TempFolder scratch;
    std::filesystem::path board = scratch.path() / "board";
    make_board(board, files, scratch.path());
    const std::vector<Way> ways = {
        {"on the loop (baseline)", {"--board-threads", "0", "--password-threads", "0"}},
        {"beside the loop", {}}};

    std::printf("Four callers searching \"vi\" side by side beside one alone, %s files:\n",
                grouped(files).c_str());
    for (const Way& way : ways) {
        Searches s = time_searches(board, way);
        std::printf("  %-24s one alone %7.3f s, four side by side %7.3f s: %5.2fx\n", way.name,
                    s.alone, s.together, s.together / s.alone);
    }
    std::printf("  goal beside the loop: at most 1.5x\n");

    std::printf("A caller's echo at the menu while %d callers search for one and two letters "
                "and %d logins a second arrive, for %d s:\n",
                searchers, logins_per_second, seconds);
    std::vector<double> p99s;
    for (const Way& way : ways) {
        Echoes e = time_echoes(board, way, seconds);
        double slowest = e.times.empty() ? 0 : *std::max_element(e.times.begin(), e.times.end());
        p99s.push_back(p99_of(e.times));
        std::printf("  %-24s %4zu keys echoed%s, 99th percentile %8.1f ms, slowest %8.1f ms; "
                    "%d searches; %d of %d logins in\n",
                    way.name, e.times.size(), e.kept_up ? "" : " (then one waited over 10 s)",
                    p99s.back() * 1000, slowest * 1000, e.searches, e.logged_in, e.logins);
    }
    std::printf("  ratio of the 99th percentiles: %.3fx; goal beside the loop: at most 100 ms, "
                "%s\n",
                p99s[1] / p99s[0], p99s[1] <= 0.1 ? "met" : "missed");
    return 0;
}

} // namespace
} // namespace board::bench

int main(int argc, char** argv) {
    return board::bench::run_bench("board_rooms_bench", board::bench::run, argc, argv);
}
