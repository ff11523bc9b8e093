// The line's proofs, run by scripts/soak-line and scripts/line-over-network
// (not by the suite):
//   line_proof soak [--seconds S] [--honest N] [--memory-cap MIB] [--cr-flooders N]
//                   [--menu-flooders N] [--silent N] [--guessers N] [--whole-leechers N]
//                   [--middle-leechers N]
//     kwboard serve as built on a board of its own, called for S seconds
//     (600 unless given) by N honest callers (200) side by side with
//     flooders, silent sockets, password guessers and leechers; prints
//     whether every honest caller was served, their echo at the menu, the
//     board's peak memory, and its books.
//   line_proof prepare --board DIR [--honest N]
//   line_proof road --connect ADDRESS:PORT --from FIRST-ADDRESS --home DIR [--honest N]
//                   [--rounds R]
//   line_proof books --board DIR --home DIR
//     The same road in parts, for a board served elsewhere (another network
//     namespace): make the board, call it, and check its books once it is
//     stopped. The road's callers call from FIRST-ADDRESS and those after it,
//     one each.
// Each exits with 0 only when everything it checks holds.
#include "line_load.hpp"
#include "line_proof_board.hpp"
#include "line_proof_callers.hpp"
#include "temp_folder.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>

namespace board {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::vector<std::string> texts = {"zip", "modem", "game", "disk", "tool", "virus", "e"};

struct Options {
    std::map<std::string, std::string> given;

    Options(int argc, char** argv) {
        for (int i = 2; i + 1 < argc; i += 2) {
            given[argv[i]] = argv[i + 1];
        }
    }
    std::string text(const std::string& name, const std::string& otherwise = {}) const {
        auto found = given.find(name);
        if (found != given.end()) {
            return found->second;
        }
        if (otherwise.empty()) {
            throw std::runtime_error("line_proof: " + name + " is needed");
        }
        return otherwise;
    }
    size_t number(const std::string& name, size_t otherwise) const {
        return std::stoul(text(name, std::to_string(otherwise)));
    }
};

// An address of this machine's loopback network for each caller, so that
// what the board does by address sees each as a caller of their own.
std::string loopback(int group, size_t n) {
    return "127." + std::to_string(group) + "." + std::to_string(n / 250) + "." +
           std::to_string(n % 250 + 1);
}

// The address `n` places after an IPv4 address "A.B.C.D", in its last part.
std::string address_after(const std::string& first, size_t n) {
    size_t dot = first.rfind('.');
    size_t last = dot == std::string::npos ? 256 : std::stoul(first.substr(dot + 1)) + n;
    if (last > 254) {
        throw std::runtime_error("line_proof: too many callers after " + first);
    }
    return first.substr(0, dot + 1) + std::to_string(last);
}

// Each honest caller from an address of their own, as from a PC of their
// own: the board lets only a few lines at once come from one address.
std::vector<HonestCaller> honest_callers(size_t count, const std::filesystem::path& home,
                                         const std::string& first_address) {
    std::vector<HonestCaller> callers;
    for (const std::string& login : logins_of("h", count)) {
        size_t n = callers.size();
        callers.push_back({login,
                           first_address.empty() ? loopback(1, n) : address_after(first_address, n),
                           texts[n % texts.size()], home});
    }
    return callers;
}

// Every caller on a thread of its own, as each is on a PC of their own; they
// come on line over a few seconds, as callers do, not in one instant.
void call_side_by_side(const LineAddress& to, std::vector<HonestCaller>& callers,
                       const std::atomic<bool>& stop, size_t rounds, HonestTally& tally) {
    std::vector<std::thread> lines;
    for (HonestCaller& c : callers) {
        lines.emplace_back([&] { call_honestly(to, c, stop, rounds, tally); });
        std::this_thread::sleep_for(10ms);
    }
    for (std::thread& line : lines) {
        line.join();
    }
}

// A screen's text on one line, its control characters shown.
std::string shown(const std::string& screen) {
    std::string line;
    for (unsigned char c : screen) {
        if (c == '\n') {
            line += "\\n";
        } else if (c < 32 || c > 126) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            line += code;
        } else {
            line += static_cast<char>(c);
        }
    }
    return line;
}

bool print_honest(const std::vector<HonestCaller>& callers, HonestTally& tally) {
    size_t served = static_cast<size_t>(std::count_if(
        callers.begin(), callers.end(), [](const HonestCaller& c) { return c.served; }));
    std::printf("Honest callers served (a whole round, no call failed): %zu of %zu\n", served,
                callers.size());
    std::printf("  calls %lu, through %lu, tagged files taken home %lu\n",
                static_cast<unsigned long>(tally.calls.load()),
                static_cast<unsigned long>(tally.calls_through.load()),
                static_cast<unsigned long>(tally.files_home.load()));
    for (const auto& [step, times] : tally.failed_at) {
        std::printf("  calls failed at \"%s\": %zu; the first one's screen ended:\n    %s\n",
                    step.c_str(), times, shown(tally.seen_at[step]).c_str());
    }
    std::vector<double> echo = tally.echo_ms;
    std::sort(echo.begin(), echo.end());
    if (!echo.empty()) {
        auto at = [&](double share) {
            return echo[std::min(echo.size() - 1, static_cast<size_t>(share * echo.size()))];
        };
        std::printf("Echo of a key typed at the menu, %zu keys: p50 %.1f ms, p99 %.1f ms, "
                    "longest %.1f ms\n",
                    echo.size(), at(0.5), at(0.99), echo.back());
    }
    return served == callers.size();
}

bool print_books(const BooksReport& books) {
    std::printf("Books: %zu callers with a PC checked; %zu files reached their PCs whole, %zu "
                "downloads charged; %zu journal entries unsettled; %zu files left in "
                "transfers/; integrity_check: %s\n",
                books.callers, books.delivered, books.charged, books.unsettled,
                books.transfers_left, books.integrity.c_str());
    for (size_t i = 0; i < books.wrong.size() && i < 12; ++i) {
        std::printf("  NOT EXACT %s\n", books.wrong[i].c_str());
    }
    if (books.wrong.size() > 12) {
        std::printf("  ... and %zu callers more\n", books.wrong.size() - 12);
    }
    std::printf("  %s\n", books.exact() ? "the books are exact" : "THE BOOKS ARE NOT EXACT");
    return books.exact();
}

// Every caller of a soak raises the descriptors in use: a socket and the
// pipes of rz or sz here, as many on the board's side.
void raise_descriptor_limit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

int soak(const Options& options) {
    auto seconds = std::chrono::seconds(options.number("--seconds", 600));
    size_t honest = options.number("--honest", 200);
    size_t cap_kib = options.number("--memory-cap", 1024) * 1024;
    // The hostile callers, beside the honest ones; 0 of each shows the honest
    // callers' figures on their own, one kind at a time what each costs them.
    size_t cr_flooders = options.number("--cr-flooders", 4),
           menu_flooders = options.number("--menu-flooders", 4),
           silent_sockets = options.number("--silent", 16),
           guessers = options.number("--guessers", 8),
           whole_leechers = options.number("--whole-leechers", 4),
           middle_leechers = options.number("--middle-leechers", 4);
    raise_descriptor_limit();
    TempFolder scratch;
    BoardPaths paths(scratch.path() / "board");
    std::filesystem::path home = scratch.path() / "pc";
    std::printf("Making the board: the sample board, %zu honest callers, %zu leechers, %zu menu "
                "flooders\n",
                honest, whole_leechers + middle_leechers, menu_flooders);
    std::fflush(stdout);
    make_proof_board(paths, {honest, whole_leechers + middle_leechers, menu_flooders});
    Bait large, usual;
    if (whole_leechers + middle_leechers > 0) {
        large = bait_file(paths, true);
        usual = bait_file(paths, false);
    }
    size_t hostile =
        cr_flooders + menu_flooders + silent_sockets + guessers + whole_leechers + middle_leechers;
    // Nodes for every caller twice over, so that each finds one even when
    // none has logged in yet (those may take at most half): the soak is
    // about what hostile callers do to the honest ones, not a full board.
    ServedBoard served(options.text("--kwboard", KWBOARD_PROGRAM),
                       {"--board", paths.root.string(), "--plugin",
                        options.text("--plugin", KWBOARD_PLUGIN_FILE), "--nodes",
                        std::to_string(2 * (honest + hostile))},
                       scratch.path());
    LineAddress to{"127.0.0.1", served.port()};
    std::printf("Serving on port %u: %zu honest callers beside %zu CR flooders, %zu menu "
                "flooders, %zu silent sockets, %zu password guessers from one address, %zu "
                "leechers who drop before the last answer and %zu in the middle, for %ld s\n",
                to.port, honest, cr_flooders, menu_flooders, silent_sockets, guessers,
                whole_leechers, middle_leechers, static_cast<long>(seconds.count()));
    std::fflush(stdout);

    std::atomic<bool> stop_hostile{false}, stop_honest{false};
    HostileTally hostile_tally;
    LeechTally leech_tally;
    HonestTally honest_tally;
    std::vector<std::thread> lines;
    std::vector<std::string> flooder_logins = logins_of("f", menu_flooders);
    std::vector<std::string> leecher_logins = logins_of("l", whole_leechers + middle_leechers);
    for (size_t i = 0; i < cr_flooders; ++i) {
        lines.emplace_back(
            [&, i] { flood_at_login(to, loopback(3, i), stop_hostile, hostile_tally); });
    }
    for (size_t i = 0; i < menu_flooders; ++i) {
        lines.emplace_back([&, i] {
            flood_at_menu(to, loopback(3, 100 + i), flooder_logins[i], stop_hostile, hostile_tally);
        });
    }
    for (size_t i = 0; i < silent_sockets; ++i) {
        lines.emplace_back(
            [&, i] { hold_silently(to, loopback(4, i), stop_hostile, hostile_tally); });
    }
    for (size_t i = 0; i < guessers; ++i) {
        lines.emplace_back([&] {
            guess_passwords(to, loopback(2, 0), guessed_login, stop_hostile, hostile_tally);
        });
    }
    for (size_t i = 0; i < leecher_logins.size(); ++i) {
        lines.emplace_back([&, i] {
            bool in_the_middle = i >= whole_leechers;
            leech(to, leecher_logins[i], loopback(5, i), in_the_middle ? large : usual,
                  in_the_middle, home, stop_hostile, leech_tally);
        });
    }
    std::vector<HonestCaller> callers = honest_callers(honest, home, "");
    for (HonestCaller& c : callers) {
        c.shunned = large.id;
    }
    std::thread honest_lines([&] { call_side_by_side(to, callers, stop_honest, 0, honest_tally); });

    auto start = Clock::now();
    size_t peak = 0;
    bool over_cap = false;
    std::optional<ServedBoard::End> end;
    while (Clock::now() - start < seconds && !over_cap) {
        std::this_thread::sleep_for(100ms);
        peak = std::max(peak, served.resident_kib());
        over_cap = peak > cap_kib;
    }
    if (over_cap) {
        std::printf("The board's memory passed the cap of %zu MiB after %.1f s: stopped, as a "
                    "unit's MemoryMax would\n",
                    cap_kib / 1024, std::chrono::duration<double>(Clock::now() - start).count());
        peak = std::max(peak, served.peak_resident_kib());
        end = served.stop();
    }
    // The honest callers end the round they are in; the hostile ones stop.
    stop_honest = true;
    stop_hostile = true;
    for (std::thread& line : lines) {
        line.join();
    }
    honest_lines.join();
    if (!end) {
        peak = std::max(peak, served.peak_resident_kib());
        end = served.stop();
    }
    double ran = std::chrono::duration<double>(Clock::now() - start).count();

    std::printf("Ran %.0f s.\n", ran);
    bool all_served = print_honest(callers, honest_tally);
    std::printf("The board's peak memory (resident set): %.1f MiB (cap %zu MiB)\n",
                static_cast<double>(peak) / 1024.0, cap_kib / 1024);
    std::printf("Flooders typed %.1f MiB; the board hung up on them %lu times\n",
                static_cast<double>(hostile_tally.flood_bytes) / 1048576.0,
                static_cast<unsigned long>(hostile_tally.floods_ended.load()));
    std::printf("Silent sockets hung up on %lu times; the longest one held a line %lu s (to the "
                "end, if the board never hung up on it)\n",
                static_cast<unsigned long>(hostile_tally.silent_ended.load()),
                static_cast<unsigned long>(hostile_tally.silent_longest.load()));
    std::printf("Guessers: %lu passwords checked over %lu connections from one address "
                "(%.1f a second)\n",
                static_cast<unsigned long>(hostile_tally.guesses.load()),
                static_cast<unsigned long>(hostile_tally.guess_calls.load()),
                static_cast<double>(hostile_tally.guesses) / ran);
    std::printf("Leechers: %lu took the whole file and hung up before the last answer, %lu hung "
                "up in its middle; %lu tag files sent up\n",
                static_cast<unsigned long>(leech_tally.whole_then_dropped.load()),
                static_cast<unsigned long>(leech_tally.dropped_in_middle.load()),
                static_cast<unsigned long>(leech_tally.tag_files_up.load()));
    std::printf("kwboard serve ended: %s\n", end->end.describe().c_str());
    bool exact = print_books(check_books(paths, home));
    bool whole = all_served && exact && !over_cap;
    std::printf("%s\n", whole ? "THE LINE HELD" : "THE LINE DID NOT HOLD");
    return whole ? 0 : 1;
}

int prepare(const Options& options) {
    BoardPaths paths(options.text("--board"));
    make_proof_board(paths, {options.number("--honest", 2), 0, 0});
    std::printf("Made the board in %s\n", paths.root.c_str());
    return 0;
}

int road(const Options& options) {
    std::string connect = options.text("--connect");
    size_t colon = connect.rfind(':');
    if (colon == std::string::npos) {
        throw std::runtime_error("line_proof: --connect ADDRESS:PORT");
    }
    LineAddress to{connect.substr(0, colon),
                   static_cast<uint16_t>(std::stoul(connect.substr(colon + 1)))};
    std::vector<HonestCaller> callers = honest_callers(
        options.number("--honest", 2), options.text("--home"), options.text("--from"));
    HonestTally tally;
    std::atomic<bool> stop{false};
    auto start = Clock::now();
    call_side_by_side(to, callers, stop, options.number("--rounds", 2), tally);
    std::printf("Called %s in %.1f s\n", connect.c_str(),
                std::chrono::duration<double>(Clock::now() - start).count());
    return print_honest(callers, tally) ? 0 : 1;
}

int books(const Options& options) {
    return print_books(check_books(BoardPaths(options.text("--board")), options.text("--home")))
               ? 0
               : 1;
}

int run(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    Options options(argc, argv);
    if (command == "soak") {
        return soak(options);
    }
    if (command == "prepare") {
        return prepare(options);
    }
    if (command == "road") {
        return road(options);
    }
    if (command == "books") {
        return books(options);
    }
    std::fprintf(stderr, "usage: line_proof soak|prepare|road|books [--option value ...]\n");
    return 2;
}

} // namespace
} // namespace board

int main(int argc, char** argv) {
    try {
        return board::run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "line_proof: %s\n", e.what());
        return 1;
    }
}
