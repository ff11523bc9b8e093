// Usage: board_line_bench [callers] [telnet|ssh]   (default 200, telnet)
// The sample board served on the line by kwboard as built. Every caller, on
// a thread of its own over loopback, logs in (on SSH with a key, through the
// OpenSSH client), runs one text search, takes the results file home by
// ZMODEM with the real rz and hangs up. Times:
//   all the callers connected at once, side by side;
//   the same calls one after another (the baseline).
// Both must bring home the same results files. Memory is the board's
// resident set with callers connected at the menu, above the set with one,
// shared out over the others: for 10 and for all of them.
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

// The board's memory per caller with `n` callers connected, in KiB: above
// the board with the first caller on line, who pays for what every call
// shares (the plug-in's and the database's first pages), over the others.
double kib_per_caller(const std::filesystem::path& board, const std::vector<std::string>& serve,
                      const std::vector<LineCall>& calls, size_t n) {
    ServedBoard served(BENCH_KWBOARD, serve, board.parent_path());
    auto first = logged_in_callers(served, {calls.front()});
    size_t one = served.resident_kib();
    std::vector<LineCall> others(calls.begin() + 1, calls.begin() + static_cast<long>(n));
    auto on_line = logged_in_callers(served, others);
    if (first.empty() || on_line.size() != n - 1) {
        throw std::runtime_error("not every caller could log in: " + served.errors_so_far());
    }
    size_t all = served.resident_kib();
    served.stop();
    return static_cast<double>(all > one ? all - one : 0) / static_cast<double>(n - 1);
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
            calls.push_back({login, login + "-secret", texts[i % texts.size()],
                             scratch.path() / "pc" / login, ssh ? key : std::filesystem::path()});
        }
    }
    std::vector<std::string> serve = {
        "--board",       paths.root.string(),  "--plugin", plugin_file().string(),
        "--now",         "1996-04-07 20:19",   "--nodes",  std::to_string(count),
        "--per-address", std::to_string(count)};
    if (ssh) {
        serve.insert(serve.end(), {"--ssh", "127.0.0.1:0"});
    }

    double per_10 = kib_per_caller(paths.root, serve, calls, 10);
    double per_all = kib_per_caller(paths.root, serve, calls, count);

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
    std::printf("  ratio                                  %8.2fx  (goal: at most 1.3x, %s)\n",
                ratio, ratio <= 1.3 ? "met" : "missed");
    std::printf("The board's memory per connected caller at the menu (resident set above one "
                "caller's):\n");
    std::printf("  10 callers                             %8.1f KiB\n", per_10);
    std::printf("  %4zu callers                           %8.1f KiB\n", count, per_all);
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
