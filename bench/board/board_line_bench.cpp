// Usage: board_line_bench [callers] [telnet|ssh]   (default 200, telnet)
// The sample board served on the line by kwboard as built. Every caller, on
// a thread of its own over loopback, logs in (on SSH with a key, through the
// OpenSSH client), runs one text search, takes the results file home by
// ZMODEM with the real rz and hangs up. Times:
//   all the callers connected at once, side by side;
//   the same calls one after another (the baseline).
// Both must bring home the same results files. Memory is the board's
// resident set with callers connected at the menu, above the set with the
// first caller in each room, shared out over the others, and what the last
// half of them added: for 10 and for all of them. Each caller on telnet
// calls from an address of its own.
#include "bench_support.hpp"
#include "db/caller_keys.hpp"
#include "db/caller_passwords.hpp"
#include "line/password_hash.hpp"
#include "line/ssh_public_key.hpp"
#include "line_load.hpp"
#include "site/board_builder.hpp"
#include "site/sample_board.hpp"
#include "temp_folder.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace board::bench {
namespace {

// The board's rooms, as it has by default.
constexpr size_t rooms = 4;

const std::array<const char*, 8> texts = {"zip",  "modem", "game",   "disk",
                                          "tool", "virus", "source", "e"};

std::vector<std::string> brought_home(const std::vector<LineCall>& calls) {
    std::vector<std::string> all;
    for (const LineCall& c : calls) {
        all.push_back(ReadWhole(c.pc_folder / "KEYWORD.KQR"));
    }
    return all;
}

std::vector<LineCall> calls_into(const std::vector<LineCall>& calls, const std::string& leaf) {
    std::vector<LineCall> moved = calls;
    for (LineCall& c : moved) {
        c.pc_folder /= leaf;
        std::filesystem::create_directories(c.pc_folder);
    }
    return moved;
}

struct CallerMemory {
    double above_firsts = 0; // above the first caller in each room, over the others
    double last_half = 0;    // what the last half of them added, over their number
};

// The board's memory per caller with `n` callers connected, in KiB. Above
// the board with its first caller in each room, who pays for what every call
// of the room shares (the plug-in's first pages, the room's connection to the
// database); and what the last half of the callers added, when every room's
// database cache, which fills as callers come up to its bound, has its fill.
CallerMemory kib_per_caller(const std::filesystem::path& board,
                            const std::vector<std::string>& serve,
                            const std::vector<LineCall>& calls, size_t n) {
    ServedBoard served(BENCH_KWBOARD, serve, board.parent_path());
    auto callers_from = [&](size_t from, size_t to) {
        std::vector<LineCall> some(calls.begin() + static_cast<long>(from),
                                   calls.begin() + static_cast<long>(to));
        auto on_line = logged_in_callers(served, some);
        if (on_line.size() != to - from) {
            throw std::runtime_error("not every caller could log in: " + served.errors_so_far());
        }
        return on_line;
    };
    auto firsts = callers_from(0, rooms);
    size_t with_firsts = served.resident_kib();
    auto first_half = callers_from(rooms, n / 2);
    size_t with_half = served.resident_kib();
    auto last_half = callers_from(n / 2, n);
    size_t with_all = served.resident_kib();
    served.stop();
    auto over = [](size_t more, size_t less, size_t callers) {
        return static_cast<double>(more > less ? more - less : 0) / static_cast<double>(callers);
    };
    return {over(with_all, with_firsts, n - rooms), over(with_all, with_half, n - n / 2)};
}

int run(int argc, char** argv) {
    size_t count = argc > 1 ? std::stoul(argv[1]) : 200;
    bool ssh = argc > 2 && std::string(argv[2]) == "ssh";
    if (count < 10 || count > 1000 || (argc > 2 && !ssh && std::string(argv[2]) != "telnet")) {
        std::fprintf(stderr, "board_line_bench: 10 to 1000 callers, on telnet or ssh\n");
        return 1;
    }
    TempFolder scratch;
    // One key pair that every caller on SSH has, made by ssh-keygen.
    std::filesystem::path key = scratch.path() / "keys" / "id_ed25519";
    if (ssh) {
        std::filesystem::create_directories(key.parent_path());
        std::string keygen = "ssh-keygen -q -t ed25519 -N '' -f " + key.string();
        if (std::system(keygen.c_str()) != 0) {
            std::fprintf(stderr, "board_line_bench: ssh-keygen failed\n");
            return 1;
        }
    }
    BoardPaths paths(scratch.path() / "board");
    create_board(paths, sample_plan());
    fill_sample_board(paths);
    std::vector<LineCall> calls;
    {
        BoardSite site(paths.root, bench_clock());
        CallerPasswords passwords(site.database());
        std::optional<CallerKeyRow> public_key;
        if (ssh) {
            public_key = read_public_key_line(ReadWhole(key.string() + ".pub"));
        }
        for (size_t i = 0; i < count; ++i) {
            std::string login = "b" + std::to_string(i + 1);
            add_bench_caller(site, login);
            int64_t id = site.callers().find(login)->id;
            passwords.set(id, hash_password(login + "-secret"));
            if (public_key) {
                CallerKeys(site.database()).add(id, *public_key);
            }
            // Each caller from an address of its own, as from a PC of its own: the
            // board checks one password of an address at a time.
            std::string from =
                ssh ? "" : "127.1." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
            calls.push_back({login, login + "-secret", texts[i % texts.size()],
                             scratch.path() / "pc" / login, ssh ? key : std::filesystem::path(),
                             from});
        }
    }
    std::vector<std::string> serve = {
        "--board",       paths.root.string(),   "--plugin",        plugin_file().string(),
        "--now",         "1996-04-07 20:19",    "--nodes",         std::to_string(count),
        "--per-address", std::to_string(count), "--board-threads", std::to_string(rooms)};
    if (ssh) {
        serve.insert(serve.end(), {"--ssh", "127.0.0.1:0"});
    }

    CallerMemory per_10 = kib_per_caller(paths.root, serve, calls, 10);
    CallerMemory per_all = kib_per_caller(paths.root, serve, calls, count);

    ServedBoard served(BENCH_KWBOARD, serve, scratch.path());
    std::vector<LineCall> alone_calls = calls_into(calls, "alone");
    std::vector<LineCall> together_calls = calls_into(calls, "together");
    std::vector<bool> alone_through;
    double alone = best_of(1, [&] { alone_through = run_line_calls(served, alone_calls, 1); });
    std::vector<bool> together_through;
    double together =
        best_of(1, [&] { together_through = run_line_calls(served, together_calls, count); });
    served.stop();
    bool through =
        std::find(alone_through.begin(), alone_through.end(), false) == alone_through.end() &&
        std::find(together_through.begin(), together_through.end(), false) ==
            together_through.end();
    bool same = brought_home(alone_calls) == brought_home(together_calls);

    double ratio = together / alone;
    std::printf("Sample board on the line, %zu callers on %s, each: log in, one text search, the "
                "results file by ZMODEM, hang up:\n",
                count, ssh ? "SSH (a key each)" : "telnet");
    std::printf("  all connected at once, side by side    %8.3f s\n", together);
    std::printf("  one after another (baseline)           %8.3f s\n", alone);
    double goal = count >= 1000 ? 0.15 : 1.3;
    std::printf("  ratio                                  %8.2fx  (goal: at most %.2fx, %s)\n",
                ratio, goal, ratio <= goal ? "met" : "missed");
    std::printf("The board's memory per connected caller at the menu (resident set above the "
                "first caller in each of its %zu rooms; what the last half added):\n",
                rooms);
    std::printf("  10 callers                             %8.1f KiB %8.1f KiB\n",
                per_10.above_firsts, per_10.last_half);
    std::printf("  %4zu callers                           %8.1f KiB %8.1f KiB  (goal: at most 8 "
                "KiB)\n",
                count, per_all.above_firsts, per_all.last_half);
    if (!through || !same) {
        std::printf("  %s\n", through ? "RESULTS DIFFER between side by side and one after another"
                                      : "NOT EVERY CALL WENT THROUGH");
        return 1;
    }
    std::printf("  every caller brought home the same results file both ways\n");
    return 0;
}

} // namespace
} // namespace board::bench

int main(int argc, char** argv) {
    return board::bench::run_bench("board_line_bench", board::bench::run, argc, argv);
}
