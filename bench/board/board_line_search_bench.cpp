// Usage: board_line_search_bench [files]   (default 1,000,000)
// One caller's search on the line beside the same search by `kwboard call`
// on the same board (the baseline), for a text that finds nothing, one the
// search index narrows to many files and one it cannot narrow. The board is made by `kwboard create
// --files`. On the line the search is timed from the caller's last answer before it to the board's
// offer of the results file, the listing read as it comes. The baseline is the time of a `kwboard
// call` that makes the search less that of one that only calls and hangs up, so that the program's
// start is not counted. Best of 3 each. Meanwhile a second caller at the menu types a key every 10
// ms and times its echo: nobody's echo waits for the search.
#include "bench_support.hpp"
#include "child_process.hpp"
#include "db/caller_passwords.hpp"
#include "line/password_hash.hpp"
#include "line_load.hpp"
#include "menu_echo.hpp"
#include "temp_folder.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace board::bench {
namespace {

const char* const now = "1996-04-07 20:19";

void run_kwboard(const std::vector<std::string>& arguments, const std::filesystem::path& folder) {
    ChildProcess child(BENCH_KWBOARD, arguments, folder / "kwboard.out", folder / "kwboard.err");
    ChildEnd end = child.wait();
    if (!end.exited || end.code != 0) {
        std::ifstream errors(folder / "kwboard.err");
        throw std::runtime_error("kwboard " + arguments.front() + ": " + end.describe() + " " +
                                 std::string(std::istreambuf_iterator<char>(errors), {}));
    }
}

// "N files found" in what the caller read after `from`.
std::string found_in(const std::string& screen) {
    size_t at = screen.rfind(" found.");
    size_t begin = screen.rfind('\n', at);
    return at == std::string::npos ? "?" : screen.substr(begin + 1, at - begin - 1);
}

double call_seconds(const std::filesystem::path& board, const std::filesystem::path& folder,
                    const std::string& script_text) {
    std::filesystem::path script = folder / "bench.script";
    std::ofstream(script) << script_text;
    return best_of(3, [&] {
        run_kwboard({"call", "--board", board.string(), "--caller", "b1", "--script",
                     script.string(), "--plugin", plugin_file().string(), "--now", now},
                    folder);
    });
}

struct OnLine {
    double seconds = 0;
    std::string found;
};

OnLine line_search(LineCaller& caller, const std::string& text) {
    OnLine best;
    for (int i = 0; i < 3; ++i) {
        if (!caller.answer("[Q]uit: ", "s") || !caller.answer("Search for: ", text) ||
            !caller.answer("or A for all: ", "a") || !caller.wait_for("too? (y/n) ")) {
            throw std::runtime_error("the line's search did not start: " + caller.screen());
        }
        size_t from = caller.screen().size();
        SteadyClock::time_point start = SteadyClock::now();
        caller.type("n");
        if (!caller.wait_for("by ZMODEM now? (y/n) ", std::chrono::seconds(300))) {
            throw std::runtime_error("the line's search did not end");
        }
        double taken = seconds_since(start);
        caller.type("n");
        if (i == 0 || taken < best.seconds) {
            best = {taken, found_in(caller.screen().substr(from))};
        }
    }
    return best;
}

int run(int argc, char** argv) {
    long long files = argc > 1 ? std::stoll(argv[1]) : 1'000'000;
    TempFolder scratch;
    std::filesystem::path board = scratch.path() / "board";
    SteadyClock::time_point made = SteadyClock::now();
    run_kwboard({"create", "--board", board.string(), "--files", std::to_string(files)},
                scratch.path());
    double making = seconds_since(made);
    {
        BoardSite site(board, bench_clock());
        for (const std::string login : {"b1", "b2"}) {
            add_bench_caller(site, login);
            CallerPasswords(site.database())
                .set(site.callers().find(login)->id, hash_password(login + "-secret"));
        }
    }
    struct Text {
        std::string text, what;
    };
    const std::vector<Text> texts = {
        {"qz", "finds nothing"}, {"virus", "finds many"}, {"vi", "finds more"}};
    double called_alone = call_seconds(board, scratch.path(), "quit\n");
    std::vector<double> baseline;
    for (const Text& t : texts) {
        baseline.push_back(call_seconds(board, scratch.path(), "search " + t.text + "\nquit\n") -
                           called_alone);
    }
    std::vector<OnLine> on_line;
    std::vector<double> echoes;
    {
        ServedBoard served(
            BENCH_KWBOARD,
            {"--board", board.string(), "--plugin", plugin_file().string(), "--now", now},
            scratch.path());
        LineCaller caller(served.port());
        LineCaller typist(served.port());
        if (!caller.log_in("b1", "b1-secret") || !typist.log_in("b2", "b2-secret") ||
            !typist.wait_for("[Q]uit: ")) {
            throw std::runtime_error("the callers could not log in: " + served.errors_so_far());
        }
        std::atomic<bool> stop = false;
        std::thread typing([&] { echoes = echo_times(typist, stop); });
        for (const Text& t : texts) {
            on_line.push_back(line_search(caller, t.text));
        }
        stop = true;
        typing.join();
        caller.answer("[Q]uit: ", "q");
        served.stop();
    }
    std::printf("One caller's search on a board of %s files (made by kwboard create in %.1f s):\n",
                grouped(files).c_str(), making);
    std::printf("  %-24s %-18s %10s %12s %8s\n", "text", "found on the line", "the line",
                "kwboard call", "ratio");
    bool met = true;
    for (size_t i = 0; i < texts.size(); ++i) {
        double ratio = on_line[i].seconds / baseline[i];
        met = met && ratio <= 1.1;
        std::string name = "\"" + texts[i].text + "\" (" + texts[i].what + ")";
        std::printf("  %-24s %-18s %8.3f s %10.3f s %7.2fx\n", name.c_str(),
                    on_line[i].found.c_str(), on_line[i].seconds, baseline[i], ratio);
    }
    std::printf("  a kwboard call that only calls and hangs up: %.3f s (taken off its searches)\n",
                called_alone);
    double p99 = p99_of(echoes);
    double slowest = echoes.empty() ? 0 : *std::max_element(echoes.begin(), echoes.end());
    std::printf("  goal: at most 1.1x each, %s\n", met ? "met" : "missed");
    std::printf("A second caller's keys at the menu meanwhile: %zu echoed, the 99th percentile in "
                "%.1f ms, the slowest in %.1f ms (goal: at most 100 ms, %s)\n",
                echoes.size(), p99 * 1000, slowest * 1000, p99 <= 0.1 ? "met" : "missed");
    return 0;
}

} // namespace
} // namespace board::bench

int main(int argc, char** argv) {
    return board::bench::run_bench("board_line_search_bench", board::bench::run, argc, argv);
}
