// The manual page kwboard(1) in step with the program: every command the
// help lists has its section, with every option and argument its help names,
// and the page names nothing the program does not take.

#include "shell_command.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace board {
namespace {

using Words = std::set<std::string>;
using Commands = std::map<std::string, Words>; // "caller add" -> its options and arguments

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A command's help: the names under "Subcommands:", else its options (but
// help's own) and positionals.
void read_help(const std::string& command, Commands& commands) {
    ShellOutcome help = run_shell(std::string(KWBOARD_PROGRAM) + " " + command + " --help");
    ASSERT_EQ(help.exit_code, 0) << command << "\n" << help.output;
    std::string section;
    std::vector<std::string> subcommands;
    Words words;
    for (const std::string& line : lines_of(help.output)) {
        if (!line.empty() && line.back() == ':' && line.find(' ') == std::string::npos) {
            section = line;
            continue;
        }
        if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ') {
            continue;
        }
        std::string name = line.substr(2, line.find(' ', 2) - 2);
        if (section == "Subcommands:") {
            subcommands.push_back(name);
        } else if (section == "Options:" && name != "-h,--help") {
            words.insert(name);
        } else if (section == "Positionals:") {
            words.insert(name);
        }
    }
    for (const std::string& sub : subcommands) {
        read_help(command.empty() ? sub : command + " " + sub, commands);
    }
    if (subcommands.empty()) {
        commands[command] = words;
    }
}

// The page's commands: each ".SS" section, with the option or argument that
// follows each ".TP" in it (".B \-\-x", ".BI "\-\-x " TEXT", ".I ARGUMENT"), up to
// the next ".SH".
Commands read_page(const std::string& file) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    Commands commands;
    std::string command;
    bool after_tp = false;
    for (const std::string& line : lines_of(text)) {
        if (line.starts_with(".SH ")) {
            command.clear(); // the sections after COMMANDS name no command
        } else if (line.starts_with(".SS \"") && line.ends_with("\"")) {
            command = line.substr(5, line.size() - 6);
            commands[command];
        } else if (after_tp && !command.empty()) {
            std::string word = line.substr(0, line.find(' ', line.find(' ') + 1));
            if (word.starts_with(".BI \"")) {
                word = ".BI " + word.substr(5);
            }
            if (word.starts_with(".B \\-") || word.starts_with(".BI \\-")) {
                std::string name;
                for (size_t at = word.find(' ') + 1; at < word.size(); ++at) {
                    if (word[at] != '\\') {
                        name += word[at];
                    }
                }
                commands[command].insert(name);
            } else if (word.starts_with(".I ")) {
                std::string name = word.substr(3);
                for (char& c : name) {
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                }
                commands[command].insert(name);
            }
        }
        after_tp = line == ".TP";
    }
    return commands;
}

TEST(ManPage, NamesEveryCommandOptionAndArgumentOfTheHelpAndNothingElse) {
    Commands help;
    read_help("", help);
    ASSERT_GT(help.size(), 20u) << "the help was read";
    Commands page = read_page(KWBOARD_MAN_PAGE);
    for (const auto& [command, words] : help) {
        ASSERT_TRUE(page.count(command)) << "no section for " << command;
        EXPECT_EQ(page.at(command), words) << command;
    }
    for (const auto& [command, words] : page) {
        EXPECT_TRUE(help.count(command)) << "the page names " << command;
    }
}

// An entry of a ".TP" list is its option's line and the text that says what
// it does; the last option of a section is not left with its line alone.
TEST(ManPage, EveryOptionAndArgumentSaysWhatItDoes) {
    std::ifstream in(KWBOARD_MAN_PAGE);
    std::vector<std::string> lines =
        lines_of(std::string((std::istreambuf_iterator<char>(in)), {}));
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        if (lines[i - 1] == ".TP") {
            const std::string& text = lines[i + 1];
            EXPECT_TRUE(!text.empty() && !text.starts_with("."))
                << "line " << i + 1 << ": " << lines[i] << " has no text";
        }
    }
}

} // namespace
} // namespace board
