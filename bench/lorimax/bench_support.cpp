/*
 * Makes the input files of the benchmarks, reads this process's memory figures from /proc and
 * times a load with or without a window. The ids depend on the number of files, so the tag pairs
 * must be built with the same count that WriteResults() was given. ResetPeak() goes before a run
 * and PeakResidentBytes() after it.
 */
#include "bench_support.hpp"

#include "Viewer.hpp"
#include "files/results_file.hpp"
#include "results_model.hpp"

#include <QApplication>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <stdexcept>
#include <string>

namespace lorimax::bench {

namespace {

// Turns each slash into a backslash, so that "/tmp/x" is written as "\tmp\x".
std::string FolderLine(const std::filesystem::path& folder) {
    std::string line = folder.string();
    for (char& c : line) {
        if (c == '/') {
            c = '\\';
        }
    }
    return line;
}

long long StatusField(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            // The kernel gives these fields in kB, and atoll skips the blanks and stops at the
            // unit: "VmRSS: 2048 kB" gives 2,097,152 bytes. A field that is not found gives 0.
            return std::atoll(line.c_str() + std::char_traits<char>::length(field)) * 1024;
        }
    }
    return 0;
}

} // namespace

void ChooseQtPlatform() {
    // A variable that is set but empty counts as not set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

std::filesystem::path ResultsIn(const QTemporaryDir& folder) {
    return std::filesystem::path(QFile::encodeName(folder.path()).toStdString()) / "RESULTS.KQR";
}

std::int32_t IdOfFile(int file, int files) {
    // Ids spread out as a board's are, within 31 bits for five million files and more.
    const int step = std::max(1, std::min(1000, 2'000'000'000 / std::max(1, files)));
    // A million files are 1000 apart; five million are 400 apart, and the last has the id
    // 1,999,999,601. Ids start at 1.
    return static_cast<std::int32_t>(file) * step + 1;
}

std::int32_t IdOfNoFile(int pair) {
    // Lies above the 2,000,000,000 that IdOfFile() keeps under, with room for 47,483,647 pairs
    // before the 32-bit range ends.
    return 2'100'000'000 + pair;
}

void WriteResults(const std::filesystem::path& results, int files) {
    std::ofstream out(results, std::ios::binary);
    offline::ResultsWriter writer(out, "Keyword Quarrix Results", "Search: ZIP", "Velmora BBS",
                                  FolderLine(results.parent_path()));
    char title[128];
    for (int file = 0; file < files; ++file) {
        // The conference goes before the library because both can start at one file: file 10000
        // opens Conference 1 and then Library 100 inside it.
        if (file % 10000 == 0) {
            writer.AddConference("Conference " + std::to_string(file / 10000));
        }
        if (file % 100 == 0) {
            writer.AddLibrary("Library " + std::to_string(file / 100));
        }
        // The remainders keep each month within 1 to 12 and each day within 1 to 28, so no title
        // has a date that does not exist.
        std::snprintf(title, sizeof title, "FILE%07d.ZIP %8d  %02d-%02d-94  Sample file number %d",
                      file, 1000 + file * 7 % 900000, file % 12 + 1, file % 28 + 1, file);
        writer.AddFile(IdOfFile(file, files), title);
    }
    if (!writer.Good()) {
        throw std::runtime_error("cannot write " + results.string());
    }
}

void WriteTags(const std::filesystem::path& tags, const std::vector<offline::TagPair>& pairs) {
    std::ofstream out(tags, std::ios::binary);
    offline::WriteTagFile(out, 3, pairs);
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long long ResidentBytes() {
    return StatusField("VmRSS:");
}

long long PeakResidentBytes() {
    return StatusField("VmHWM:");
}

void ResetPeak() {
    // Free heap pages left by an earlier run go back to the system first, or they would count as
    // memory in use before this run. Writing 5 to clear_refs then sets the kernel's peak down to
    // the present resident size.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

double MiB(long long bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

double TimeLoad(const std::filesystem::path& results, ResultsDocument& document) {
    // The model is made before the clock starts: its making is not timed, but it is attached while
    // the document loads.
    const ResultsModel model(document.Tree());
    const auto start = Clock::now();
    const auto error = document.LoadResults(results).error;
    const double seconds = SecondsSince(start);
    if (error) {
        throw std::runtime_error(*error);
    }
    return seconds;
}

WindowTimes OpenInWindow(const QString& results) {
    // The window is made and shown, and its waiting events are handled, before the clock starts,
    // so that only the opening of the file is timed.
    TMainForm form;
    form.show();
    QApplication::processEvents();
    auto* tree = form.findChild<QTreeView*>(QStringLiteral("Outline1"));
    WindowTimes times;
    const auto start = Clock::now();
    form.OpenResultsFile(results);
    times.opened = SecondsSince(start);
    tree->scrollToBottom();
    QApplication::processEvents();
    // repaint() paints at once, where update() would only queue the work and leave it out of the
    // time.
    tree->viewport()->repaint();
    times.usable = SecondsSince(start);
    // The last item of the tree must be in sight, or the figure means nothing.
    const QModelIndex last = form.Model().IndexOfNumber(form.Document().Tree().ItemCount());
    if (!tree->viewport()->rect().intersects(tree->visualRect(last))) {
        throw std::runtime_error("the tree was not scrolled to its last item");
    }
    return times;
}

} // namespace lorimax::bench
