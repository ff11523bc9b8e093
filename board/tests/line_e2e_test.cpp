// Callers on the line: kwboard serve as built, called over loopback by a test
// caller with a socket, files carried both ways by the real rz and sz.

#include "line_board.hpp"
#include "shell_command.hpp"

#include <algorithm>
#include <files/tag_file.hpp>
#include <files/tag_status.hpp>
#include <fstream>
#include <functional>
#include <keyword/keyword.h>
#include <regex>
#include <sstream>

namespace board {
namespace {

// The fixture for calls over a real socket. The tests add their callers and set up files and tags
// first, then serve() starts the board, and LineCaller objects play the people calling in. What
// the board did is then checked from outside: by the caller's screen, by the account, tags and
// files read back, and in several tests by the log that stop() returns.
class Line : public LineBoard {
  protected:
    // The file as it lies on the board's own disk, to compare with what a caller received. The row
    // is dereferenced unchecked, so file_id must be one the board has; an id such as no_such_file
    // must not get here.
    std::string library_bytes(int32_t file_id) {
        BoardSite site = open_site();
        return ReadWhole(on_disk(*site.board().file(file_id)));
    }
};

// The whole road of a caller: the results home, tags made by the offline
// reader's own writer, the tag file up, the tagged run, and the tag file home
// again with what became of every file.
TEST_F(Line, ACallerTakesTheResultsHomeSendsTheTagFileBackAndBringsEveryOutcomeHome) {
    add_line_caller("dora");
    add_caller("twin"); // the same account on the one-machine road
    serve();
    // Taken before the first call, so that the comparisons further down can tell a free transfer
    // from a charged one.
    Account before = account_of("dora");
    // An id the board is expected not to have. It still counts as one of the three tagged files in
    // the upload, and comes home as KW_TAG_NO_SUCH_FILE.
    constexpr int32_t no_such_file = 999999;
    {
        // The first call has a block of its own: this caller is gone before the same login calls
        // again for the tagged run.
        auto dora = logged_in("dora");
        // Saying yes to the results file makes the board start its ZMODEM sender, so the receive
        // has to come next, before any other prompt is answered.
        ASSERT_TRUE(dora->search("modem", true)) << dora->screen();
        ASSERT_TRUE(dora->receive_by_zmodem(pc_folder("dora"))) << dora->screen();
        ASSERT_TRUE(dora->wait_for("Sent KEYWORD.KQR.")) << dora->screen();
        std::string home = ReadWhole(pc_folder("dora") / "KEYWORD.KQR");
        EXPECT_EQ(home, ReadWhole(caller_folder("dora") / "KEYWORD.KQR"));
        EXPECT_TRUE(contains(home, "\r\nC:\\KEYWORD\r\n")) << "the tag folder line";

        // Two files from the results plus the unknown id make the three expected here.
        std::vector<int32_t> tagged = tag_at_home("dora", 2, 0, {no_such_file});
        ASSERT_EQ(tagged.size(), 3u);
        ASSERT_TRUE(dora->answer("[Q]uit: ", "f"));
        // The first tagged file is the one forwarded. The log check near the end looks for
        // pairs[0].id, so it relies on the uploaded tag file keeping this order.
        ASSERT_TRUE(dora->answer("File number (Enter for the menu): ", std::to_string(tagged[0])));
        ASSERT_TRUE(dora->wait_for(" is forwarded to the sysop.")) << dora->screen();
        ASSERT_TRUE(dora->answer("[Q]uit: ", "u"));
        ASSERT_TRUE(dora->send_by_zmodem(pc_folder("dora") / "keyword.tag")) << dora->screen();
        ASSERT_TRUE(dora->wait_for("Your tag file is received: 3 tagged files.")) << dora->screen();

        // [R] now carries both files in one batch.
        std::filesystem::path again = pc_folder("dora") / "again";
        // A folder of its own, so that the second KEYWORD.KQR can be compared with the first and
        // does not meet it on disk.
        std::filesystem::create_directories(again);
        ASSERT_TRUE(dora->answer("[Q]uit: ", "r"));
        ASSERT_TRUE(dora->receive_by_zmodem(again)) << dora->screen();
        ASSERT_TRUE(dora->wait_for("Sent KEYWORD.KQR and keyword.tag.")) << dora->screen();
        EXPECT_EQ(ReadWhole(again / "KEYWORD.KQR"), home);
        EXPECT_EQ(ReadWhole(again / "keyword.tag"), ReadWhole(tag_file("dora")));
        ASSERT_TRUE(dora->answer("[Q]uit: ", "q"));
        EXPECT_TRUE(dora->closed_by_board()) << dora->screen();
    }
    EXPECT_EQ(account_of("dora"), before) << "nothing charged for the results and the tag file";
    // Read before the tagged run changes the statuses. This copy gives the ids and their order for
    // the checks below, and is also what twin gets, so that both accounts start their runs from
    // the same tags.
    std::vector<offline::TagPair> pairs = tags_of("dora");
    ASSERT_EQ(pairs.size(), 3u);

    // The tagged run starts straight after the login, before any menu prompt, so this call logs in
    // by hand and goes directly to receiving.
    auto dora = connect();
    ASSERT_TRUE(dora->log_in("dora", password_of("dora")));
    std::filesystem::path fetched = pc_folder("dora") / "fetched";
    std::filesystem::create_directories(fetched);
    // Every file is a ZMODEM session of its own, hence one receive for each. There are two and not
    // three because nothing is sent for the unknown id.
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_TRUE(dora->receive_by_zmodem(fetched)) << dora->screen();
    }
    ASSERT_TRUE(dora->answer("with what became of each file? (y/n) ", "y")) << dora->screen();
    // This goes into the folder that already holds the keyword.tag sent up earlier. The outcomes
    // are read from that name below, so the new file has to take the old one's place.
    ASSERT_TRUE(dora->receive_by_zmodem(pc_folder("dora"))) << dora->screen();
    ASSERT_TRUE(dora->wait_for("Sent keyword.tag.")) << dora->screen();
    ASSERT_TRUE(dora->wait_for("Your tagged run is over; the board's menu follows."));
    ASSERT_TRUE(dora->answer("[Q]uit: ", "q")) << dora->screen();
    ASSERT_TRUE(dora->closed_by_board());
    // The first two pairs are the real files. Each is compared byte for byte with the library's
    // copy, found under its DOS base name, the name it is sent by.
    for (size_t i = 0; i < 2; ++i) {
        FileRow file = *open_site().board().file(pairs[i].id);
        EXPECT_EQ(ReadWhole(fetched / *dos_base_name(file.name)), library_bytes(pairs[i].id))
            << file.name;
    }
    EXPECT_EQ(unsettled_downloads("dora"), 0u);

    // At home the offline reader shows why each file went as it did.
    std::ifstream at_home(pc_folder("dora") / "keyword.tag", std::ios::binary);
    offline::TagFile outcomes = offline::ReadTagFile(at_home);
    // Same ids in the same order as sent up, with only the statuses changed: two downloaded, one
    // not found.
    const std::vector<offline::TagPair> expected = {{pairs[0].id, KW_TAG_DOWNLOADED},
                                                    {pairs[1].id, KW_TAG_DOWNLOADED},
                                                    {no_such_file, KW_TAG_NO_SUCH_FILE}};
    EXPECT_EQ(outcomes.pairs, expected);
    for (const offline::TagPair& pair : outcomes.pairs) {
        EXPECT_FALSE(offline::TagStatusText(pair.status).empty()) << pair.id;
    }
    KwboardEnd served = stop();
    EXPECT_TRUE(contains(served.errors, "kwboard: stopped serving")) << served.all();
    EXPECT_EQ(served.output, "") << "every message goes to standard error";
    // The date, the time and the program's name must open each line, as in "2001-02-03 04:05:06
    // kwboard: stopped serving". regex_match wants the whole line to fit, so a single unstamped
    // line of output fails the test.
    const std::regex stamped("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d kwboard: .*");
    std::istringstream said(served.errors);
    for (std::string line; std::getline(said, line);) {
        EXPECT_TRUE(std::regex_match(line, stamped)) << line;
    }
    EXPECT_TRUE(contains(served.errors, "dora forwarded file " + std::to_string(pairs[0].id)))
        << served.all();

    // The same tags run on one machine with --tagged, without the line, must leave twin's account
    // equal to dora's.
    save_tags("twin", 0, pairs);
    KwboardEnd alone = call("twin", "", {"--tagged"});
    ASSERT_TRUE(alone.succeeded()) << alone.all();
    EXPECT_EQ(account_of("dora"), account_of("twin")) << "as on one machine";
    // Without this the equality above would also hold if neither run had charged anything.
    EXPECT_NE(account_of("dora"), before);
}

TEST_F(Line, LoginsThatFailAreToldAlikeAndTheThirdEndsTheLine) {
    add_line_caller("dora");
    add_caller("nopass"); // a caller with no password cannot log in on the line
    serve();
    auto caller = connect();
    // A wrong password, an unknown login and a caller without a password: three different causes
    // that must give the same words, so that the answer does not tell which logins exist. There
    // are exactly three because the third ends the call.
    const std::vector<std::pair<std::string, std::string>> tries = {
        {"dora", "wrong-password"}, {"nobody", "whatever-typed"}, {"nopass", "nopass-secret"}};
    for (size_t i = 0; i < tries.size(); ++i) {
        ASSERT_TRUE(caller->log_in(tries[i].first, tries[i].second)) << caller->screen();
        // A wait looks only past what earlier waits took, so each try needs a fresh refusal and
        // cannot be satisfied by the one before.
        ASSERT_TRUE(caller->wait_for("Wrong login or password.")) << tries[i].first;
    }
    EXPECT_TRUE(caller->wait_for("Three wrong tries: the call ends.")) << caller->screen();
    EXPECT_TRUE(caller->closed_by_board());
    EXPECT_FALSE(contains(caller->screen(), "wrong-password")) << "a password is never echoed";

    // The login as the caller types it, in any case.
    auto again = connect();
    ASSERT_TRUE(again->log_in("DoRa", password_of("dora")));
    ASSERT_TRUE(again->answer("[Q]uit: ", "q")) << again->screen();
    EXPECT_TRUE(again->closed_by_board());
    KwboardEnd served = stop();
    EXPECT_TRUE(contains(served.errors, "a failed login from 127.0.0.1")) << served.all();
    // The passwords typed are looked for in everything the board logged, the one for the unknown
    // login included.
    for (const auto& [login, password] : tries) {
        EXPECT_FALSE(contains(served.errors, password)) << "nothing secret is logged";
    }
}

TEST_F(Line, ASecondLoginOfACallerOnLineIsToldSoAndTheFirstGoesOn) {
    add_line_caller("dora");
    serve();
    // The first caller stays on line while the second logs in with the right password, so the
    // refusal can only come from the login being in use.
    auto first = logged_in("dora");
    auto second = connect();
    ASSERT_TRUE(second->log_in("dora", password_of("dora")));
    EXPECT_TRUE(second->wait_for("dora is already on line")) << second->screen();
    EXPECT_TRUE(second->closed_by_board());
    // A whole search after the refusal shows that the first call was not disturbed.
    ASSERT_TRUE(first->search("modem", false)) << first->screen();
    ASSERT_TRUE(first->answer("[Q]uit: ", "q"));
    EXPECT_TRUE(first->wait_for("Goodbye."));
}

TEST_F(Line, AnUploadThatIsNoTagFileIsRefusedWithTheReasonAndTheOldTagFileStays) {
    add_line_caller("dora");
    // Downloaded already: no tagged run at login.
    save_tags("dora", 0, {{1064, KW_TAG_DOWNLOADED}});
    serve();
    struct Upload {
        std::string name;
        std::string bytes;
        std::string reason;
    };
    // The first entry has the same shape as the second but a number where the status belongs, so
    // it is its name that gets it refused. The second has the right name and fails on its last
    // line, which is no status.
    const std::vector<Upload> uploads = {
        {"notes.txt", "## a\r\n## b\r\n0\r\n1064\r\n0\r\n", "a tag file is named keyword.tag"},
        {"keyword.tag", "## a\r\n## b\r\n0\r\n1064\r\nnot a status\r\n", "it is not a tag file"},
        {"keyword.tag", "MZ\x90\x00\x03 a program", "it is not a tag file"},
    };
    auto dora = logged_in("dora");
    // All the uploads go through one call: after a refusal the caller must be back at the menu,
    // ready to choose U again.
    for (const Upload& u : uploads) {
        std::filesystem::path file = pc_folder("dora") / u.name;
        std::ofstream(file, std::ios::binary) << u.bytes;
        ASSERT_TRUE(dora->answer("[Q]uit: ", "u"));
        ASSERT_TRUE(dora->send_by_zmodem(file)) << dora->screen();
        EXPECT_TRUE(dora->wait_for("Your upload is refused: " + u.reason)) << dora->screen();
        EXPECT_TRUE(dora->wait_for("Your tag file stays as it was."));
        std::filesystem::remove(file);
    }
    ASSERT_TRUE(dora->answer("[Q]uit: ", "q"));
    ASSERT_TRUE(dora->closed_by_board());
    // The tag saved before the call is still the only one, with its status unchanged, after all
    // the refused uploads.
    EXPECT_EQ(tags_of("dora"), (std::vector<offline::TagPair>{{1064, KW_TAG_DOWNLOADED}}));
    EXPECT_TRUE(std::filesystem::is_empty(paths.root / "transfers")) << "the quarantine is cleared";
}

TEST_F(Line, ADownloadAbortedOrOutOfTimeIsNotChargedAndStaysTagged) {
    add_line_caller("dora");
    // A file with a price, in a library open to the caller: with a free one the account would stay
    // the same even if the board charged for a broken transfer.
    FileRow f = file_where(std::string(open_library) + " AND Price > 0");
    // The low limit is what the second case runs into, as its caller goes silent once the download
    // has started.
    serve({"--transfer-limit", "1"});
    Account before = account_of("dora");
    struct Case {
        std::string what;
        bool aborts; // else the caller's side never answers
        std::string told;
    };
    for (const Case& c : std::vector<Case>{
             {"the caller aborts", true, "the transfer was broken off"},
             {"the caller's side never answers", false, "the time for the transfer ran out"}}) {
        SCOPED_TRACE(c.what);
        // Saved anew for each case, so that the login starts a tagged run with this one file.
        save_tags("dora", 0, {{f.id, 0}});
        auto dora = connect();
        ASSERT_TRUE(dora->log_in("dora", password_of("dora")));
        // The silent caller waits for the opening of ZMODEM's ZRQINIT header, two asterisks, the
        // byte 0x18 and B00, and then sends nothing. The literal is in two pieces because B and 0
        // are hex digits and would otherwise be read as part of the \x18 escape.
        ASSERT_TRUE(c.aborts ? dora->abort_download()
                             : dora->wait_for("**\x18"
                                              "B00"))
            << dora->screen();
        EXPECT_TRUE(dora->wait_for(c.told)) << dora->screen();
        EXPECT_TRUE(dora->wait_for("nothing was sent or charged")) << dora->screen();
        // Declining the tag file keeps another transfer from starting, so the call goes straight
        // on to the menu.
        ASSERT_TRUE(dora->answer("each file? (y/n) ", "n")) << dora->screen();
        ASSERT_TRUE(dora->answer("[Q]uit: ", "q")) << dora->screen();
        ASSERT_TRUE(dora->closed_by_board());
        EXPECT_EQ(account_of("dora"), before);
        EXPECT_EQ(copies_recorded("dora"), 0);
        EXPECT_EQ(unsettled_downloads("dora"), 0u);
        // The tag must still ask for the file, so that a later tagged run can fetch it.
        EXPECT_EQ(tags_of("dora"), (std::vector<offline::TagPair>{{f.id, KW_TAG_TAGGED}}));
    }
}

TEST_F(Line, ALineThatDropsInAnyPhaseEndsOnlyThatCallAndChargesNothing) {
    add_line_caller("dora");
    add_line_caller("eve");
    FileRow f = file_where(std::string(open_library) + " AND Price > 0");
    serve();
    const std::string download_start = "**\x18"
                                       "B00";
    // One moment at which the line is cut. `until` brings a fresh caller to that moment and
    // returns false if it was not reached; `tagged` says whether a tagged run is to start at the
    // login.
    struct Drop {
        std::string phase;
        bool tagged;
        std::function<bool(LineCaller&)> until;
    };
    const std::vector<Drop> drops = {
        {"at the login prompt", false, [](LineCaller& c) { return c.wait_for("Login: "); }},
        {"at the menu", false,
         [this](LineCaller& c) {
             return c.log_in("dora", password_of("dora")) && c.wait_for("[Q]uit: ");
         }},
        {"in the middle of a search", false,
         [this](LineCaller& c) {
             bool asked = c.log_in("dora", password_of("dora")) && c.answer("[Q]uit: ", "s") &&
                          c.answer("Search for: ", "a") && c.answer("or A for all: ", "a") &&
                          c.wait_for("too? (y/n) ");
             // Typed without waiting for any answer, so that the line is dropped while the board
             // is still busy with the search or its listing.
             c.type("n");
             return asked;
         }},
        {"while the results file is sent", false,
         [&](LineCaller& c) {
             // Only the start of the protocol is awaited and no rz is run, so the board is left
             // sending to a caller who hangs up.
             return c.log_in("dora", password_of("dora")) && c.search("modem", true) &&
                    c.wait_for(download_start);
         }},
        {"in a tagged run, while a file is sent", true,
         [&](LineCaller& c) {
             return c.log_in("dora", password_of("dora")) && c.wait_for(download_start);
         }},
    };
    // Eve stays on line through every drop and searches after each one, which shows that only the
    // dropped call ended.
    auto eve = logged_in("eve");
    Account before = account_of("dora");
    for (const Drop& d : drops) {
        SCOPED_TRACE(d.phase);
        // The file is marked as downloaded for the phases without a tagged run, so that their
        // login leads to the menu.
        save_tags("dora", 0, {{f.id, d.tagged ? KW_TAG_TAGGED : KW_TAG_DOWNLOADED}});
        auto dora = connect();
        ASSERT_TRUE(d.until(*dora)) << dora->screen();
        dora->drop();

        // The other caller goes on, and the dropped one may call again at once.
        ASSERT_TRUE(eve->search("modem", false)) << eve->screen();
        auto again = connect();
        // The login must be free again at once; otherwise this call would be told that dora is
        // already on line.
        ASSERT_TRUE(again->log_in("dora", password_of("dora")));
        if (d.tagged) {
            // The file was not delivered, so it is still tagged and the new login starts sending
            // it again. The caller has to abort that before the menu comes.
            ASSERT_TRUE(again->abort_download()) << again->screen();
            ASSERT_TRUE(again->answer("each file? (y/n) ", "n")) << again->screen();
        }
        ASSERT_TRUE(again->answer("[Q]uit: ", "q")) << again->screen();
        ASSERT_TRUE(again->closed_by_board());
        EXPECT_EQ(account_of("dora"), before);
        EXPECT_EQ(copies_recorded("dora"), 0);
        EXPECT_EQ(unsettled_downloads("dora"), 0u);
        EXPECT_EQ(tags_of("dora").front().status, d.tagged ? KW_TAG_TAGGED : KW_TAG_DOWNLOADED);
    }
    ASSERT_TRUE(eve->answer("[Q]uit: ", "q"));
    EXPECT_TRUE(eve->closed_by_board());
    KwboardEnd served = stop();
    EXPECT_TRUE(contains(served.errors, "dora's line dropped")) << served.all();
    // A hang-up is to be logged as a dropped line and not as a call that ended early.
    EXPECT_FALSE(contains(served.errors, "ended early")) << served.all();
}

TEST_F(Line, LinesBeyondTheNodeLimitAreToldAllAreBusyAndIdleCallersAreHungUpOn) {
    add_line_caller("dora");
    serve({"--nodes", "1", "--idle", "1"});
    // This caller takes the single node without logging in: sitting at the login prompt is enough
    // to keep the next one out, and also enough for the idle limit to run.
    auto first = connect();
    ASSERT_TRUE(first->wait_for("Login: "));
    auto second = connect();
    EXPECT_TRUE(second->wait_for("All lines are busy")) << second->screen();
    EXPECT_TRUE(second->closed_by_board());
    EXPECT_TRUE(first->wait_for("Nothing was typed for too long")) << first->screen();
    EXPECT_TRUE(first->closed_by_board());

    // In a call too; the line is free again for the next caller.
    auto dora = logged_in("dora");
    EXPECT_TRUE(dora->wait_for("Nothing was typed for too long")) << dora->screen();
    EXPECT_TRUE(dora->closed_by_board());
    KwboardEnd served = stop();
    EXPECT_TRUE(contains(served.errors, "all lines busy for a caller from 127.0.0.1"))
        << served.all();
}

TEST_F(Line, LinesEndedByCarriageReturnAndNulAreTakenAsTyped) {
    add_line_caller("dora");
    serve();
    auto dora = connect();
    // The length is given because a string built from the bare literal would stop at the NUL and
    // hold the carriage return alone.
    const std::string cr_nul("\r\0", 2);
    ASSERT_TRUE(dora->wait_for("Login: "));
    dora->type("dora", cr_nul);
    ASSERT_TRUE(dora->wait_for("Password: "));
    dora->type(password_of("dora"), cr_nul);
    ASSERT_TRUE(dora->wait_for("[Q]uit: ")) << dora->screen();
    dora->type("d", cr_nul);
    ASSERT_TRUE(dora->wait_for("File number (Enter for the menu): ")) << dora->screen();
    // An empty line goes back to the menu. If the NUL of the line before were taken as a line or a
    // character, the answers would slip by one from here on.
    dora->type("", cr_nul);
    ASSERT_TRUE(dora->wait_for("[Q]uit: ")) << dora->screen();
    // A carriage return with nothing after it must end the line at once: a board that waited for a
    // second byte would not say goodbye.
    dora->type("q", "\r");
    EXPECT_TRUE(dora->wait_for("Goodbye.")) << dora->screen();
    EXPECT_FALSE(contains(dora->screen(), "Please choose")) << "no empty line in between";
}

TEST_F(Line, ATerminalThatToldItsHeightReadsLongListingsAPageAtATime) {
    add_line_caller("dora");
    serve();
    // Eight rows are few enough for the listings to need several pages; the 80 columns keep the
    // width out of the test.
    LineCaller dora(port, 8, 80);
    const std::string more = "-- More (Enter/Y: on, Q/N: stop) --";
    // Each prompt, a key pressed at every more-prompt before it.
    size_t pages = 0;
    // Turns pages until the prompt shows. wait_for_any gives the place in the list, 0 for the
    // more-prompt and 1 for the prompt looked for. A page is turned by a bare space without a line
    // end, which would otherwise be left over as input for the next question. False when neither
    // shows in time or the line closes.
    auto reach = [&](const std::string& prompt) {
        while (auto seen = dora.wait_for_any({more, prompt})) {
            if (*seen == 1) {
                return true;
            }
            ++pages;
            dora.type(" ", "");
        }
        return false;
    };
    ASSERT_TRUE(dora.log_in("dora", password_of("dora")));
    // Two searches in a row. The first is paged through to its end and its file declined; the
    // second stops after the last question before the listing, so that the checks below begin at
    // its first more-prompt.
    for (const auto& [prompt, typed] :
         std::vector<std::pair<std::string, std::string>>{{"[Q]uit: ", "s"},
                                                          {"Search for: ", "e"},
                                                          {"or A for all: ", "a"},
                                                          {"too? (y/n) ", "n"},
                                                          {"by ZMODEM now? (y/n) ", "n"},
                                                          {"[Q]uit: ", "s"},
                                                          {"Search for: ", "e"},
                                                          {"or A for all: ", "a"},
                                                          {"too? (y/n) ", "n"}}) {
        ASSERT_TRUE(reach(prompt)) << dora.screen();
        dora.type(typed);
    }
    EXPECT_GT(pages, 3u) << dora.screen();
    // Back to the start of the row, one blank for each of the prompt's 35 characters, and back
    // again, so that the next listing line is written over an empty row.
    EXPECT_TRUE(contains(dora.screen(), more + "\r" + std::string(more.size(), ' ') + "\r"))
        << "the prompt rubbed out";

    // A key that is none of the more-prompt's is told its keys; Q stops the
    // listing, the count still shows, and what was typed after Q is the
    // answer to the next question.
    ASSERT_TRUE(dora.wait_for(more)) << dora.screen();
    dora.type("x", "");
    ASSERT_TRUE(dora.wait_for("Please press Enter, Space or Y for more, Q or N to stop."));
    ASSERT_TRUE(dora.wait_for(more)) << dora.screen();
    // Both keys go out together, before the question about the results file has been asked: q is
    // taken by the more-prompt, and n with its line end must be kept for that question.
    dora.type("qn");
    ASSERT_TRUE(dora.wait_for(" found. Results file: KEYWORD.KQR")) << dora.screen();
    ASSERT_TRUE(dora.wait_for("[Q]uit: ")) << dora.screen();
    dora.type("q");
    EXPECT_TRUE(dora.wait_for("Goodbye.")) << dora.screen();
}

// The menu is laid out to the width the terminal told, listing lines are cut
// to it, and 80 columns is the width of a terminal that tells none.
TEST_F(Line, TheScreenFitsTheCallersTerminal) {
    add_line_caller("dora");
    serve();
    // A narrow terminal, a middling one, and one that does not tell its size, as neither rows nor
    // columns are given.
    for (int columns : {40, 60, 0}) {
        SCOPED_TRACE(columns);
        LineCaller dora(port, 0, columns);
        ASSERT_TRUE(dora.log_in("dora", password_of("dora")));
        ASSERT_TRUE(dora.search("e", false)) << dora.screen();
        ASSERT_TRUE(dora.answer("[Q]uit: ", "q")) << dora.screen();
        ASSERT_TRUE(dora.wait_for("Goodbye.")) << dora.screen();
        // The width to hold the screen to: 40 and 60 as told, and 80 for the terminal that told
        // none.
        const size_t width = columns == 0 ? 80 : static_cast<size_t>(columns);
        const std::string& screen = dora.screen();
        // The menu's rows, and the listing's: conferences, libraries, files.
        size_t longest = 0;
        // Takes the screen apart at each CR LF. `end` is found in the loop's condition and the
        // next line starts two bytes after it; a last piece without a line end is not measured.
        for (size_t start = 0, end; (end = screen.find("\r\n", start)) != std::string::npos;
             start = end + 2) {
            std::string line = screen.substr(start, end - start);
            // Only rows of the menu and the listings count, known by their first characters.
            // Prompts and messages are left out, as they are not what is laid out or cut to the
            // width.
            if (line.starts_with("[") || line.starts_with("  ") || line == "Main Board") {
                longest = std::max(longest, line.size());
            }
        }
        // Strictly less, so the last column stays free: at 40 columns the longest row may have 39
        // characters.
        EXPECT_LT(longest, width) << screen;
        // The other bound, against a layout that is merely narrow: at least 30 characters at 40
        // columns, 50 at 60, and 60 at 80.
        EXPECT_GE(longest, std::min<size_t>(width - 10, 60)) << "the width is used";
        EXPECT_TRUE(contains(screen, "[U]pload tag file")) << screen;
    }
}

// The board's texts reach each terminal in the characters it shows: a BBS
// terminal the DOS bytes, one of today's desktops UTF-8, and one that does
// not tell is asked once. What a UTF-8 terminal types is read in the board's
// code page.
TEST_F(Line, TheBoardsTextsReachEachTerminalInItsOwnCharacters) {
    add_line_caller("dora");
    FileRow f = file_where(std::string(open_library) + " AND Price = 0");
    // Puts the single byte 0x82, an accented e in the DOS code page, into the title as it is. The
    // cast makes the blob text without converting it, and it is done before the board starts
    // serving.
    sql("UPDATE File SET Title = 'Zebra caf' || CAST(x'82' AS TEXT) || ' menu' WHERE ID = " +
        std::to_string(f.id));
    serve();
    const std::string dos = "Zebra caf\x82 menu";
    const std::string utf8 = "Zebra caf\xC3\xA9 menu";
    struct Case {
        std::string terminal;
        std::string answer; // to the board's question, when it asks
        std::string typed;  // the search
        std::string shown;
    };
    // The order matters. The first two terminals are known by their names and are not asked. The
    // third tells no name, is asked, and chooses 2, UTF-8. The fourth tells none either, but must
    // get UTF-8 without a question, as the choice made in the call before is remembered. The
    // second case also types its search in UTF-8, so it finds the title only if the typed bytes
    // are converted to the board's code page.
    for (const Case& c : std::vector<Case>{{"ANSI", "", "zebra", dos},
                                           {"xterm-256color", "", "caf\xC3\xA9 m", utf8},
                                           {"", "2", "zebra", utf8},
                                           {"", "", "zebra", utf8}}) {
        SCOPED_TRACE(c.terminal + " " + c.answer);
        LineCaller dora(port, 0, 0, c.terminal);
        ASSERT_TRUE(dora.log_in("dora", password_of("dora")));
        if (!c.answer.empty()) {
            ASSERT_TRUE(dora.answer("Type 1 or 2: ", c.answer)) << dora.screen();
        }
        ASSERT_TRUE(dora.search(c.typed, false)) << dora.screen();
        ASSERT_TRUE(dora.answer("[Q]uit: ", "q")) << dora.screen();
        ASSERT_TRUE(dora.wait_for("Goodbye.")) << dora.screen();
        // The title must stand on a listing row of its own, indented by two spaces and in exactly
        // the bytes meant for this terminal.
        EXPECT_TRUE(contains(dora.screen(), "  " + c.shown + "\r\n")) << dora.screen();
        // The question must be on the screen when the case has an answer for it, and absent when
        // it has none.
        EXPECT_EQ(contains(dora.screen(), "Type 1 or 2: "), !c.answer.empty()) << "asked once";
    }
}

// A person's telnet client, driven by expect: it negotiates the options the
// board asks for and shows the board's echo, never the password.
TEST_F(Line, TheTelnetClientSearchesUnderExpect) {
    add_line_caller("dora");
    serve();
    std::filesystem::path exp = folder.path() / "search.exp";
    // Port and password become variables of the script, as the raw string after them is written
    // out unchanged. expect_after makes a timeout or a closed line at any step exit with 1, and is
    // cleared before the end, where the line is meant to close. The character question is answered
    // if it comes and skipped if not. The temporary stream is closed at the end of this statement,
    // so the script is whole on disk before expect runs it.
    std::ofstream(exp) << "set timeout 30\nset port " << port << "\nset password "
                       << password_of("dora") << "\n"
                       << R"(spawn telnet 127.0.0.1 $port
expect_after timeout { puts "\nTIMED OUT"; exit 1 } eof { puts "\nLINE CLOSED"; exit 1 }
expect -ex {Login: }; send "dora\r"
expect -ex {Password: }; send "$password\r"
expect -ex {Type 1 or 2: } { send "1\r"; exp_continue } -ex {[Q]uit: }
send "s\r"
expect -ex {Search for: }; send "modem\r"
expect -ex {or A for all: }; send "a\r"
expect -ex {too? (y/n) }; send "n\r"
expect -ex {now? (y/n) }; send "n\r"
expect -ex {[Q]uit: }; send "q\r"
expect -ex {Goodbye.}
expect_after
expect eof
)";
    // An exit code of 0 means that every prompt came, in order, up to the goodbye.
    ShellOutcome telnet = run_shell("expect -f " + exp.string());
    EXPECT_EQ(telnet.exit_code, 0) << telnet.output;
    EXPECT_TRUE(contains(telnet.output, "Connected as DORA DIGGER")) << telnet.output;
    EXPECT_TRUE(contains(telnet.output, "Search for: modem")) << "the board's echo";
    EXPECT_TRUE(contains(telnet.output, " found. Results file: KEYWORD.KQR")) << telnet.output;
    EXPECT_FALSE(contains(telnet.output, password_of("dora"))) << telnet.output;
    // The caller declined the download, but the results file must still have been written to the
    // caller's folder on the board.
    EXPECT_EQ(ReadWhole(caller_folder("dora") / "KEYWORD.KQR").empty(), false);
}

} // namespace
} // namespace board
