// The sysop's documents stay true: every command of their shell blocks runs,
// in order, on a fresh board in a fresh home folder, from a folder holding a
// copy of docs/examples/, with the kwboard of this build on the PATH. A
// ```text block right after a shell block holds lines its output must show,
// in that order ("/home/sysop" stands for the home folder). "/srv/bbs", the
// files' folder that the service can read, stands for a folder of the test's
// own, in the commands and their output alike. A command whose
// comment says "# exits with N" must end with N. Blocks marked ```sh setup
// build or install what the test already has and are not run.

#include "shell_command.hpp"
#include "temp_folder.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <vector>

namespace board {
namespace {

struct Block {
    std::string info;
    std::vector<std::string> lines;
    int line_number = 0; // of the opening fence
};

std::vector<Block> blocks_of(const std::filesystem::path& document) {
    std::ifstream in(document);
    std::vector<Block> blocks;
    std::optional<Block> open;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.rfind("```", 0) != 0) {
            if (open) {
                open->lines.push_back(line);
            }
            continue;
        }
        if (open) {
            blocks.push_back(*open);
            open.reset();
        } else {
            open = Block{line.substr(3), {}, number};
        }
    }
    return blocks;
}

// The block as a script: "# exits with N" lines checked for their status.
std::string script_of(const Block& block) {
    static const std::regex expected_exit(R"((.*\S)\s+# exits with (\d+)\s*$)");
    std::string script = "set -e\n";
    for (const std::string& line : block.lines) {
        std::smatch m;
        if (std::regex_match(line, m, expected_exit)) {
            script += "set +e\n" + m[1].str() + "\nrc=$?\nset -e\n[ $rc -eq " + m[2].str() +
                      " ] || { echo \"exited with $rc, not " + m[2].str() + "\"; exit 1; }\n";
        } else {
            script += line + "\n";
        }
    }
    return script;
}

ShellOutcome run_script(const std::filesystem::path& work, const std::filesystem::path& home,
                        const std::string& script) {
    std::filesystem::path file = work.parent_path() / "block.sh";
    WriteWhole(file, script);
    std::string program_folder = std::filesystem::path(KWBOARD_PROGRAM).parent_path().string();
    return run_shell("cd '" + work.string() + "' && env -u KWBOARD_PLUGIN HOME='" + home.string() +
                     "' PATH='" + program_folder + "':\"$PATH\" bash '" + file.string() +
                     "' </dev/null");
}

std::string trimmed_end(const std::string& text) {
    size_t end = text.find_last_not_of(" \t\r");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// The text with the documents' folders replaced by the test's own.
using Places = std::vector<std::pair<std::string, std::string>>;
std::string placed(std::string text, const Places& places) {
    for (const auto& [written, real] : places) {
        for (size_t at = text.find(written); at != std::string::npos;
             at = text.find(written, at + real.size())) {
            text.replace(at, written.size(), real);
        }
    }
    return text;
}

// Whether every expected line is a line of the output, in order.
std::optional<std::string> first_missing(const std::vector<std::string>& expected,
                                         const std::string& output, const Places& places) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(trimmed_end(line));
    }
    size_t at = 0;
    for (std::string want : expected) {
        want = trimmed_end(placed(want, places));
        if (want.empty()) {
            continue;
        }
        while (at < lines.size() && lines[at] != want) {
            ++at;
        }
        if (at == lines.size()) {
            return want;
        }
        ++at;
    }
    return std::nullopt;
}

void run_document(const std::string& name) {
    std::filesystem::path docs(KWBOARD_DOCS);
    std::vector<Block> blocks = blocks_of(docs / name);
    TempFolder folder;
    std::filesystem::path home = folder.path() / "home";
    std::filesystem::path work = folder.path() / "work";
    std::filesystem::create_directories(home);
    const Places places = {{"/home/sysop", home.string()},
                           {"/srv/bbs", (folder.path() / "srv" / "bbs").string()}};
    std::filesystem::copy(docs / "examples", work, std::filesystem::copy_options::recursive);
    size_t shell_blocks = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (blocks[i].info != "sh") {
            continue;
        }
        ++shell_blocks;
        ShellOutcome run = run_script(work, home, placed(script_of(blocks[i]), places));
        std::string where = name + ":" + std::to_string(blocks[i].line_number);
        ASSERT_EQ(run.exit_code, 0) << where << "\n" << run.output;
        if (i + 1 < blocks.size() && blocks[i + 1].info == "text") {
            auto missing = first_missing(blocks[i + 1].lines, run.output, places);
            EXPECT_FALSE(missing) << where << ": the output lacks \"" << missing.value_or("")
                                  << "\"\n"
                                  << run.output;
        }
    }
    EXPECT_GT(shell_blocks, 0u) << name;
}

TEST(Documents, TheBoardGuideRunsAsWritten) {
    run_document("board.md");
}

TEST(Documents, TheSysopGuideRunsAsWritten) {
    run_document("sysop.md");
}

TEST(Documents, TheLineGuideRunsAsWritten) {
    run_document("line.md");
}

} // namespace
} // namespace board
