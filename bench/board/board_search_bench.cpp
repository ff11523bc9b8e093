// Usage: board_search_bench [libraries [files-per-library]]
//        (defaults: 1000 libraries of 1000 files)
// Generates a board, then times three searches through kwboard's loop and the
// real plug-in, each beside the one SQL statement that finds the same files
// in the same database (the baseline):
//   "virus", which the search index narrows, beside LIKE (letters a to z in
//   either case, as the plug-in compares them), with the FTS5 statement of
//   the index alone printed too; goal at most 0.5x;
//   "vi", too short for the index's trigrams, beside LIKE; goal at most 2x;
//   the new files of the last 30 days, beside the statement on the upload
//   date; goal at most 2x.
// A walk is timed from the caller's search command to the written results
// file, in a process of its own that makes no other search: the board opened,
// the plug-in loaded and the caller connected, but nothing read ahead. Each
// figure is the best of three; the walks without the index are shown for
// comparison. Every walk must find the same files as its statement. A
// generated board's file names carry no folder, so the name is the base name
// the plug-in searches.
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
#include <keyword/keyword.h>
#include <memory>
#include <optional>
#include <string>

namespace board::bench {
namespace {

// A caller who makes one search and notes when it asked and when the
// results file was written (the caller's next turn).
class TimedSearcher : public Dialogue {
  public:
    explicit TimedSearcher(SearchChoice search) : search_(std::move(search)) {}

    CallerAction next_action() override {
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
    SearchChoice choose(const SearchChoice& wished, const std::vector<ConferenceOffer>&) override {
        return wished;
    }
    double seconds() const { return std::chrono::duration<double>(*answered_ - *asked_).count(); }

  private:
    bool confirm(const std::string&) override { return true; }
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

// The child's part: one search on the board, its time printed.
int walk_once(const std::string& root, const std::string& kind, const std::string& what,
              const std::string& index) {
    BoardSite site(root, bench_clock());
    plugin_loader::PluginLibrary plugin(plugin_file());
    TimedSearcher caller(kind == "text" ? text_search(what) : new_files_search(std::stoi(what)));
    BoardRun run(site, plugin,
                 index == "used" ? BoardRun::SearchIndex::used : BoardRun::SearchIndex::unused);
    run.add_caller("bench", "", caller);
    run.run();
    std::printf("%.9f\n", caller.seconds());
    return 0;
}

struct Figures {
    double seconds = 0;
    std::vector<int32_t> found; // in order of ID
};

// Best of three walks, each in a process of its own.
Figures walk(const BoardPaths& paths, const std::string& kind, const std::string& what,
             const char* index) {
    Figures figures;
    figures.seconds = 1e9;
    for (int i = 0; i < 3; ++i) {
        std::string output = run_self({"--walk", paths.root.string(), kind, what, index});
        figures.seconds = std::min(figures.seconds, std::stod(output));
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

// Best of three runs of a statement, each on a fresh connection.
template <typename Bind> Figures statement(const BoardPaths& paths, const char* sql, Bind bind) {
    Figures figures;
    figures.seconds = best_of(3, [&] {
        Database db(paths.database, Database::Mode::open_existing);
        figures.found.clear();
        Statement s = db.prepare(sql);
        bind(s);
        while (s.step()) {
            figures.found.push_back(static_cast<int32_t>(s.integer(0)));
        }
    });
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

void print_ratio(const char* what, double ratio, double goal) {
    std::printf("  %-44s %8.2fx  (goal: at most %.1fx, %s)\n", what, ratio, goal,
                ratio <= goal ? "met" : "missed");
}

bool same_files(const char* what, const Figures& walked, const Figures& baseline) {
    if (walked.found == baseline.found) {
        std::printf("  files found by the walks and the statement  %8s\n",
                    grouped(static_cast<long long>(walked.found.size())).c_str());
        return true;
    }
    std::printf("  FOUND FILES DIFFER (%s): the walk found %zu, the statement %zu\n", what,
                walked.found.size(), baseline.found.size());
    return false;
}

// One text search beside LIKE; false when they do not find the same files.
bool text_figures(const BoardPaths& paths, const std::string& text, double goal) {
    Figures walked = walk(paths, "text", text, "used");
    Figures whole = walk(paths, "text", text, "unused");
    Figures like = like_statement(paths, text);
    std::printf("Text search for \"%s\", best of 3:\n", text.c_str());
    print_figure("walk through kwboard and the plug-in", walked.seconds);
    print_figure("the same walk without the search index", whole.seconds);
    print_figure("one SQL statement with LIKE (baseline)", like.seconds);
    print_ratio("ratio", walked.seconds / like.seconds, goal);
    if (auto query = match_query(text)) {
        size_t found = 0;
        Figures fts = statement(paths, "SELECT rowid FROM FileSearch WHERE FileSearch MATCH ?1",
                                [&](Statement& s) { s.bind(1, *query); });
        found = fts.found.size();
        std::printf("  %-44s %8.3f s  (%s files; the walk is %.1fx)\n",
                    "the search index's FTS5 statement alone", fts.seconds,
                    grouped(static_cast<long long>(found)).c_str(), walked.seconds / fts.seconds);
    }
    return same_files("with the index", walked, like) && same_files("without", whole, like);
}

bool new_files_figures(const BoardPaths& paths, int32_t days, double goal) {
    // The plug-in's threshold: the start of today less days - 1 days.
    int32_t now = bench_clock().now();
    int32_t since = start_of_day(to_civil(now).date) - (days - 1) * KW_MINUTES_PER_DAY;
    Figures walked = walk(paths, "new", std::to_string(days), "used");
    Figures whole = walk(paths, "new", std::to_string(days), "unused");
    auto bind_since = [&](Statement& s) { s.bind(1, since); };
    Figures dated = statement(paths, "SELECT ID FROM File WHERE ULDate >= ?1", bind_since);
    Figures scanned =
        statement(paths, "SELECT ID FROM File NOT INDEXED WHERE ULDate >= ?1", bind_since);
    std::printf("New files of the last %d days, best of 3:\n", days);
    print_figure("walk through kwboard and the plug-in", walked.seconds);
    print_figure("the same walk without the index", whole.seconds);
    print_figure("one SQL statement on ULDate (baseline)", dated.seconds);
    print_ratio("ratio", walked.seconds / dated.seconds, goal);
    std::printf("  %-44s %8.3f s  (the walk is %.2fx)\n",
                "the statement reading every row, no index", scanned.seconds,
                walked.seconds / scanned.seconds);
    return same_files("with the index", walked, dated) && same_files("without", whole, dated);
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
    BoardPaths paths(scratch.path() / "board");
    SteadyClock::time_point start = SteadyClock::now();
    create_board(paths, {});
    fill_generated_board(paths, {libraries * per_library, 1, per_library});
    double generated = seconds_since(start);
    {
        BoardSite site(paths.root, bench_clock());
        add_bench_caller(site, "bench");
    }
    std::printf("Board: %s libraries of %s files (%s files), generated with its search index "
                "in %.2f s\n",
                grouped(libraries).c_str(), grouped(per_library).c_str(),
                grouped(libraries * per_library).c_str(), generated);
    bool same = text_figures(paths, "virus", 0.5);
    same = text_figures(paths, "vi", 2.0) && same;
    same = new_files_figures(paths, 30, 2.0) && same;
    return same ? 0 : 1;
}

} // namespace
} // namespace board::bench

int main(int argc, char** argv) {
    return board::bench::run_bench("board_search_bench", board::bench::run, argc, argv);
}
