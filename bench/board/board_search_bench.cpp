// Usage: board_search_bench [libraries [files-per-library [board-folder [new]]]]
//        (defaults: 1000 libraries of 1000 files, a board in a scratch folder;
//        "new": only the new-files searches)
// Times the searches of the board's table through kwboard's loop and the
// real plug-in, each beside the one SQL statement that finds the same files
// in the same database (the baseline), with its goal:
//   texts ("virus", "vga", "vi", "q", "z", "the", "xyzzy") beside LIKE on
//   name, title and description (letters a to z in either case, as the
//   plug-in compares them);
//   the new files of the last 30 days and those since the caller's last call
//   beside the statement on the upload date that prints the same rows, with
//   the statement that only counts them shown too.
// A walk is timed from the caller's search command to the written results
// file, in a process of its own that makes no other search: the board opened,
// the plug-in loaded and the caller connected, but nothing read ahead; its
// peak memory is the process's peak resident set. Each figure is the best of
// three; the walks without the index are shown for comparison. Every walk
// must find the same files as its statement. A generated board's file names
// carry no folder, so the name is the base name the plug-in searches.
// A board folder that holds a board already is searched as it is (a board
// of five million files takes minutes to make); otherwise the board is made
// there.
#include "bench_support.hpp"
#include "calendar/calendar.hpp"
#include "caller/dialogue.hpp"
#include "db/search_index.hpp"
#include "session/board_run.hpp"
#include "site/board_builder.hpp"
#include "site/generated_board.hpp"
#include "temp_folder.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <keyword/keyword.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace board::bench {
namespace {

// A caller who makes one search and notes when it asked and when the
// results file was written (the caller's next turn).
class TimedSearcher : public Dialogue {
  public:
    explicit TimedSearcher(SearchChoice search) : search_(std::move(search)) {}

    std::optional<CallerAction> next_action() override {
        CallerAction action;
        if (!asked_) {
            asked_ = SteadyClock::now();
            action.kind = CallerAction::Kind::search;
            action.search = search_;
        } else if (!answered_) {
            answered_ = SteadyClock::now();
        }
        return action;
    }
    std::optional<SearchChoice> choose(const SearchChoice& wished,
                                       const std::vector<ConferenceOffer>&) override {
        return wished;
    }
    double seconds() const { return std::chrono::duration<double>(*answered_ - *asked_).count(); }

  private:
    std::optional<bool> confirm(const std::string&) override { return true; }
    std::ostream& screen() override { return screen_; }

    SearchChoice search_;
    std::optional<SteadyClock::time_point> asked_, answered_;
    std::ostream screen_{nullptr};
};

SearchChoice text_search(const std::string& text) {
    SearchChoice s;
    s.text = text;
    return s;
}

SearchChoice new_files_search(int32_t days) {
    SearchChoice s;
    s.new_days = days;
    return s;
}

// The peak resident set of this process so far, in KiB.
long long peak_resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            long long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

// The bench caller's last call before each walk: every call sets it anew.
int32_t bench_last_call() {
    return to_date_time({{1996, 3, 22}, 12, 0});
}

// The child's part: one search on the board, its time and peak memory
// printed.
int walk_once(const std::string& root, const std::string& kind, const std::string& what,
              const std::string& index) {
    BoardSite site(root, bench_clock());
    site.callers().set_last_call(site.callers().find("bench")->id, bench_last_call());
    plugin_loader::PluginLibrary plugin(plugin_file());
    TimedSearcher caller(kind == "text" ? text_search(what) : new_files_search(std::stoi(what)));
    BoardRun run(site, plugin,
                 index == "used" ? BoardRun::SearchIndex::used : BoardRun::SearchIndex::unused);
    run.add_caller("bench", "", caller);
    run.run();
    std::printf("%.9f %lld\n", caller.seconds(), peak_resident_kib());
    return 0;
}

struct Figures {
    double seconds = 0;
    double peak_mib = 0;
    std::vector<int32_t> found; // in order of ID
};

// Best of three walks, each in a process of its own.
Figures walk(const BoardPaths& paths, const std::string& kind, const std::string& what,
             const char* index) {
    Figures figures;
    figures.seconds = 1e9;
    for (int i = 0; i < 3; ++i) {
        std::istringstream output(run_self({"--walk", paths.root.string(), kind, what, index}));
        double seconds = 0;
        long long peak_kib = 0;
        output >> seconds >> peak_kib;
        figures.seconds = std::min(figures.seconds, seconds);
        figures.peak_mib = std::max(figures.peak_mib, static_cast<double>(peak_kib) / 1024);
    }
    BoardSite site(paths.root, bench_clock());
    figures.found = found_files(results_file_of(site, "bench"));
    std::sort(figures.found.begin(), figures.found.end());
    return figures;
}

std::string like_pattern(const std::string& text) {
    std::string pattern = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern + "%";
}

// Best of three runs of a statement, each on a fresh connection; with
// `printed` columns more than the first (its IDs), its rows are printed into a
// file as the sqlite3 shell prints them.
template <typename Bind>
Figures statement(const BoardPaths& paths, const char* sql, Bind bind, int printed = 0) {
    Figures figures;
    std::filesystem::path rows_file = paths.root / "printed-rows.txt";
    figures.seconds = best_of(3, [&] {
        Database db(paths.database, Database::Mode::open_existing);
        figures.found.clear();
        Statement s = db.prepare(sql);
        bind(s);
        std::FILE* out = std::fopen(rows_file.c_str(), "w");
        while (s.step()) {
            figures.found.push_back(static_cast<int32_t>(s.integer(0)));
            if (printed > 0) {
                std::fprintf(out, "%d", static_cast<int>(s.integer(0)));
                for (int c = 1; c <= printed; ++c) {
                    std::string_view text = s.text_view(c);
                    std::fputc('|', out);
                    std::fwrite(text.data(), 1, text.size(), out);
                }
                std::fputc('\n', out);
            }
        }
        std::fclose(out);
    });
    std::filesystem::remove(rows_file);
    std::sort(figures.found.begin(), figures.found.end());
    return figures;
}

Figures like_statement(const BoardPaths& paths, const std::string& text) {
    return statement(paths,
                     "SELECT ID FROM File WHERE Name LIKE ?1 ESCAPE '\\' "
                     "OR Title LIKE ?1 ESCAPE '\\' OR Description LIKE ?1 ESCAPE '\\'",
                     [&](Statement& s) { s.bind(1, like_pattern(text)); });
}

void print_figure(const char* what, double seconds) {
    std::printf("  %-44s %8.3f s\n", what, seconds);
}

bool print_ratio(double ratio, double goal) {
    std::printf("  %-44s %8.2fx  (goal: at most %.2fx, %s)\n", "ratio", ratio, goal,
                ratio <= goal ? "met" : "missed");
    return ratio <= goal;
}

void print_memory(const Figures& walked) {
    std::printf("  %-44s %8.1f MiB  (goal: at most 64 MiB, %s)\n",
                "peak memory of the walk's process", walked.peak_mib,
                walked.peak_mib <= 64 ? "met" : "missed");
}

bool same_files(const char* what, const Figures& walked, const Figures& baseline) {
    if (walked.found == baseline.found) {
        return true;
    }
    std::printf("  FOUND FILES DIFFER (%s): the walk found %zu, the statement %zu\n", what,
                walked.found.size(), baseline.found.size());
    return false;
}

// A row of the table, for the summary at the end.
struct Row {
    std::string search;
    size_t found = 0;
    double walk = 0;
    double baseline = 0;
    double goal = 0;
    double peak_mib = 0;
};

// One text search beside LIKE; false when they do not find the same files.
bool text_figures(const BoardPaths& paths, const std::string& text, double goal,
                  std::vector<Row>& rows) {
    Figures walked = walk(paths, "text", text, "used");
    Figures whole = walk(paths, "text", text, "unused");
    Figures like = like_statement(paths, text);
    std::printf("Text search for \"%s\" (%s files found), best of 3:\n", text.c_str(),
                grouped(static_cast<long long>(like.found.size())).c_str());
    print_figure("walk through kwboard and the plug-in", walked.seconds);
    print_figure("the same walk without the search index", whole.seconds);
    print_figure("one SQL statement with LIKE (baseline)", like.seconds);
    print_ratio(walked.seconds / like.seconds, goal);
    print_memory(walked);
    rows.push_back({"\"" + text + "\"", like.found.size(), walked.seconds, like.seconds, goal,
                    walked.peak_mib});
    return same_files("with the index", walked, like) && same_files("without", whole, like);
}

// A new-files search of `days` days (since_last_call: since the caller's
// last call) from `since`, beside the statements on the upload date.
bool new_files_figures(const BoardPaths& paths, int32_t days, int32_t since, double goal,
                       std::vector<Row>& rows) {
    Figures walked = walk(paths, "new", std::to_string(days), "used");
    Figures whole = walk(paths, "new", std::to_string(days), "unused");
    auto bind_since = [&](Statement& s) { s.bind(1, since); };
    Figures printed = statement(
        paths, "SELECT ID, Name, Size, ULDate, Title FROM File WHERE ULDate >= ?1", bind_since, 4);
    Figures counted = statement(paths, "SELECT ID FROM File WHERE ULDate >= ?1", bind_since);
    std::string what = days == since_last_call ? std::string("new files since the last call")
                                               : "new files, " + std::to_string(days) + " days";
    std::printf("%s (%s files found), best of 3:\n", what.c_str(),
                grouped(static_cast<long long>(printed.found.size())).c_str());
    print_figure("walk through kwboard and the plug-in", walked.seconds);
    print_figure("the same walk without the index", whole.seconds);
    print_figure("the statement on ULDate printing the rows", printed.seconds);
    print_ratio(walked.seconds / printed.seconds, goal);
    std::printf("  %-44s %8.3f s  (the walk is %.1fx)\n", "the statement that only lists the IDs",
                counted.seconds, walked.seconds / counted.seconds);
    print_memory(walked);
    rows.push_back(
        {what, printed.found.size(), walked.seconds, printed.seconds, goal, walked.peak_mib});
    return same_files("with the index", walked, printed) && same_files("without", whole, printed);
}

void print_table(const std::vector<Row>& rows) {
    std::printf("\n| search | found | walk | baseline | ratio | goal | peak memory |\n"
                "|---|---|---|---|---|---|---|\n");
    for (const Row& r : rows) {
        double ratio = r.walk / r.baseline;
        std::printf("| %s | %s | %.3f s | %.3f s | **%.2fx** | %.2fx: %s | %.1f MiB |\n",
                    r.search.c_str(), grouped(static_cast<long long>(r.found)).c_str(), r.walk,
                    r.baseline, ratio, r.goal, ratio <= r.goal ? "met" : "missed", r.peak_mib);
    }
}

// The board in `paths`, made when it is not there yet; its count of files.
int64_t board_of(const BoardPaths& paths, int64_t libraries, int64_t per_library) {
    if (!std::filesystem::exists(paths.database)) {
        SteadyClock::time_point start = SteadyClock::now();
        create_board(paths, {});
        fill_generated_board(paths, {libraries * per_library, 1, per_library});
        double generated = seconds_since(start);
        BoardSite site(paths.root, bench_clock());
        add_bench_caller(site, "bench");
        std::printf("Board generated with its search index in %.2f s\n", generated);
    }
    Database db(paths.database, Database::Mode::open_existing);
    Statement count = db.prepare("SELECT COUNT(*) FROM File");
    count.step();
    return count.integer(0);
}

int run(int argc, char** argv) {
    if (argc == 6 && std::string(argv[1]) == "--walk") {
        return walk_once(argv[2], argv[3], argv[4], argv[5]);
    }
    int64_t libraries = argc > 1 ? std::stoll(argv[1]) : 1000;
    int64_t per_library = argc > 2 ? std::stoll(argv[2]) : 1000;
    if (libraries < 1 || per_library < 1 || per_library > most_files_per_library) {
        std::fprintf(stderr, "board_search_bench: 1 or more libraries of 1 to %lld files\n",
                     static_cast<long long>(most_files_per_library));
        return 1;
    }
    TempFolder scratch;
    BoardPaths paths(argc > 3 ? std::filesystem::path(argv[3]) : scratch.path() / "board");
    int64_t files = board_of(paths, libraries, per_library);
    std::printf("Board: %s files at %s\n", grouped(files).c_str(), paths.root.c_str());
    struct Text {
        const char* text;
        double goal;
    };
    // "xyzzy" is in no file: its goal is to stay where it was.
    const Text texts[] = {{"virus", 0.5}, {"vga", 0.5}, {"vi", 1.0},    {"q", 0.5},
                          {"z", 2.0},     {"the", 1.0}, {"xyzzy", 0.11}};
    bool only_new_files = argc > 4 && std::string(argv[4]) == "new";
    std::vector<Row> rows;
    bool same = true;
    for (const Text& t : texts) {
        if (!only_new_files) {
            same = text_figures(paths, t.text, t.goal, rows) && same;
        }
    }
    // The plug-in's thresholds: the start of today less days - 1 days, and
    // the caller's last call.
    int32_t today = start_of_day(to_civil(bench_clock().now()).date);
    same = new_files_figures(paths, 30, today - 29 * KW_MINUTES_PER_DAY, 1.0, rows) && same;
    same = new_files_figures(paths, since_last_call, bench_last_call(), 1.0, rows) && same;
    print_table(rows);
    return same ? 0 : 1;
}

} // namespace
} // namespace board::bench

int main(int argc, char** argv) {
    return board::bench::run_bench("board_search_bench", board::bench::run, argc, argv);
}
