// kwboard as its users run it: exit codes and messages.

#include "temp_folder.hpp"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace board {
namespace {

struct Outcome {
    int exit_code;
    std::string output; // standard output and error
};

Outcome kwboard(const std::string& arguments) {
    std::string command = std::string(KWBOARD_PROGRAM) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 4096> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) {
        output.append(buffer.data(), n);
    }
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class Cli : public ::testing::Test {
  protected:
    std::string board() const { return (folder.path() / "board").string(); }
    std::string script(const std::string& text) {
        std::filesystem::path file =
            folder.path() / ("script" + std::to_string(++scripts) + ".txt");
        WriteWhole(file, text);
        return file.string();
    }
    std::string plugin = std::string("--plugin ") + KWBOARD_PLUGIN_FILE;
    TempFolder folder;
    int scripts = 0;
};

TEST_F(Cli, TheMainJobRunsFromCreateToTaggedCall) {
    ASSERT_EQ(kwboard("create --sample --board " + board()).exit_code, 0);
    Outcome search =
        kwboard("call --board " + board() + " " + plugin + " --caller alice --script " +
                script("search modem\nquit\n") + " --now '1996-04-07 20:19'");
    ASSERT_EQ(search.exit_code, 0) << search.output;
    EXPECT_NE(search.output.find("27 files found."), std::string::npos) << search.output;
    Outcome tree = kwboard("results --board " + board() + " --caller alice");
    ASSERT_EQ(tree.exit_code, 0) << tree.output;
    EXPECT_NE(tree.output.find("+ Main Board\n  + General Utilities\n    1002  TIMSET54.ARJ"),
              std::string::npos)
        << tree.output;
    Outcome tag = kwboard("tag --board " + board() + " --caller alice --file 1002 --file 1051");
    ASSERT_EQ(tag.exit_code, 0) << tag.output;
    Outcome tagged =
        kwboard("call --board " + board() + " " + plugin + " --caller alice --tagged --script " +
                script("") + " --now '1996-04-08 09:00'");
    ASSERT_EQ(tagged.exit_code, 0) << tagged.output;
    EXPECT_NE(tagged.output.find("File 1002: File was downloaded sucessfully."), std::string::npos)
        << tagged.output;
    Outcome after = kwboard("results --board " + board() + " --caller alice");
    EXPECT_NE(after.output.find("1051  ZMODEM83.ZIP     14500  01 Feb 1994  DSZ Zmodem 8.3 - file "
                                "transfer protocol\n          [File was downloaded sucessfully.]"),
              std::string::npos)
        << after.output;
}

TEST_F(Cli, ErrorsAreNamedWithANonZeroExit) {
    struct Case {
        std::string arguments;
        std::string message;
    };
    ASSERT_EQ(kwboard("create --sample --board " + board()).exit_code, 0);
    const Case cases[] = {
        {"create --sample --board " + board(), "a board exists already"},
        {"call --board " + (folder.path() / "none").string() + " " + plugin + " --caller alice",
         "no board database at"},
        {"call --board " + board() + " " + plugin + " --caller nobody --script " + script("quit\n"),
         "no caller \"nobody\""},
        {"call --board " + board() + " " + plugin + " --caller alice --script " +
             script("search zip\nfly away\n"),
         "script line 2: unknown wish"},
        {"call --board " + board() + " --plugin " + (folder.path() / "none.so").string() +
             " --caller alice --script " + script("quit\n"),
         "cannot load the plug-in"},
        {"call --board " + board() + " --plugin " + KWBOARD_NOT_A_PLUGIN +
             " --caller alice --script " + script("quit\n"),
         "the plug-in has no entry point PLUGTYPE"},
        {"call --board " + board() + " --plugin " + KWBOARD_WRONG_IDENTITY +
             " --caller alice --script " + script("quit\n"),
         "failed the identity handshake"},
        {"call --board " + board() + " " + plugin + " --caller alice --now yesterday",
         "--now takes"},
        {"caller add --board " + board() + " --login ../x --first A --second B", "a login has"},
        {"tag --board " + board() + " --caller alice --file 1002", "KEYWORD.KQR"},
    };
    for (const Case& c : cases) {
        Outcome run = kwboard(c.arguments);
        EXPECT_NE(run.exit_code, 0) << c.arguments;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                 << run.output;
    }
}

TEST_F(Cli, ATagFileThatCannotBeReadIsNeitherTakenAsEmptyNorSavedOver) {
    ASSERT_EQ(kwboard("create --sample --board " + board()).exit_code, 0);
    ASSERT_EQ(kwboard("call --board " + board() + " " + plugin + " --caller alice --script " +
                      script("search modem\nquit\n"))
                  .exit_code,
              0);
    std::filesystem::path tags = folder.path() / "board" / "callers" / "alice" / "keyword.tag";
    std::filesystem::create_directory(tags); // there, but nothing to read
    Outcome tag = kwboard("tag --board " + board() + " --caller alice --file 1002");
    EXPECT_NE(tag.exit_code, 0) << tag.output;
    EXPECT_NE(tag.output.find("keyword.tag"), std::string::npos) << tag.output;
    EXPECT_TRUE(std::filesystem::is_directory(tags));
}

TEST_F(Cli, HelpExplainsEverySubcommand) {
    Outcome help = kwboard("--help");
    EXPECT_EQ(help.exit_code, 0);
    for (const char* name : {"create", "caller", "call", "results", "tag"}) {
        EXPECT_NE(help.output.find(name), std::string::npos) << name;
    }
    Outcome call_help = kwboard("call --help");
    EXPECT_NE(call_help.output.find("Script lines:"), std::string::npos) << call_help.output;
}

} // namespace
} // namespace board
