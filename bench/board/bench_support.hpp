#pragma once
// What the board's benchmarks share: a clock, the plug-in, callers and their
// results files. Their scratch folder is the tests' TempFolder.

#include "caller/script.hpp"
#include "site/board_site.hpp"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <plugin_loader/plugin_library.hpp>
#include <string>
#include <vector>

namespace board::bench {

using SteadyClock = std::chrono::steady_clock;

double seconds_since(SteadyClock::time_point start);

// $KWBOARD_PLUGIN, else the plug-in of this build.
std::filesystem::path plugin_file();

// The board's clock for every benchmark call, so that runs repeat.
Clock bench_clock();

// A caller with the terms that open the board's conferences to most callers.
void add_bench_caller(BoardSite& site, const std::string& login);

// Best of `runs` timings of `work`, in seconds.
template <typename Work> double best_of(int runs, Work work) {
    double best = 0;
    for (int i = 0; i < runs; ++i) {
        SteadyClock::time_point start = SteadyClock::now();
        work();
        double taken = seconds_since(start);
        best = i == 0 || taken < best ? taken : best;
    }
    return best;
}

// A caller's script of one text search.
std::vector<ScriptStep> search_script(const std::string& text);

// Where a caller's search writes its results.
std::filesystem::path results_file_of(BoardSite& site, const std::string& login);

// Ids of the files in a caller's results file, in order.
std::vector<int32_t> found_files(const std::filesystem::path& results_file);

// "1,000,000"
std::string grouped(long long number);

// Runs this program again with the arguments, in a process of its own, and
// returns what it printed; throws when it fails.
std::string run_self(const std::vector<std::string>& arguments);

// Runs a benchmark, naming it with any error that ends it.
int run_bench(const char* name, int (*bench)(int, char**), int argc, char** argv);

} // namespace board::bench
