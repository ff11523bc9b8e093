// Usage: board_search_bench [libraries [files-per-library [text]]]
//        (defaults: 1000 libraries of 1000 files, the text "virus")
// Generates a board, then times, best of three:
//   a caller's text search through kwboard's loop and the real plug-in, from
//   the caller's turn to the written results file;
//   one SQL statement that finds the same files in the same database (the
//   baseline): the text anywhere in the name, title or description, letters
//   a to z in either case, as the plug-in compares them, with LIKE; and the
//   same with upper() and instr(), the plug-in's rule word for word.
// All three must find the same files. A generated board's file names carry no
// folder, so the name is the base name the plug-in searches.
#include "bench_support.hpp"
#include "caller/script_dialogue.hpp"
#include "session/board_run.hpp"
#include "site/board_builder.hpp"
#include "site/generated_board.hpp"
#include "temp_folder.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

namespace board::bench {
namespace {

struct Figures {
    double seconds = 0;
    std::vector<int32_t> found;
};

Figures walk(const BoardPaths& paths, const plugin_loader::PluginLibrary& plugin,
             const std::string& text) {
    Figures figures;
    figures.seconds = best_of(3, [&] {
        BoardSite site(paths.root, bench_clock());
        std::ostream screen(nullptr);
        ScriptDialogue caller(search_script(text), screen);
        BoardRun run(site, plugin);
        run.add_caller("bench", "", caller);
        run.run();
    });
    BoardSite site(paths.root, bench_clock());
    figures.found = found_files(results_file_of(site, "bench"));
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

std::string upper_ascii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

Figures statement(const BoardPaths& paths, const char* sql, const std::string& bound) {
    Database db(paths.database, Database::Mode::open_existing);
    Figures figures;
    figures.seconds = best_of(3, [&] {
        figures.found.clear();
        Statement s = db.prepare(sql);
        s.bind(1, bound);
        while (s.step()) {
            figures.found.push_back(static_cast<int32_t>(s.integer(0)));
        }
    });
    std::sort(figures.found.begin(), figures.found.end());
    return figures;
}

int run(int argc, char** argv) {
    int64_t libraries = argc > 1 ? std::stoll(argv[1]) : 1000;
    int64_t per_library = argc > 2 ? std::stoll(argv[2]) : 1000;
    std::string text = argc > 3 ? argv[3] : "virus";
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
    plugin_loader::PluginLibrary plugin(plugin_file());

    Figures walked = walk(paths, plugin, text);
    std::sort(walked.found.begin(), walked.found.end());
    // LIKE compares letters a to z in either case, as the plug-in does.
    Figures like = statement(paths,
                             "SELECT ID FROM File WHERE Name LIKE ?1 ESCAPE '\\' "
                             "OR Title LIKE ?1 ESCAPE '\\' OR Description LIKE ?1 ESCAPE '\\'",
                             like_pattern(text));
    // The plug-in's rule word for word: the upper-cased text in the upper-cased texts.
    Figures upper = statement(paths,
                              "SELECT ID FROM File WHERE instr(upper(Name), ?1) > 0 "
                              "OR instr(upper(Title), ?1) > 0 OR instr(upper(Description), ?1) > 0",
                              upper_ascii(text));

    double files = static_cast<double>(libraries * per_library);
    double ratio = walked.seconds / like.seconds;
    std::printf("Board: %s libraries of %s files (%s files), generated in %.2f s\n",
                grouped(libraries).c_str(), grouped(per_library).c_str(),
                grouped(libraries * per_library).c_str(), generated);
    std::printf("Text search for \"%s\", best of 3:\n", text.c_str());
    std::printf("  walk through kwboard and the plug-in   %8.3f s  (%.2f us a file)\n",
                walked.seconds, walked.seconds * 1e6 / files);
    std::printf("  one SQL statement with LIKE (baseline) %8.3f s\n", like.seconds);
    std::printf("  ratio                                  %8.2fx  (goal: at most 2x, %s)\n", ratio,
                ratio <= 2.0 ? "met" : "missed");
    std::printf("  one SQL statement with upper/instr     %8.3f s  (ratio %.2fx)\n", upper.seconds,
                walked.seconds / upper.seconds);
    if (walked.found != like.found || walked.found != upper.found) {
        std::printf("  FOUND FILES DIFFER: the walk found %zu, LIKE %zu, upper/instr %zu\n",
                    walked.found.size(), like.found.size(), upper.found.size());
        return 1;
    }
    std::printf("  files found by all three               %8s\n",
                grouped(static_cast<long long>(walked.found.size())).c_str());
    return 0;
}

} // namespace
} // namespace board::bench

int main(int argc, char** argv) {
    return board::bench::run_bench("board_search_bench", board::bench::run, argc, argv);
}
