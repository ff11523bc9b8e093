// Usage: lorimax_bench [files] [pairs]   (defaults 1000000 and 100000)
// Writes a results file and a tag file (nine pairs in ten name a file of the results) into a
// temporary folder, then, each the best of five runs:
//   splits both files into lines as plainly as can be: mapped, memchr for each line end
//   (the baseline);
//   opens them with lorimax's loading code (the document with its item model attached);
//   opens them in a fresh main window until the tree is laid out, scrolled to its last item and
//   painted (the offscreen platform unless QT_QPA_PLATFORM names another);
// and prints the peak memory of the load and of the window beside the results file's size.
#include "bench_support.hpp"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace lorimax::bench;

// What the splits found, so that the compiler keeps their work.
volatile std::size_t splitSink = 0;

// Maps the file and finds each carriage return with memchr, counting the lines and their bytes.
void SplitMapped(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat facts {};
    if (fd < 0 || ::fstat(fd, &facts) != 0) {
        throw std::runtime_error("cannot open " + path.string());
    }
    const auto size = static_cast<std::size_t>(facts.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) {
        throw std::runtime_error("cannot map " + path.string());
    }
    const char* at = static_cast<const char*>(mapped);
    const char* end = at + size;
    std::size_t lines = 0;
    std::size_t bytes = 0;
    while (at < end) {
        const auto* lineEnd = static_cast<const char*>(std::memchr(at, '\r', end - at));
        const char* stop = lineEnd != nullptr ? lineEnd : end;
        bytes += static_cast<std::size_t>(stop - at);
        ++lines;
        at = stop + 1;
        if (at < end && *at == '\n') {
            ++at;
        }
    }
    ::munmap(mapped, size);
    splitSink = splitSink + lines + bytes;
}

std::vector<offline::TagPair> SomePairs(int files, int pairs) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> anyFile(0, std::max(0, files - 1));
    std::vector<offline::TagPair> tags;
    for (int pair = 0; pair < pairs; ++pair) {
        const bool names = pair % 10 != 0;
        const std::int32_t id = names ? IdOfFile(anyFile(random), files) : IdOfNoFile(pair);
        tags.push_back({id, static_cast<std::int16_t>(pair % 8)});
    }
    return tags;
}

} // namespace

int main(int argc, char* argv[]) {
    ChooseQtPlatform();
    QApplication application(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int pairs = argc > 2 ? std::atoi(argv[2]) : 100000;

    const QTemporaryDir folder;
    const std::filesystem::path results = ResultsIn(folder);
    const std::filesystem::path tags = results.parent_path() / "keyword.tag";
    WriteResults(results, files);
    WriteTags(tags, SomePairs(files, pairs));
    const auto resultsBytes = static_cast<long long>(std::filesystem::file_size(results));
    std::printf("lorimax: %d files, %d tag pairs; results %.1f MiB, tag file %.1f MiB; %u cores, "
                "%s platform\n",
                files, pairs, MiB(resultsBytes),
                MiB(static_cast<long long>(std::filesystem::file_size(tags))),
                std::thread::hardware_concurrency(), qgetenv("QT_QPA_PLATFORM").constData());

    // Every run reads from the page cache.
    SplitMapped(results);
    SplitMapped(tags);

    const Figure split = BestOfFive([&] {
        const auto start = Clock::now();
        SplitMapped(results);
        SplitMapped(tags);
        return SecondsSince(start);
    });

    std::size_t items = 0;
    std::string count;
    const Figure load = BestOfFive([&] {
        lorimax::ResultsDocument document;
        const double seconds = TimeLoad(results, document);
        items = document.Tree().ItemCount();
        count = document.CountText();
        return seconds;
    });

    WindowTimes window;
    const Figure usable = BestOfFive([&] {
        const WindowTimes times = OpenInWindow(QString::fromStdString(results.string()));
        window.opened = window.opened == 0 ? times.opened : std::min(window.opened, times.opened);
        return times.usable;
    });

    const double usableGoal = files > 1000000 ? 1.5 : 0.3;
    const auto share = [&](const Figure& figure) {
        return static_cast<double>(figure.peakGrowthBytes) / static_cast<double>(resultsBytes);
    };
    std::printf("  loaded: %zu items, %s\n", items, count.c_str());
    std::printf("  both files mapped and split with memchr (baseline): %7.3f s\n", split.seconds);
    std::printf("  lorimax's loading code:                              %7.3f s  (%.2fx the "
                "baseline; goal 1.5x)\n",
                load.seconds, load.seconds / split.seconds);
    std::printf("  window open command returned:                        %7.3f s\n", window.opened);
    std::printf("  window usable (laid out, at the last item, painted): %7.3f s  (%.3f s after "
                "the load; goal %.1f s)\n",
                usable.seconds, usable.seconds - load.seconds, usableGoal);
    std::printf("  peak memory of the load:   %6.1f MiB  (%.2fx the results file; goal 2x)\n",
                MiB(load.peakGrowthBytes), share(load));
    std::printf("  peak memory of the window: %6.1f MiB  (%.2fx the results file; goal 2x)\n",
                MiB(usable.peakGrowthBytes), share(usable));
    return 0;
}
