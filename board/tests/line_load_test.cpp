// Callers side by side on the line: each takes home the results file it
// takes home alone. The benchmark (bench/board/board_line_bench.cpp) runs
// two hundred of them and measures; the suite runs a few dozen.

#include "line_board.hpp"

namespace board {
namespace {

class LineLoad : public LineBoard {};

TEST_F(LineLoad, CallersSideBySideTakeHomeWhatEachTakesHomeAlone) {
    const std::vector<std::string> texts = {"zip", "modem", "game", "disk", "tool", "e"};
    const size_t callers = 16;
    std::vector<LineCall> alone, together;
    for (size_t i = 0; i < callers; ++i) {
        std::string login = "load" + std::to_string(i);
        add_line_caller(login);
        const std::string& text = texts[i % texts.size()];
        alone.push_back({login, password_of(login), text, pc_folder(login) / "alone"});
        together.push_back({login, password_of(login), text, pc_folder(login) / "together"});
        std::filesystem::create_directories(alone.back().pc_folder);
        std::filesystem::create_directories(together.back().pc_folder);
    }
    serve({"--nodes", std::to_string(callers), "--per-address", std::to_string(callers)});
    std::vector<bool> one_by_one = run_line_calls(port, alone, 1);
    std::vector<bool> side_by_side = run_line_calls(port, together, callers);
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
