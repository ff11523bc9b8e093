// Usage: lorimax_repeated_ids_bench [files]   (default 100000)
// A tag file that names one id 10,000 and 100,000 times, beside a tag file with as many pairs
// naming as many files once each (the baseline), over the same results: the loading code and
// the window until it is usable (laid out, scrolled to its last item, painted), each the best
// of five runs. A load in linear time takes ten times as long for ten times the pairs, and
// about as long for one id named again and again as for many ids; the same results without a
// tag file show what the pairs add.
#include "bench_support.hpp"

#include <QApplication>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace lorimax::bench;

struct Times {
    double load = 0;
    double usable = 0;
};

Times Measure(const std::filesystem::path& results) {
    const Figure load = BestOfFive([&] {
        lorimax::ResultsDocument document;
        return TimeLoad(results, document);
    });
    const Figure usable =
        BestOfFive([&] { return OpenInWindow(QString::fromStdString(results.string())).usable; });
    return {load.seconds, usable.seconds};
}

} // namespace

int main(int argc, char* argv[]) {
    ChooseQtPlatform();
    QApplication application(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
    constexpr std::array<int, 2> kPairs = {10000, 100000};

    const QTemporaryDir folder;
    const std::filesystem::path results = ResultsIn(folder);
    const std::filesystem::path tags = results.parent_path() / "keyword.tag";
    WriteResults(results, files);
    std::printf("lorimax, one id named again and again: %d files\n", files);
    const Times untagged = Measure(results);

    std::array<Times, 2> repeated;
    std::array<Times, 2> distinct;
    for (std::size_t size = 0; size < kPairs.size(); ++size) {
        std::vector<offline::TagPair> once;
        std::vector<offline::TagPair> again;
        for (int pair = 0; pair < kPairs[size]; ++pair) {
            const auto status = static_cast<std::int16_t>(pair % 8);
            once.push_back({IdOfFile(pair % files, files), status});
            again.push_back({IdOfFile(0, files), status});
        }
        WriteTags(tags, once);
        distinct[size] = Measure(results);
        WriteTags(tags, again);
        repeated[size] = Measure(results);
    }

    std::printf("  no tag file: load %.4f s, window usable %.4f s\n", untagged.load,
                untagged.usable);
    for (std::size_t size = 0; size < kPairs.size(); ++size) {
        std::printf("  %6d pairs, one id:   load %.4f s, window usable %.4f s\n", kPairs[size],
                    repeated[size].load, repeated[size].usable);
        std::printf("  %6d pairs, as many ids (baseline): load %.4f s, window usable %.4f s  "
                    "(one id takes %.2fx and %.2fx)\n",
                    kPairs[size], distinct[size].load, distinct[size].usable,
                    repeated[size].load / distinct[size].load,
                    repeated[size].usable / distinct[size].usable);
    }
    std::printf("  ten times the pairs of one id take %.1fx as long to load and %.1fx to show "
                "(goal: linear, at most 10x); as many ids %.1fx and %.1fx\n",
                repeated[1].load / repeated[0].load, repeated[1].usable / repeated[0].usable,
                distinct[1].load / distinct[0].load, distinct[1].usable / distinct[0].usable);
    return 0;
}
