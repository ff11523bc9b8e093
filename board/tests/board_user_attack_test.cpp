// Who runs kwboard on a board, as a careless sysop meets it: a command run as
// another user than the board's owner (root, say, on the service user's
// board) is refused with the command to use and leaves nothing of its own
// behind; serve never runs as root and says when it listens beyond this
// machine.

#include "kwboard_runs.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace board {
namespace {

class BoardUser : public KwboardRuns {
  protected:
    // Files under the board that the user running the test owns.
    std::vector<std::string> mine() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(paths.root)) {
            struct stat st {};
            if (::lstat(entry.path().c_str(), &st) == 0 && st.st_uid == ::geteuid()) {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }
};

TEST_F(BoardUser, AnotherUsersCommandIsRefusedWithTheCommandToUseAndWritesNothing) {
    std::string board = paths.root.string();
    std::string owner = "root";
    if (::geteuid() == 0) {
        // The board becomes nobody's, as a service user's board is.
        ASSERT_EQ(::lchown(board.c_str(), 65534, 65534), 0);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(paths.root)) {
            ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
        }
        owner = ::getpwuid(65534)->pw_name;
    } else {
        board = "/"; // root's, and no board: the owner is looked at first
    }
    struct Case {
        std::vector<std::string> arguments;
        std::string typed; // as the refusal gives it back
    };
    const Case cases[] = {
        {{"caller", "add", "--board", board, "--login", "dora"},
         "caller add --board " + board + " --login dora"},
        {{"call", "--board", board, "--caller", "alice", "--script", script("quit\n")},
         "call --board " + board + " --caller alice --script "},
        {{"backup", "--board", board, "--to", (folder.path() / "copy of it.db").string()},
         "backup --board " + board + " --to '" + (folder.path() / "copy of it.db").string() + "'"},
    };
    for (const Case& c : cases) {
        KwboardEnd run = kwboard(c.arguments);
        EXPECT_FALSE(run.succeeded()) << run.all();
        EXPECT_TRUE(contains(run.errors, "belongs to " + owner)) << run.all();
        EXPECT_TRUE(contains(run.errors, std::string("sudo -u ") + owner + " " + KWBOARD_PROGRAM +
                                             " " + c.typed))
            << run.all();
    }
    if (::geteuid() == 0) {
        EXPECT_EQ(mine(), std::vector<std::string>{});
    }
}

TEST_F(BoardUser, ServeAsRootIsRefusedWithTheBoardsUser) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root is refused";
    }
    KwboardEnd run = kwboard({"serve", "--board", paths.root.string(), "--listen", "127.0.0.1:0"});
    EXPECT_FALSE(run.succeeded()) << run.all();
    EXPECT_TRUE(contains(run.errors, "does not serve callers as root")) << run.all();
    EXPECT_TRUE(contains(run.errors, "chown -R kwboard:kwboard " + paths.root.string()))
        << run.all();
    EXPECT_TRUE(contains(run.errors, std::string("sudo -u kwboard ") + KWBOARD_PROGRAM +
                                         " serve --board " + paths.root.string()))
        << run.all();
}

TEST_F(BoardUser, ServeWarnsWhenItListensBeyondThisMachine) {
    struct Case {
        std::string listen;
        bool warned;
    };
    for (const Case& c : {Case{"127.0.0.1:0", false}, Case{"[::1]:0", false},
                          Case{"0.0.0.0:0", true}, Case{"[::]:0", true}}) {
        std::vector<std::string> arguments = {"serve",    "--board",           paths.root.string(),
                                              "--plugin", KWBOARD_PLUGIN_FILE, "--listen",
                                              c.listen};
        if (::geteuid() == 0) {
            arguments.push_back("--allow-root");
        }
        auto serve = start(arguments);
        for (int i = 0;
             i < 3000 && !contains(serve->errors_so_far(), "serving") && serve->running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        serve->kill(SIGTERM);
        KwboardEnd end = serve->wait();
        if (contains(end.errors, "Cannot assign requested address")) {
            continue; // a machine without IPv6
        }
        ASSERT_TRUE(contains(end.errors, "serving")) << c.listen << "\n" << end.all();
        EXPECT_EQ(contains(end.errors, "reaches beyond this machine"), c.warned) << c.listen << "\n"
                                                                                 << end.all();
    }
}

} // namespace
} // namespace board
