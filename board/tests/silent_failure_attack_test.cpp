// Failures that used to pass without a word, through kwboard as built: each
// is named to the caller or the sysop, leaves no half file and ends only the
// line it happened on.

#include "kwboard_runs.hpp"
#include "site/board_builder.hpp"

#include <fstream>

namespace board {
namespace {

// Starts kwboard with something set to go wrong, then checks two things: the words the caller or
// sysop gets to read, and what is left on the board. The trouble comes from a KWBOARD_FAULT entry
// in the run's environment, from an obstacle put on disk beforehand, or from a different plug-in
// or board. State read before a failing run, such as an account or a results file, is compared
// with the state after it, so the order of steps within a test matters.
class SilentFailure : public KwboardRuns {
  protected:
    // The names in a caller's folder that start with a dot: temporary files.
    std::vector<std::string> hidden_in(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            // Names ending in ".new" count as leftovers too, at any depth below the folder. The
            // folder itself must exist, as the iterator throws otherwise.
            if (name.front() == '.' || name.ends_with(".new")) {
                names.push_back(name);
            }
        }
        return names;
    }
};

TEST_F(SilentFailure, RefusedQueriesAreListedAtTheEndOfTheCall) {
    // The query carries a raw escape character, which must reach the sysop's listing as "?", so
    // that a terminal showing it does not act on "[2J".
    KwboardEnd run =
        kwboard(with_option(call_arguments("alice", ""), "--plugin", KWBOARD_GREEDY_PLUGIN),
                {"GREEDY_TAKES=", "GREEDY_QUERY=Name=='x'\x1b[2J OR 1"});
    EXPECT_TRUE(contains(run.errors, "refused")) << run.all();
    EXPECT_TRUE(contains(run.errors, "Name=='x'?[2J OR 1")) << run.all();
    EXPECT_FALSE(contains(run.errors, "\x1b")) << run.all();
}

TEST_F(SilentFailure, AnActivityLogThatCannotBeWrittenIsNamedAtTheStart) {
    struct Case {
        const char* what;
        std::string log_file;
        std::vector<std::string> environment;
    };
    const Case cases[] = {
        {"a folder", paths.activity_log.string(), {}},
        {"/dev/full", "/dev/full", {}},
        {"a full disk", paths.activity_log.string(), {"KWBOARD_FAULT=activity-log:ENOSPC"}},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left: the folder made for the first case would otherwise
        // make the third fail without its injected ENOSPC.
        std::filesystem::remove_all(paths.activity_log);
        if (c.environment.empty() && c.log_file == paths.activity_log.string()) {
            std::filesystem::create_directory(paths.activity_log);
        }
        // The temporary stream closes at the end of this statement, so the settings are on disk
        // before kwboard starts.
        std::ofstream(paths.settings, std::ios::binary | std::ios::trunc)
            << "[File Keyword Quarrix]\r\nCD Drives=D\r\nLog File=" << c.log_file << "\r\n";
        KwboardEnd run = call("alice", "quit\n", {}, c.environment);
        SCOPED_TRACE(std::string(c.what) + "\n" + run.all());
        EXPECT_TRUE(contains(run.errors, "activity log"));
        EXPECT_TRUE(contains(run.errors, "cannot be written"));
    }
}

// The plug-in ends the listing of a board without conferences as it ends any
// other, so the caller is not left waiting, is told why nothing is searched,
// and the call ends as usual.
TEST_F(SilentFailure, ABoardWithoutConferencesEndsTheCallAsAnyOther) {
    BoardPaths empty(folder.path() / "empty");
    create_board(empty, BoardPlan{});
    {
        // The inner block closes this site before kwboard opens the same board.
        BoardSite site(empty.root, Clock());
        CallerRow c;
        c.login = "dora";
        c.first_name = "DORA";
        c.second_name = "DIGGER";
        board::add_caller(empty, site.callers(), c);
    }
    KwboardEnd run = kwboard(with_option(call_arguments("dora", "search modem\nquit\n"), "--board",
                                         empty.root.string()));
    EXPECT_TRUE(run.succeeded()) << run.all();
    EXPECT_TRUE(contains(run.output, "The board has no conferences yet")) << run.all();
    EXPECT_FALSE(contains(run.errors, "went quiet")) << run.all();
    // The same board that lets a call succeed must fail the check, which names the missing
    // conferences.
    KwboardEnd check = kwboard({"check", "--board", empty.root.string()});
    EXPECT_FALSE(check.succeeded()) << check.all();
    EXPECT_TRUE(contains(check.output, "the board: it has no conferences")) << check.all();
}

TEST_F(SilentFailure, ACopyWithoutSpaceLeavesTheFileTaggedAndUncharged) {
    FileRow f = file_where(std::string(open_library) + " AND Price = 0", "Size");
    Account before = account_of("sysop");
    save_tags("sysop", 0, {{f.id, KW_TAG_TAGGED}});
    // First the tagged run, then a plain download of the same file: both copies run out of space,
    // and the one account read beforehand serves to compare after both.
    KwboardEnd tagged = call("sysop", "", {"--tagged"}, {"KWBOARD_FAULT=copy:ENOSPC"});
    EXPECT_EQ(tags_of("sysop"), (std::vector<offline::TagPair>{{f.id, KW_TAG_TAGGED}}))
        << tagged.all();
    EXPECT_TRUE(contains(tagged.output, "space")) << tagged.all();

    KwboardEnd single = call("sysop", fetch_script(f), {}, {"KWBOARD_FAULT=copy:ENOSPC"});
    EXPECT_TRUE(contains(single.output, "space")) << single.all();
    // A full disk must not be reported as a missing file.
    EXPECT_FALSE(contains(single.output, "no longer exists")) << single.all();

    EXPECT_EQ(account_of("sysop"), before);
    EXPECT_EQ(copies_recorded("sysop"), 0);
    EXPECT_TRUE(files_in_downloads("sysop").empty());
    EXPECT_TRUE(hidden_in(caller_folder("sysop")).empty());
}

TEST_F(SilentFailure, AResultsFileThatCannotBeWrittenLeavesNoHalfFile) {
    // This call has to succeed, as it leaves the results file that the failing search must keep
    // byte for byte.
    ASSERT_TRUE(call("alice", "search modem\nquit\n").succeeded());
    std::string before = ReadWhole(caller_folder("alice") / "KEYWORD.KQR");
    KwboardEnd run = call("alice", "search zip\nquit\n", {}, {"KWBOARD_FAULT=results:EIO"});
    EXPECT_TRUE(contains(run.output, "The results file could not be written")) << run.all();
    EXPECT_EQ(ReadWhole(caller_folder("alice") / "KEYWORD.KQR"), before);
    EXPECT_TRUE(hidden_in(caller_folder("alice")).empty());
}

TEST_F(SilentFailure, OneCallersFailureEndsOnlyThatLine) {
    FileRow f = file_where(std::string(open_library) + " AND Price = 0", "Size");
    // A plain file now stands where bob's folder was, so nothing can be created beneath that path.
    std::filesystem::remove_all(caller_folder("bob"));
    std::ofstream(caller_folder("bob")) << "not a folder";
    KwboardEnd run = kwboard(call_arguments(
        "bob", "search modem\nquit\n", {"--caller", "sysop", "--script", script(fetch_script(f))}));
    // One failed line makes the whole run fail, though sysop's line, second in the same process,
    // still completes its one copy.
    EXPECT_FALSE(run.succeeded()) << run.all();
    EXPECT_TRUE(contains(run.output, "=== bob ===")) << run.all();
    EXPECT_TRUE(contains(run.output, "=== sysop ===")) << run.all();
    EXPECT_TRUE(contains(run.errors, "bob")) << run.all();
    EXPECT_EQ(copies_recorded("sysop"), 1) << run.all();
    EXPECT_EQ(ReadWhole(caller_folder("bob")), "not a folder");
}

} // namespace
} // namespace board
