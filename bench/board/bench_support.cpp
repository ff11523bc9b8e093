/*
 * Sets up callers and scripts with fixed dates, finds and reads the results files their searches
 * leave, and measures elapsed time. A benchmark can also start its own executable again and take
 * the child's standard output as a string. The two process helpers fit together: run_bench turns
 * an exception into exit status 1, which run_self in the parent turns back into an exception.
 */
#include "bench_support.hpp"

#include "calendar/calendar.hpp"
#include "site/board_builder.hpp"
#include "site/caller_files.hpp"

#include <cstdio>
#include <cstdlib>
#include <files/results_file.hpp>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace board::bench {

double seconds_since(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

std::filesystem::path plugin_file() {
    const char* chosen = std::getenv("KWBOARD_PLUGIN");
    // A variable that is set but empty counts as unset.
    return chosen && *chosen ? chosen : BENCH_PLUGIN_FILE;
}

Clock bench_clock() {
    return Clock(*parse_date_time("1996-04-07 20:19"));
}

void add_bench_caller(BoardSite& site, const std::string& login) {
    CallerRow row;
    row.login = login;
    row.first_name = "BENCH";
    row.second_name = login;
    row.terms = {"MEMBER", "REGISTERED"};
    row.last_call = to_date_time({{1996, 4, 1}, 19, 30});
    add_caller(site.paths(), site.callers(), row);
}

std::vector<ScriptStep> search_script(const std::string& text) {
    std::istringstream script("search " + text + "\nquit\n");
    return read_script(script);
}

std::filesystem::path results_file_of(BoardSite& site, const std::string& login) {
    // The login must already have been added, since the lookup is dereferenced unchecked.
    return site.paths().resolve(site.callers().find(login)->folder) / results_file_leaf;
}

std::vector<int32_t> found_files(const std::filesystem::path& results_file) {
    std::ifstream in(results_file, std::ios::binary);
    offline::ResultsReader reader(in);
    std::vector<int32_t> ids;
    offline::ResultsItem item;
    while (reader.Next(item)) {
        if (item.kind == offline::ItemKind::File) {
            ids.push_back(item.fileId);
        }
    }
    return ids;
}

std::string grouped(long long number) {
    std::string digits = std::to_string(number < 0 ? -number : number);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits remains: 1234567 gets one at i = 1 (6
        // left) and i = 4 (3 left), giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += ',';
        }
        text += digits[i];
    }
    return number < 0 ? "-" + text : text;
}

std::string run_self(const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {"/proc/self/exe"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // By reference, so the pointers lead into words itself, which must stay unchanged until execv.
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(argv[0], argv.data());
        // Reached only if execv fails; _exit skips flushing stdio buffers copied from the parent.
        _exit(127);
    }
    // While the parent held this end open, read would never report end of file.
    close(out[1]);
    std::string printed;
    char buffer[4096];
    // Drained before waitpid, as a child blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        printed.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    // A failed fork stops here, before waitpid could take -1 as any child.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the benchmark's own process failed: " + arguments.front());
    }
    return printed;
}

int run_bench(const char* name, int (*bench)(int, char**), int argc, char** argv) {
    try {
        return bench(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return 1;
    }
}

} // namespace board::bench
