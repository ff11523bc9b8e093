// The line against hostile callers and a careless sysop: kwboard serve as
// built, attacked over loopback the way a flooder, a guesser, a squatter of
// silent sockets or a second server on the same board would; the honest
// callers go on.

#include "line_board.hpp"

#include <chrono>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace board {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class LineAttack : public LineBoard {
  protected:
    size_t occurrences(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++n;
        }
        return n;
    }
    std::vector<std::string> serve_arguments(const std::vector<std::string>& more = {}) {
        std::vector<std::string> arguments = {
            "serve",    "--board",    paths.root.string(), "--plugin", KWBOARD_PLUGIN_FILE,
            "--listen", "127.0.0.1:0"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        if (::geteuid() == 0) {
            // A test machine where CI runs as root: only the test calls this board.
            arguments.push_back("--allow-root");
        }
        return arguments;
    }
};

TEST_F(LineAttack, ACallerWhoSendsLineEndsAndNeverReadsIsDroppedAndTheBoardsMemoryStaysBounded) {
    add_line_caller("dora");
    serve();
    size_t before = server->resident_kib();
    auto flooder = connect();
    ASSERT_TRUE(flooder->wait_for("Login: "));
    EXPECT_TRUE(flooder->flood(std::string(65536, '\r'), 20s)) << "the flooder's line is dropped";
    EXPECT_LT(server->resident_kib(), before + 64 * 1024) << "KiB of the board's memory";

    auto dora = logged_in("dora");
    ASSERT_TRUE(dora->search("modem", false)) << dora->screen();
    ASSERT_TRUE(dora->answer("[Q]uit: ", "q"));
    EXPECT_TRUE(dora->closed_by_board());
    KwboardEnd served = stop();
    EXPECT_TRUE(contains(served.errors, "read too little of what the board sent")) << served.all();
}

// A guesser who hangs up after each wrong password: the address's wait
// holds before the next password is checked, on whichever line it comes.
TEST_F(LineAttack, TheLoginWaitOfAnAddressHoldsAcrossConnections) {
    add_line_caller("dora");
    serve({"--login-delay", "500"});
    auto until = Clock::now() + 3s;
    size_t guesses = 0;
    while (Clock::now() < until) {
        auto guesser = connect();
        ASSERT_TRUE(guesser->log_in("dora", "guess-" + std::to_string(guesses++)));
        if (guesses == 1) {
            ASSERT_TRUE(guesser->wait_for("Wrong login or password."));
        }
        guesser->drop();
    }
    // The good password from the same address waits out the address's wait too.
    auto dora = connect();
    auto typed = Clock::now();
    ASSERT_TRUE(dora->log_in("dora", password_of("dora")));
    ASSERT_TRUE(dora->wait_for("Connected as ")) << dora->screen();
    EXPECT_GE(Clock::now() - typed, 150ms) << "checked at once after a failure";
    KwboardEnd served = stop();
    EXPECT_GT(guesses, 10u);
    // Checked: the first at once, then one after each wait (0.5 s, 1 s, 2 s).
    EXPECT_LE(occurrences(served.errors, "a failed login from"), 4u) << guesses << " guesses";
}

// Passwords sent on the address's every line at once are checked one after
// another, each after the wait the one before earned; the guesser's lines
// drop meanwhile and still pay.
TEST_F(LineAttack, PasswordsSentOnSeveralLinesAtOnceAreCheckedOneAtATime) {
    add_line_caller("dora");
    serve({"--login-delay", "2000"});
    std::vector<std::unique_ptr<LineCaller>> guessers;
    for (int i = 0; i < 4; ++i) {
        guessers.push_back(connect());
        ASSERT_TRUE(guessers.back()->wait_for("Login: "));
        guessers.back()->type("dora");
    }
    for (size_t i = 0; i < guessers.size(); ++i) {
        ASSERT_TRUE(guessers[i]->wait_for("Password: "));
    }
    for (size_t i = 0; i < guessers.size(); ++i) {
        guessers[i]->type("guess-" + std::to_string(i));
    }
    std::this_thread::sleep_for(1s);
    guessers.clear();
    KwboardEnd served = stop();
    EXPECT_EQ(occurrences(served.errors, "a failed login from"), 1u) << served.all();
}

TEST_F(LineAttack, ConnectionsAtOnceFromOneAddressAreLimited) {
    add_line_caller("dora");
    serve({"--per-address", "2"});
    auto first = logged_in("dora");
    auto second = connect();
    ASSERT_TRUE(second->wait_for("Login: "));
    auto third = connect();
    EXPECT_TRUE(third->wait_for("Too many lines are taken from your address")) << third->screen();
    EXPECT_TRUE(third->closed_by_board());
    second->drop();
    ASSERT_TRUE(first->search("modem", false)) << first->screen();
    KwboardEnd served = stop();
    EXPECT_TRUE(contains(served.errors, "too many lines at once from 127.0.0.1")) << served.all();
}

// Sockets that send nothing but telnet's no-operation: each has its time to
// log in, and together they take at most half the nodes; a caller on line
// goes on meanwhile.
TEST_F(LineAttack, SilentSocketsTakeAtMostHalfTheNodesAndLoseTheirLineAtTheirTimeToLogIn) {
    add_line_caller("dora");
    serve({"--nodes", "4", "--login-limit", "3", "--per-address", "16"});
    auto dora = logged_in("dora");
    std::vector<std::unique_ptr<LineCaller>> silent;
    for (int i = 0; i < 4; ++i) {
        silent.push_back(connect());
    }
    // Each is told something only once the board has taken it.
    auto greeted = [&] {
        size_t n = 0;
        for (auto& s : silent) {
            s->nop();
            s->closed_by_board(50ms);
            n += contains(s->screen(), "Login: ") ? 1 : 0;
        }
        return n;
    };
    auto until = Clock::now() + 1500ms;
    while (Clock::now() < until) {
        EXPECT_LE(greeted(), 2u) << "more than half the nodes for connections not logged in";
    }
    EXPECT_EQ(greeted(), 2u);
    until = Clock::now() + 8s;
    while (greeted() < 4 && Clock::now() < until) {
    }
    EXPECT_EQ(greeted(), 4u) << "the first two were hung up on, the others taken";
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(silent[i]->closed_by_board(1s));
        EXPECT_TRUE(contains(silent[i]->screen(), "The time to log in is over"))
            << silent[i]->screen();
    }
    ASSERT_TRUE(dora->search("modem", false)) << dora->screen();
    KwboardEnd served = stop();
    EXPECT_TRUE(contains(served.errors, "did not log in in time")) << served.all();
}

// A subnegotiation that outgrows what telnet keeps of one, its end never
// sent: nothing in it is typed, whatever follows; the line goes.
TEST_F(LineAttack, AnEndlessSubnegotiationIsNeverTakenForTyping) {
    add_line_caller("dora");
    serve();
    auto dora = connect();
    ASSERT_TRUE(dora->wait_for("Login: "));
    std::string endless =
        "\xff\xfa\x18\x00" + std::string(20000, '\r') + "dora\r\n" + password_of("dora") + "\r\n";
    ASSERT_EQ(dora->send_without_reading(endless, endless.size(), 5s), endless.size());
    EXPECT_TRUE(dora->closed_by_board(10s));
    EXPECT_EQ(dora->screen().find("Connected as"), std::string::npos) << dora->screen();
    EXPECT_TRUE(logged_in("dora")->answer("[Q]uit: ", "q"));
}

// Typed ahead of the password prompt, or while the board waits after a
// wrong password: never echoed.
TEST_F(LineAttack, APasswordTypedAheadIsNeverEchoed) {
    add_line_caller("dora");
    serve({"--login-delay", "300"});
    auto caller = connect();
    ASSERT_TRUE(caller->wait_for("Login: "));
    caller->type("dora\r\nwrong-typed-ahead");
    ASSERT_TRUE(caller->wait_for("Wrong login or password.")) << caller->screen();
    caller->type("typed-while-waiting");
    ASSERT_TRUE(caller->wait_for("Login: ")) << caller->screen();
    caller->type("dora\r\n" + password_of("dora"));
    ASSERT_TRUE(caller->wait_for("Connected as ")) << caller->screen();
    for (const std::string& secret : std::vector<std::string>{
             "wrong-typed-ahead", "typed-while-waiting", password_of("dora")}) {
        EXPECT_FALSE(contains(caller->screen(), secret)) << caller->screen();
    }
}

TEST_F(LineAttack, ASecondServerOnTheBoardIsRefusedAndTheFirstKeepsItsTransfers) {
    add_line_caller("dora");
    serve();
    std::filesystem::path in_flight = paths.root / "transfers" / "line-inflight";
    std::filesystem::create_directories(in_flight);
    std::ofstream(in_flight / "keyword.tag") << "an upload on its way";
    KwboardEnd second = start(serve_arguments())->wait(10s);
    EXPECT_FALSE(second.succeeded());
    EXPECT_TRUE(contains(second.errors, "another kwboard serve is serving the board"))
        << second.all();
    EXPECT_TRUE(std::filesystem::exists(in_flight / "keyword.tag"));
    auto dora = logged_in("dora");
    ASSERT_TRUE(dora->answer("[Q]uit: ", "q"));
    stop();

    // transfers/ as a link: the board neither clears nor uses what it points at.
    std::filesystem::path elsewhere = folder.path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::ofstream(elsewhere / "keep.txt") << "not the board's";
    std::filesystem::remove_all(paths.root / "transfers");
    std::filesystem::create_directory_symlink(elsewhere, paths.root / "transfers");
    KwboardEnd linked = start(serve_arguments())->wait(10s);
    EXPECT_FALSE(linked.succeeded());
    EXPECT_TRUE(contains(linked.errors, "transfers is a link")) << linked.all();
    EXPECT_TRUE(std::filesystem::exists(elsewhere / "keep.txt"));
}

// The soft limit of descriptors is raised to the hard one; nodes beyond
// what the hard one serves are refused at start.
TEST_F(LineAttack, NodesTheDescriptorLimitCannotServeAreRefusedAtStart) {
    add_line_caller("dora");
    runner = {"/usr/bin/prlimit", "--nofile=100:100", "--"};
    KwboardEnd refused = start(serve_arguments({"--nodes", "100"}))->wait(10s);
    EXPECT_FALSE(refused.succeeded());
    EXPECT_TRUE(contains(refused.errors, "--nodes 100 with --board-threads 4 needs about 376 file "
                                         "descriptors, but this process may open 100"))
        << refused.all();

    runner = {"/usr/bin/prlimit", "--nofile=100:1024", "--"};
    auto raised = start(serve_arguments({"--nodes", "100"}));
    auto until = Clock::now() + 20s;
    while (!contains(raised->errors_so_far(), "serving") && raised->running() &&
           Clock::now() < until) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(contains(raised->errors_so_far(), "serving")) << raised->errors_so_far();
    raised->kill(SIGTERM);
    EXPECT_TRUE(raised->wait(20s).succeeded());
}

} // namespace
} // namespace board
