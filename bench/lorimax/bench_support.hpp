#pragma once

#include "files/tag_file.hpp"
#include "results_document.hpp"

#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace lorimax::bench {

// The offscreen platform for the window unless QT_QPA_PLATFORM names another; called before
// the application is made.
void ChooseQtPlatform();
// The results file's name in a temporary folder, with the tag file beside it.
std::filesystem::path ResultsIn(const QTemporaryDir& folder);

// A results file of this many files, 100 a library and 10,000 a conference, whose tag folder
// line names its own folder. File n has the id IdOfFile(n).
void WriteResults(const std::filesystem::path& results, int files);
std::int32_t IdOfFile(int file, int files);
// An id that no file of such results has.
std::int32_t IdOfNoFile(int pair);
void WriteTags(const std::filesystem::path& tags, const std::vector<offline::TagPair>& pairs);

using Clock = std::chrono::steady_clock;
double SecondsSince(Clock::time_point start);

// The resident memory of this process in bytes, now and at its peak since ResetPeak().
long long ResidentBytes();
long long PeakResidentBytes();
void ResetPeak();
double MiB(long long bytes);

struct Figure {
    double seconds = 0;
    // The most the peak rose above the memory in use before a run.
    long long peakGrowthBytes = 0;
};

// The best time of five runs of run(), which returns the seconds of the part that counts.
template <typename Run> Figure BestOfFive(Run&& run) {
    Figure figure;
    for (int attempt = 0; attempt < 5; ++attempt) {
        ResetPeak();
        const long long before = ResidentBytes();
        const double seconds = run();
        const long long growth = PeakResidentBytes() - before;
        if (attempt == 0 || seconds < figure.seconds) {
            figure.seconds = seconds;
        }
        figure.peakGrowthBytes = std::max(figure.peakGrowthBytes, growth);
    }
    return figure;
}

// Opens the results with lorimax's loading code, the document with its item model attached as
// the window has it, and returns the seconds that took. Throws when the load fails.
double TimeLoad(const std::filesystem::path& results, ResultsDocument& document);

// Times from the command that opens a results file in a fresh, shown main window.
struct WindowTimes {
    double opened = 0; // the open command returned: loaded, branches set open
    double usable = 0; // the tree laid out, scrolled to its last item and painted
};
WindowTimes OpenInWindow(const QString& results);

} // namespace lorimax::bench
