// Usage: board_callers_bench [callers]   (default 1000)
// On the sample board, every caller runs one text search. Times, best of
// three, in one process with the plug-in loaded once:
//   the callers' instances side by side, one entry-point call each in turn;
//   the same searches one after another (the baseline).
// Both must write the same results files. The bytes from operator new in
// use (the board's and the plug-in's) are sampled after every round of
// entry-point calls; their peak above those before the calls, shared out over
// the callers, is the memory of one instance, shown for one alone and for a
// hundredth, a tenth and all of the callers side by side.
#include "bench_support.hpp"
#include "caller/script_dialogue.hpp"
#include "heap_count.hpp"
#include "session/board_run.hpp"
#include "site/board_builder.hpp"
#include "site/sample_board.hpp"
#include "temp_folder.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace board::bench {
namespace {

const std::array<const char*, 8> texts = {"zip",  "modem", "game",   "disk",
                                          "tool", "virus", "source", "e"};

struct Caller {
    std::string login;
    std::vector<ScriptStep> script;
};

// Runs the callers, `together` of them at a time on one board run each.
// With `heap_peak` the heap in use is sampled after every round of calls and
// its peak above the heap before the calls is kept there.
double run_calls(BoardSite& site, const plugin_loader::PluginLibrary& plugin,
                 const std::vector<Caller>& callers, size_t together, size_t* heap_peak = nullptr) {
    SteadyClock::time_point start = SteadyClock::now();
    for (size_t first = 0; first < callers.size(); first += together) {
        size_t last = std::min(callers.size(), first + together);
        std::ostream screen(nullptr);
        std::vector<std::unique_ptr<ScriptDialogue>> dialogues;
        size_t before = heap_peak ? heap_in_use() : 0;
        BoardRun run(site, plugin);
        for (size_t i = first; i < last; ++i) {
            dialogues.push_back(std::make_unique<ScriptDialogue>(callers[i].script, screen));
            run.add_caller(callers[i].login, "", *dialogues.back());
        }
        if (!heap_peak) {
            run.run();
            continue;
        }
        do {
            size_t now = heap_in_use();
            *heap_peak = std::max(*heap_peak, now > before ? now - before : 0);
        } while (run.run_round());
    }
    return seconds_since(start);
}

// The peak heap of one instance among `n` callers side by side.
double heap_per_instance(BoardSite& site, const plugin_loader::PluginLibrary& plugin,
                         const std::vector<Caller>& callers, size_t n, size_t together) {
    std::vector<Caller> some(callers.begin(), callers.begin() + static_cast<long>(n));
    size_t peak = 0;
    run_calls(site, plugin, some, together, &peak);
    return static_cast<double>(peak) / 1024.0 / static_cast<double>(together);
}

std::vector<std::string> results_files(BoardSite& site, const std::vector<Caller>& callers) {
    std::vector<std::string> all;
    for (const Caller& c : callers) {
        all.push_back(ReadWhole(results_file_of(site, c.login)));
    }
    return all;
}

int run(int argc, char** argv) {
    size_t count = argc > 1 ? std::stoul(argv[1]) : 1000;
    if (count < 1 || count > 60000) {
        std::fprintf(stderr, "board_callers_bench: 1 to 60000 callers\n");
        return 1;
    }
    TempFolder scratch;
    BoardPaths paths(scratch.path() / "board");
    create_board(paths, sample_plan());
    fill_sample_board(paths);
    BoardSite site(paths.root, bench_clock());
    std::vector<Caller> callers;
    for (size_t i = 0; i < count; ++i) {
        Caller c{"b" + std::to_string(i + 1), search_script(texts[i % texts.size()])};
        add_bench_caller(site, c.login);
        callers.push_back(std::move(c));
    }
    plugin_loader::PluginLibrary plugin(plugin_file());

    double alone = best_of(3, [&] { run_calls(site, plugin, callers, 1); });
    std::vector<std::string> alone_results = results_files(site, callers);
    double together = best_of(3, [&] { run_calls(site, plugin, callers, count); });
    bool same = results_files(site, callers) == alone_results;

    double ratio = together / alone;
    std::printf("Sample board, %s callers, one text search each, best of 3:\n",
                grouped(static_cast<long long>(count)).c_str());
    std::printf("  side by side in one process            %8.3f s\n", together);
    std::printf("  one after another (baseline)           %8.3f s\n", alone);
    std::printf("  ratio                                  %8.2fx  (goal: at most 1.2x, %s)\n",
                ratio, ratio <= 1.2 ? "met" : "missed");
    std::printf("Heap of one instance at its peak, sampled after every round of calls:\n");
    std::printf("  alone (the first %zu callers in turn)   %8.1f KiB\n",
                std::min(count, texts.size()),
                heap_per_instance(site, plugin, callers, std::min(count, texts.size()), 1));
    for (size_t n : {count / 100, count / 10, count}) {
        if (n > 1) {
            std::printf("  %6zu side by side                    %8.1f KiB\n", n,
                        heap_per_instance(site, plugin, callers, n, n));
        }
    }
    if (!same) {
        std::printf("  RESULTS DIFFER between side by side and one after another\n");
        return 1;
    }
    std::printf("  every caller's results file is the same both ways\n");
    return 0;
}

} // namespace
} // namespace board::bench

int main(int argc, char** argv) {
    return board::bench::run_bench("board_callers_bench", board::bench::run, argc, argv);
}
