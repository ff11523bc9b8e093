// Usage: board_tagged_bench [pairs...]   (default 10000 100000)
// A generated board of as many files as the largest tag file, and a caller
// whose byte allowance lets no file through: the plug-in checks every pair
// and answers it (status 5, or 7 for every tenth, an id the board does not
// have), and nothing is copied. Times, best of 3, for each size:
//   the tagged run through kwboard's loop and the real plug-in, from the
//   start of the call to the tag file written back, once;
//   reading the same tag file from the caller's folder (the baseline).
// The run's time per pair must not grow with the pairs: the statuses go into
// the journal in batches and the tag file is rewritten once.
#include "bench_support.hpp"
#include "caller/script_dialogue.hpp"
#include "session/board_run.hpp"
#include "site/caller_files.hpp"
#include "site/generated_board.hpp"
#include "temp_folder.hpp"

#include <algorithm>
#include <cstdio>
#include <keyword/keyword.h>
#include <string>
#include <vector>

namespace board::bench {
namespace {

constexpr const char* login = "tagger";

std::vector<offline::TagPair> tags_of(size_t pairs) {
    std::vector<offline::TagPair> tags;
    for (size_t i = 0; i < pairs; ++i) {
        // Ids the board has, and every tenth one it has not.
        auto id = static_cast<int32_t>(i % 10 == 9 ? 50000000 + i : i + 1);
        tags.push_back({id, KW_TAG_TAGGED});
    }
    return tags;
}

void tagged_run(BoardSite& site, const plugin_loader::PluginLibrary& plugin) {
    std::ostream screen(nullptr);
    ScriptDialogue dialogue({}, screen);
    BoardRun run(site, plugin);
    const CallerSession& session = run.add_caller(login, "-T", dialogue);
    run.run();
    if (session.failure()) {
        throw BoardError(*session.failure());
    }
}

// The statuses as the run wrote them back: true when every pair has its own.
bool answered_as_expected(const Folder& home, size_t pairs) {
    std::vector<offline::TagPair> back = read_tag_file(home).value().pairs;
    size_t unknown = static_cast<size_t>(std::count_if(
        back.begin(), back.end(), [](const auto& p) { return p.status == KW_TAG_NO_SUCH_FILE; }));
    size_t refused = static_cast<size_t>(std::count_if(
        back.begin(), back.end(), [](const auto& p) { return p.status == KW_TAG_NO_BYTES; }));
    return back.size() == pairs && unknown == pairs / 10 && unknown + refused == pairs;
}

int run(int argc, char** argv) {
    std::vector<size_t> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes.push_back(std::stoul(argv[i]));
    }
    if (sizes.empty()) {
        sizes = {10000, 100000};
    }
    size_t largest = *std::max_element(sizes.begin(), sizes.end());
    if (largest < 10 || largest > 1000000) {
        std::fprintf(stderr, "board_tagged_bench: 10 to 1,000,000 pairs\n");
        return 1;
    }
    TempFolder scratch;
    BoardPaths paths(scratch.path() / "board");
    create_board(paths, BoardPlan{});
    fill_generated_board(paths, {static_cast<int64_t>(largest), 1, most_files_per_library});
    BoardSite site(paths.root, bench_clock());
    CallerRow caller;
    caller.login = login;
    caller.first_name = "BENCH";
    caller.second_name = login;
    caller.account.byte_allowance = {0, KW_NO_LIMIT, KW_NO_LIMIT};
    add_caller(site.paths(), site.callers(), caller);
    Folder home = open_caller_folder(site.paths(), site.callers().find(login)->folder);
    plugin_loader::PluginLibrary plugin(plugin_file());

    std::printf("Tagged run of a generated board, the plug-in checking every pair, best of 3:\n");
    std::printf("  %9s  %12s  %10s  %12s  %8s\n", "pairs", "tagged run", "per pair", "plain read",
                "ratio");
    double first_per_pair = 0;
    double last_per_pair = 0;
    for (size_t pairs : sizes) {
        std::vector<offline::TagPair> tags = tags_of(pairs);
        double relay = best_of(3, [&] {
            write_tag_file(home, 0, tags);
            tagged_run(site, plugin);
        });
        if (!answered_as_expected(home, pairs)) {
            std::printf("  THE TAG FILE OF %zu PAIRS WAS NOT ANSWERED AS IT SHOULD BE\n", pairs);
            return 1;
        }
        double read = best_of(3, [&] { read_tag_file(home); });
        double per_pair = relay / static_cast<double>(pairs);
        first_per_pair = first_per_pair == 0 ? per_pair : first_per_pair;
        last_per_pair = per_pair;
        std::printf("  %9s  %10.3f s  %7.2f µs  %10.4f s  %7.0fx\n",
                    grouped(static_cast<long long>(pairs)).c_str(), relay, per_pair * 1e6, read,
                    relay / read);
    }
    double growth = last_per_pair / first_per_pair;
    std::printf(
        "  time per pair, last size beside first  %6.2fx  (goal: linear, at most 1.5x, %s)\n",
        growth, growth <= 1.5 ? "met" : "missed");
    return 0;
}

} // namespace
} // namespace board::bench

int main(int argc, char** argv) {
    return board::bench::run_bench("board_tagged_bench", board::bench::run, argc, argv);
}
