// Usage: lorimax_bench [files] [pairs]   (defaults 1000000 and 100000)
// Writes a results file and a tag file into a temporary folder, then times:
//   the plain read of both files line by line (the baseline),
//   the program's loading code (ResultsDocument with its model attached),
//   the whole window opening them (OpenResults1Click on the offscreen platform),
// and the peak memory of each load beside the size of the two files. Times are the best of
// five runs, so that a busy machine shows in them less.
#include "Viewer.hpp"
#include "dialogs.hpp"
#include "files/line_reader.hpp"
#include "files/results_file.hpp"
#include "files/tag_file.hpp"
#include "results_document.hpp"
#include "results_model.hpp"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Resident memory figures of this process in bytes: the current size and the peak since the
// last ResetPeak().
long long StatusField(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::atoll(line.c_str() + std::char_traits<char>::length(field)) * 1024;
        }
    }
    return 0;
}

void ResetPeak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

double MiB(long long bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

std::string FolderLine(const std::filesystem::path& folder) {
    std::string line = folder.string();
    for (char& c : line) {
        if (c == '/') {
            c = '\\';
        }
    }
    return line;
}

// 100 files a library, 100 libraries a conference; ids 1000 apart so that most tag-file ids
// match one file and some match none.
void WriteFiles(const std::filesystem::path& results, const std::filesystem::path& tags,
                const std::filesystem::path& folder, int files, int pairs) {
    std::ofstream out(results, std::ios::binary);
    offline::ResultsWriter writer(out, "Keyword Quarrix Results", "Search: ZIP", "Velmora BBS",
                                  FolderLine(folder));
    char title[128];
    for (int file = 0; file < files; ++file) {
        if (file % 10000 == 0) {
            writer.AddConference("Conference " + std::to_string(file / 10000));
        }
        if (file % 100 == 0) {
            writer.AddLibrary("Library " + std::to_string(file / 100));
        }
        std::snprintf(title, sizeof title, "FILE%06d.ZIP %8d  %02d-%02d-94  Sample file number %d",
                      file, 1000 + file * 7 % 900000, file % 12 + 1, file % 28 + 1, file);
        writer.AddFile(file * 1000 + 1, title);
    }
    std::mt19937 random(42);
    std::vector<offline::TagPair> tagPairs;
    tagPairs.reserve(static_cast<std::size_t>(pairs));
    std::uniform_int_distribution<int> anyFile(0, files - 1);
    for (int pair = 0; pair < pairs; ++pair) {
        const bool matches = pair % 10 != 0;
        const std::int32_t id = matches ? anyFile(random) * 1000 + 1 : 999999000 + pair;
        tagPairs.push_back({id, static_cast<std::int16_t>(pair % 8)});
    }
    std::ofstream tagOut(tags, std::ios::binary);
    offline::WriteTagFile(tagOut, 3, tagPairs);
}

std::size_t ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    offline::LineReader reader(in);
    std::string line;
    std::size_t bytes = 0;
    while (!reader.AtEnd()) {
        reader.ReadLine(line);
        bytes += line.size();
    }
    return bytes;
}

std::size_t GetLines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::size_t bytes = 0;
    while (std::getline(in, line, '\r')) {
        bytes += line.size();
    }
    return bytes;
}

struct Figure {
    double seconds = 0;
    long long peakBytes = 0;
    long long growthBytes = 0;
};

// The best time of five runs of load(), which returns the time of the part that counts;
// the peak memory counts from before a run to after it.
template <typename Load> Figure Measure(Load&& load) {
    constexpr int kRuns = 5;
    Figure figure;
    for (int run = 0; run < kRuns; ++run) {
        ResetPeak();
        const long long before = StatusField("VmRSS:");
        const double seconds = load();
        const long long peak = StatusField("VmHWM:");
        if (run == 0 || seconds < figure.seconds) {
            figure.seconds = seconds;
        }
        figure.peakBytes = std::max(figure.peakBytes, peak);
        figure.growthBytes = std::max(figure.growthBytes, peak - before);
    }
    return figure;
}

template <typename Work> double Timed(Work&& work) {
    const auto start = Clock::now();
    work();
    return Seconds(start);
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int pairs = argc > 2 ? std::atoi(argv[2]) : 100000;

    QTemporaryDir folder;
    const std::filesystem::path base = QFile::encodeName(folder.path()).toStdString();
    const auto results = base / "RESULTS.KQR";
    const auto tags = base / "keyword.tag";
    WriteFiles(results, tags, base, files, pairs);
    const auto fileBytes = static_cast<long long>(std::filesystem::file_size(results) +
                                                  std::filesystem::file_size(tags));
    std::printf("lorimax: %d files, %d tag pairs; results %.1f MiB + tag file %.1f MiB\n", files,
                pairs, MiB(static_cast<long long>(std::filesystem::file_size(results))),
                MiB(static_cast<long long>(std::filesystem::file_size(tags))));

    // Warm the page cache so that every run reads from memory.
    ReadLines(results);
    ReadLines(tags);

    const Figure plain = Measure([&] {
        return Timed([&] {
            ReadLines(results);
            ReadLines(tags);
        });
    });
    const Figure getline = Measure([&] {
        return Timed([&] {
            GetLines(results);
            GetLines(tags);
        });
    });

    std::size_t loadedItems = 0;
    std::string countText;
    const Figure document = Measure([&] {
        lorimax::ResultsDocument loaded;
        lorimax::ResultsModel model(loaded.Tree());
        std::optional<std::string> error;
        const double seconds = Timed([&] { error = loaded.LoadResults(results).error; });
        if (error) {
            std::fprintf(stderr, "load failed: %s\n", error->c_str());
            std::exit(1);
        }
        loadedItems = loaded.Tree().ItemCount();
        countText = loaded.CountText();
        return seconds;
    });

    const Figure window = Measure([&] {
        lorimax::TMainForm form;
        form.show();
        lorimax::FileOpenDialog::setNextFileName(QString::fromStdString(results.string()));
        return Timed([&] {
            form.OpenResults1Click();
            form.findChild<QTreeView*>(QStringLiteral("Outline1"))->doItemsLayout();
            QApplication::processEvents();
        });
    });

    std::printf("  loaded: %zu items, %s\n", loadedItems, countText.c_str());
    std::printf("  plain line-by-line read of both files: %7.3f s  (std::getline: %.3f s)\n",
                plain.seconds, getline.seconds);
    std::printf(
        "  loading code (document and model):     %7.3f s  (%.2fx the read, %.2fx std::getline; "
        "goal 2x)\n",
        document.seconds, document.seconds / plain.seconds, document.seconds / getline.seconds);
    std::printf("  whole window (OpenResults1Click):      %7.3f s  (%.2fx the read)\n",
                window.seconds, window.seconds / plain.seconds);
    std::printf(
        "  peak memory, loading code: %.1f MiB, %.1f MiB above the start  (%.2fx the files; "
        "goal 3x)\n",
        MiB(document.peakBytes), MiB(document.growthBytes),
        static_cast<double>(document.growthBytes) / static_cast<double>(fileBytes));
    std::printf(
        "  peak memory, whole window: %.1f MiB, %.1f MiB above the start  (%.2fx the files)\n",
        MiB(window.peakBytes), MiB(window.growthBytes),
        static_cast<double>(window.growthBytes) / static_cast<double>(fileBytes));
    return 0;
}
