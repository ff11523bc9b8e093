// What the board makes, as another local user finds it under the umask most
// systems give (022): nothing, since its database holds the callers' password
// hashes and their folders their files.

#include "line_board.hpp"

#include <sys/stat.h>

namespace board {
namespace {

// Set before the fixture makes its board, given back after.
struct CommonUmask {
    CommonUmask() : old(::umask(022)) {}
    ~CommonUmask() { ::umask(old); }
    mode_t old;
};

class PrivateFiles : CommonUmask, public LineBoard {
  protected:
    // Everything at or under `top` that a group or other users may use, with
    // its permissions.
    static std::vector<std::string> open_to_others(const std::filesystem::path& top) {
        std::vector<std::filesystem::path> all = {top};
        if (std::filesystem::is_directory(top)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
                all.push_back(entry.path());
            }
        }
        std::vector<std::string> open;
        for (const std::filesystem::path& path : all) {
            struct stat st {};
            if (::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & 077)) {
                char mode[8];
                std::snprintf(mode, sizeof mode, "%04o", st.st_mode & 07777);
                open.push_back(path.string() + " " + mode);
            }
        }
        return open;
    }
};

TEST_F(PrivateFiles, NothingTheBoardMakesIsOpenToOtherLocalUsers) {
    add_line_caller("dora"); // a password hash in the database
    serve();
    {
        auto dora = logged_in("dora");
        ASSERT_TRUE(dora->search("modem", true)) << dora->screen();
        ASSERT_TRUE(dora->receive_by_zmodem(pc_folder("dora"))) << dora->screen();
        ASSERT_TRUE(dora->wait_for("Sent KEYWORD.KQR.")) << dora->screen();
        // On line: the write-ahead log, the shared memory, the session locks
        // and the transfers' folder are there.
        for (const char* made : {"board.db-wal", "board.db-shm", "transfers", "sessions"}) {
            EXPECT_TRUE(std::filesystem::exists(paths.root / made)) << made;
        }
        EXPECT_EQ(open_to_others(paths.root), std::vector<std::string>{});
        ASSERT_TRUE(dora->answer("[Q]uit: ", "q"));
        EXPECT_TRUE(dora->closed_by_board()) << dora->screen();
    }
    stop();

    FileRow f = file_where(std::string(open_library) + " AND Price = 0", "Size");
    KwboardEnd fetched = call("alice", fetch_script(f));
    ASSERT_TRUE(fetched.succeeded()) << fetched.all();
    ASSERT_FALSE(files_in_downloads("alice").empty());
    std::filesystem::path copy = folder.path() / "copy.db";
    KwboardEnd backed_up = kwboard({"backup", "--board", paths.root.string(), "--to", copy});
    ASSERT_TRUE(backed_up.succeeded()) << backed_up.all();
    std::filesystem::path other = folder.path() / "made by kwboard";
    KwboardEnd made = kwboard({"create", "--sample", "--board", other.string()});
    ASSERT_TRUE(made.succeeded()) << made.all();
    KwboardEnd called = kwboard(
        with_option(call_arguments("alice", "search modem\nquit\n"), "--board", other.string()));
    ASSERT_TRUE(called.succeeded()) << called.all();

    for (const std::filesystem::path& made_here : {paths.root, copy, other}) {
        EXPECT_EQ(open_to_others(made_here), std::vector<std::string>{});
    }
}

} // namespace
} // namespace board
