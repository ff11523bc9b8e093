// The board's books through kwboard as built: one session per caller across
// every process, and every charge with its file, also when kwboard is killed
// between two steps of a download or of a tagged run.

#include "kwboard_runs.hpp"

#include <csignal>

namespace board {
namespace {

class Books : public KwboardRuns {
  protected:
    // The price of the two files that alice's credit of 500 pays for.
    static constexpr int64_t price = 200;

    // Counts runs, not occurrences: a run that shows the text twice adds one. Output and errors
    // are joined first, so it does not matter on which of the two the text appeared.
    static int count_of(const std::vector<KwboardEnd>& runs, const char* seen) {
        int n = 0;
        for (const KwboardEnd& run : runs) {
            n += contains(run.output + run.errors, seen) ? 1 : 0;
        }
        return n;
    }
};

// A credit of 500 pays for two copies at 200 and not for a third. How many processes get through
// depends on timing, so no number of copies is fixed: the credit left must equal 500 less 200 for
// each copy recorded, and must not fall below zero.
TEST_F(Books, EightProcessesForOneCallerChargeOnlyWhatTheCallerHas) {
    FileRow f = file_where(std::string(open_library) + " AND Price = 200 AND Free = 0", "Size");
    Account before = account_of("alice");
    ASSERT_EQ(before.credit, 500);
    std::vector<std::unique_ptr<KwboardProcess>> processes;
    for (int i = 0; i < 8; ++i) {
        processes.push_back(start(call_arguments("alice", fetch_script(f))));
    }
    std::vector<KwboardEnd> runs;
    // Waiting begins only once all eight are started. Waiting in the loop above would run them one
    // after another, and none would find the caller's line taken.
    for (auto& p : processes) {
        runs.push_back(p->wait());
    }
    std::string all;
    for (const KwboardEnd& run : runs) {
        all += run.all();
    }
    int64_t copies = copies_recorded("alice");
    Account after = account_of("alice");
    EXPECT_GE(after.credit, 0) << all;
    EXPECT_EQ(after.credit, before.credit - price * copies) << all;
    EXPECT_GE(count_of(runs, "is already on line"), 1) << all;
    EXPECT_EQ(count_of(runs, "Could not copy"), 0) << all;
    // The three outcomes must account for the eight runs: refused because the caller is on line,
    // file sent, or too little credit. A run that ended in some other way would leave the sum
    // short.
    EXPECT_EQ(count_of(runs, "is already on line") + count_of(runs, "Sent ") +
                  count_of(runs, "enough Credit"),
              8)
        << all;
    expect_books_kept("alice", before);
}

TEST_F(Books, ACallerHasOneLineAtATime) {
    FileRow first = file_where(std::string(open_library) + " AND Price = 0", "Size");
    // Leaves out the first file's id; otherwise both queries would give the same row and the
    // caller would have one file tagged instead of two.
    FileRow second = file_where(
        std::string(open_library) + " AND Price = 0 AND ID <> " + std::to_string(first.id), "Size");
    std::vector<offline::TagPair> tags = {{first.id, KW_TAG_TAGGED}, {second.id, KW_TAG_TAGGED}};

    // Two lines of one run.
    add_caller("twice");
    save_tags("twice", 0, tags);
    Account before = account_of("twice");
    std::vector<std::string> arguments = call_arguments("twice", "", {"--tagged"});
    // Names the same login once more in the same command, with an empty script, so that one
    // process has two lines for one caller.
    arguments.insert(arguments.end(), {"--caller", "twice", "--script", script("")});
    KwboardEnd one_run = kwboard(arguments);
    EXPECT_TRUE(contains(one_run.output, "is already on line")) << one_run.all();
    EXPECT_EQ(copies_recorded("twice"), 2) << one_run.all();
    expect_books_kept("twice", before);

    // Two processes at once.
    add_caller("racer");
    save_tags("racer", 0, tags);
    before = account_of("racer");
    auto a = start(call_arguments("racer", "", {"--tagged"}));
    auto b = start(call_arguments("racer", "", {"--tagged"}));
    std::vector<KwboardEnd> runs = {a->wait(), b->wait()};
    // Two tagged files make two copies, whether the processes overlap or one ends before the other
    // begins. Four would mean that both had fetched the whole list.
    EXPECT_EQ(copies_recorded("racer"), 2) << runs[0].all() << runs[1].all();
    expect_books_kept("racer", before);
}

// The steps of a download at which the board can be stopped, in order, and
// whether the download is charged and in the caller's folder after the next
// start of the board.
struct Window {
    // Handed to kwboard in KWBOARD_FAULT to choose where it is killed.
    const char* step;
    bool delivered;
};
// The charge is the turning point: a download stopped before it is undone, and one stopped after
// it is finished.
constexpr Window download_windows[] = {
    {"download-pending", false},
    {"download-copied", false},
    {"download-charged", true},
    {"download-named", true},
};

TEST_F(Books, ADownloadKilledAtAnyStepIsFinishedOrUndoneAtTheNextStart) {
    FileRow f = file_where(std::string(open_library) + " AND Price = 200 AND Free = 0", "Size");
    int n = 0;
    for (const Window& w : download_windows) {
        // A new caller for each step, killed1 to killed4, keeps the copies, files and credit of
        // one step out of the checks of the next.
        std::string login = "killed" + std::to_string(++n);
        add_caller(login, Account{});
        Account before = account_of(login);
        KwboardEnd killed =
            call(login, fetch_script(f), {}, {std::string("KWBOARD_FAULT=") + w.step});
        SCOPED_TRACE(std::string(w.step) + "\n" + killed.all());
        // SIGKILL lets the process tidy nothing up, so the next start finds just what had been
        // written. Without this check a fault that did not fire would pass as an ordinary download
        // in the steps that expect delivery.
        ASSERT_TRUE(killed.end.signalled && killed.end.signal == SIGKILL);

        // This session does nothing but quit, so whatever changed since the kill comes from
        // settling the books.
        KwboardEnd next = call(login, "quit\n");
        ASSERT_TRUE(next.succeeded()) << next.all();
        EXPECT_EQ(copies_recorded(login), w.delivered ? 1 : 0);
        EXPECT_EQ(files_in_downloads(login), w.delivered
                                                 ? std::vector<std::string>{*dos_base_name(f.name)}
                                                 : std::vector<std::string>{});
        expect_books_kept(login, before);
    }
}

TEST_F(Books, AFileChargedInAKilledTaggedRunIsNeverChargedAgain) {
    FileRow f = file_where(std::string(open_library) + " AND Price = 200 AND Free = 0", "Size");
    int n = 0;
    for (const char* step : {"download-charged", "download-named", "tag-write-back"}) {
        std::string login = "tagkilled" + std::to_string(++n);
        Account account;
        // Enough for five copies at 200, so a second charge would go through if the board tried
        // one. The lack of credit cannot hide the mistake.
        account.credit = 1000;
        add_caller(login, account);
        save_tags(login, 0, {{f.id, KW_TAG_TAGGED}});
        Account before = account_of(login);
        KwboardEnd killed = call(login, "", {"--tagged"}, {std::string("KWBOARD_FAULT=") + step});
        SCOPED_TRACE(std::string(step) + "\n" + killed.all());
        ASSERT_TRUE(killed.end.signalled && killed.end.signal == SIGKILL);

        // Asks for the tagged files again after the kill. The end must be the same for the three
        // steps: the tag marked as downloaded, one copy recorded and 200 gone from the credit.
        KwboardEnd again = call(login, "", {"--tagged"});
        ASSERT_TRUE(again.succeeded()) << again.all();
        EXPECT_EQ(tags_of(login), (std::vector<offline::TagPair>{{f.id, KW_TAG_DOWNLOADED}}));
        EXPECT_EQ(copies_recorded(login), 1);
        EXPECT_EQ(account_of(login).credit, before.credit - price);
        expect_books_kept(login, before);
    }
}

TEST_F(Books, ATaggedRunWritesItsTagFileOnceWithTheStatusesSafeMeanwhile) {
    FileRow sent = file_where(std::string(open_library) + " AND Price = 0", "Size");
    FileRow closed = file_where("LibID = 13");
    add_caller("batched", Account{}, {"MEMBER"});
    // Three tags with three different ends: a free file that is sent, an id that no file has, and
    // a file in a library closed to this caller.
    std::vector<offline::TagPair> tags = {
        {sent.id, KW_TAG_TAGGED}, {99999, KW_TAG_TAGGED}, {closed.id, KW_TAG_TAGGED}};
    save_tags("batched", 0, tags);
    std::string before = ReadWhole(tag_file("batched"));
    Account account = account_of("batched");

    // Stops the run when its statuses are decided but the tag file is not yet written.
    KwboardEnd killed = call("batched", "", {"--tagged"}, {"KWBOARD_FAULT=tag-write-back"});
    ASSERT_TRUE(killed.end.signalled && killed.end.signal == SIGKILL) << killed.all();
    // No status was written on its own.
    EXPECT_EQ(ReadWhole(tag_file("batched")), before);

    // The next start of the board writes back what the journal kept.
    KwboardEnd next = call("batched", "quit\n");
    ASSERT_TRUE(next.succeeded()) << next.all();
    std::vector<offline::TagPair> expected = {{sent.id, KW_TAG_DOWNLOADED},
                                              {99999, KW_TAG_NO_SUCH_FILE},
                                              {closed.id, KW_TAG_NO_SECURITY}};
    EXPECT_EQ(tags_of("batched"), expected) << next.all();
    // Settling writes the statuses back without fetching again, so the file sent before the kill
    // still counts once.
    EXPECT_EQ(copies_recorded("batched"), 1);
    expect_books_kept("batched", account);
}

} // namespace
} // namespace board
