// Callers side by side on the line, on telnet and SSH at once: each takes
// home the results file it takes home alone. The benchmark (bench/board/board_line_bench.cpp) runs
// two hundred of them and measures; the suite runs a few dozen.

#include "db/caller_keys.hpp"
#include "line/ssh_public_key.hpp"
#include "line_board.hpp"
#include "shell_command.hpp"

namespace board {
namespace {

class LineLoad : public LineBoard {};

TEST_F(LineLoad, CallersSideBySideTakeHomeWhatEachTakesHomeAlone) {
    const std::vector<std::string> texts = {"zip", "modem", "game", "disk", "tool", "e"};
    const size_t callers = 16;
    // Every other caller on SSH, with a key all of them have.
    std::filesystem::path key = folder.path() / "keys" / "id_ed25519";
    std::filesystem::create_directories(key.parent_path());
    ASSERT_EQ(run_shell("ssh-keygen -q -t ed25519 -N '' -f " + key.string()).exit_code, 0);
    CallerKeyRow public_key = read_public_key_line(ReadWhole(key.string() + ".pub"));
    std::vector<LineCall> alone, together;
    for (size_t i = 0; i < callers; ++i) {
        std::string login = "load" + std::to_string(i);
        add_line_caller(login);
        std::filesystem::path by_key;
        if (i % 2 == 1) {
            BoardSite site = open_site();
            CallerKeys(site.database()).add(site.callers().find(login)->id, public_key);
            by_key = key;
        }
        const std::string& text = texts[i % texts.size()];
        alone.push_back({login, password_of(login), text, pc_folder(login) / "alone", by_key, {}});
        together.push_back(
            {login, password_of(login), text, pc_folder(login) / "together", by_key, {}});
        std::filesystem::create_directories(alone.back().pc_folder);
        std::filesystem::create_directories(together.back().pc_folder);
    }
    serve({"--nodes", std::to_string(callers), "--per-address", std::to_string(callers), "--ssh",
           "127.0.0.1:0"});
    std::vector<bool> one_by_one = run_line_calls(*server, alone, 1);
    std::vector<bool> side_by_side = run_line_calls(*server, together, callers);
    for (size_t i = 0; i < callers; ++i) {
        SCOPED_TRACE(alone[i].login);
        ASSERT_TRUE(one_by_one[i]) << server->errors_so_far();
        ASSERT_TRUE(side_by_side[i]) << server->errors_so_far();
        std::string home = ReadWhole(together[i].pc_folder / "KEYWORD.KQR");
        EXPECT_FALSE(home.empty());
        EXPECT_EQ(home, ReadWhole(alone[i].pc_folder / "KEYWORD.KQR"));
    }
    KwboardEnd served = stop();
    EXPECT_FALSE(contains(served.errors, "ended early")) << served.all();
    EXPECT_FALSE(contains(served.errors, "broke a rule")) << served.all();
}

} // namespace
} // namespace board
