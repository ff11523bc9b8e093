// Callers on the line: kwboard serve as built, called over loopback by a test
// caller with a socket, files carried both ways by the real rz and sz.

#include "line_board.hpp"

#include <files/tag_file.hpp>
#include <fstream>

namespace board {
namespace {

class Line : public LineBoard {
  protected:
    // A search at the menu for the conferences all; `take_results` answers
    // the board's offer of the results file.
    bool search(LineCaller& caller, const std::string& text, bool take_results) {
        return caller.answer("[Q]uit: ", "s") && caller.answer("Search for: ", text) &&
               caller.answer("or A for all: ", "a") && caller.answer("too? (y/n) ", "n") &&
               caller.answer("by ZMODEM now? (y/n) ", take_results ? "y" : "n");
    }

    std::string library_bytes(int32_t file_id) {
        BoardSite site = open_site();
        return ReadWhole(on_disk(*site.board().file(file_id)));
    }
};

TEST_F(Line, ACallerTakesTheResultsHomeSendsTheTagFileBackAndFetchesTheTaggedFiles) {
    add_line_caller("dora");
    add_caller("twin"); // the same account on the one-machine road
    serve();
    Account before = account_of("dora");
    {
        auto dora = logged_in("dora");
        ASSERT_TRUE(search(*dora, "modem", true)) << dora->screen();
        ASSERT_TRUE(dora->receive_by_zmodem(pc_folder("dora"))) << dora->screen();
        ASSERT_TRUE(dora->wait_for("Sent KEYWORD.KQR.")) << dora->screen();
        std::string home = ReadWhole(pc_folder("dora") / "KEYWORD.KQR");
        EXPECT_EQ(home, ReadWhole(caller_folder("dora") / "KEYWORD.KQR"));
        EXPECT_TRUE(contains(home, "\r\nC:\\KEYWORD\r\n")) << "the tag folder line";

        std::vector<int32_t> tagged = tag_at_home("dora", 2);
        ASSERT_EQ(tagged.size(), 2u);
        ASSERT_TRUE(dora->answer("[Q]uit: ", "u"));
        ASSERT_TRUE(dora->send_by_zmodem(pc_folder("dora") / "keyword.tag")) << dora->screen();
        ASSERT_TRUE(dora->wait_for("Your tag file is received: 2 tagged files.")) << dora->screen();
        ASSERT_TRUE(dora->answer("[Q]uit: ", "q"));
        EXPECT_TRUE(dora->closed_by_board()) << dora->screen();
    }
    EXPECT_EQ(account_of("dora"), before) << "nothing charged for the results and the tag file";
    std::vector<offline::TagPair> pairs = tags_of("dora");
    ASSERT_EQ(pairs.size(), 2u);

    auto dora = connect();
    ASSERT_TRUE(dora->log_in("dora", password_of("dora")));
    std::filesystem::path fetched = pc_folder("dora") / "fetched";
    std::filesystem::create_directories(fetched);
    for (size_t i = 0; i < pairs.size(); ++i) {
        ASSERT_TRUE(dora->receive_by_zmodem(fetched)) << dora->screen();
    }
    ASSERT_TRUE(dora->answer("[Q]uit: ", "q")) << dora->screen();
    ASSERT_TRUE(dora->closed_by_board());
    for (const offline::TagPair& pair : pairs) {
        FileRow file = *open_site().board().file(pair.id);
        EXPECT_EQ(ReadWhole(fetched / *dos_base_name(file.name)), library_bytes(pair.id))
            << file.name;
    }
    EXPECT_EQ(unsettled_downloads("dora"), 0u);
    KwboardEnd served = stop();
    EXPECT_TRUE(contains(served.output, "stopped serving")) << served.all();

    save_tags("twin", 0, pairs);
    KwboardEnd alone = call("twin", "", {"--tagged"});
    ASSERT_TRUE(alone.succeeded()) << alone.all();
    EXPECT_EQ(account_of("dora"), account_of("twin")) << "as on one machine";
    EXPECT_NE(account_of("dora"), before);
    for (const offline::TagPair& pair : tags_of("dora")) {
        EXPECT_EQ(pair.status, KW_TAG_DOWNLOADED) << pair.id;
    }
}

} // namespace
} // namespace board
