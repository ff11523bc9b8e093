// The tagged-file download run through the real library: the host relays the
// caller's tag file pair by pair and the plug-in answers each with a status.
#include "board_session_test.hpp"

namespace {

using testhost::Command;
using testhost::Mark;
using testhost::Session;
using testhost::TestHost;
using testhost::TraceSince;

// One relayed entry. Of the values used here, 0 and 3 lead to a lookup of the file, while 1 gets
// status 1 back with no query and no download.
struct Pair {
    int32_t id;
    int16_t status;
};

// Relay needs a session that Start has brought to its first rq34, the request for a pair. Change
// the account and board before Start or Statuses, because both create the session.
class TaggedRun : public BoardSessionTest {
  protected:
    // Adds to the base board one library with its own flag, and two files whose chain of records
    // breaks at different points.
    void SetUp() override {
        BoardSessionTest::SetUp();
        board.libs.push_back({12, 1, "Members Only", "C:\\VIP", "VIP"});
        board.files.push_back({120, 12, "SECRET.ZIP", "Secret", "", 10});
        // Library 77 is missing, so the chain breaks at the first step after the file itself.
        board.files.push_back({121, 77, "LOSTLIB.ZIP", "Lost library", "", 10});
        // Here the library exists but its conference 99 does not, so file 122 breaks one step
        // later than file 121.
        board.libs.push_back({78, 99, "Lost conference", "C:\\LOST", ""});
        board.files.push_back({122, 78, "LOSTCONF.ZIP", "Lost conference", "", 10});
        session.caller().parameter = "-t";
    }

    // Starts the run, loads the settings and asks for the first file.
    Lines Start() {
        session.Create();
        // Taken after Create, so the returned trace holds only what the run itself does.
        size_t mark = Mark();
        session.Run();
        EXPECT_EQ(session.Record().State, keyword::psIdle);
        EXPECT_EQ(session.Send(Command(KW_CMD_LOAD_DOWNLOAD_SETTINGS)), 1);
        session.Run();
        EXPECT_EQ(session.Record().State, keyword::psIdle);
        EXPECT_EQ(session.Record().Waiting, 1);
        EXPECT_EQ(session.Send(Command(KW_CMD_NEXT_TAGGED)), 1);
        session.Run();
        return TraceSince(mark);
    }
    // Returns only the lines this pair caused. For a pair that is looked up and accepted, these
    // are the queries, the rq40 status, the download and the next rq34.
    Lines Relay(Pair pair) {
        size_t mark = Mark();
        session.Send(Command(KW_CMD_TAGGED_FILE).Id(pair.id).Value(pair.status));
        session.Run();
        return TraceSince(mark);
    }
    // The status lines of a whole run over the pairs.
    Lines Statuses(std::initializer_list<Pair> pairs) {
        // The trace of the start is dropped, as only the answers to the pairs count here.
        Start();
        Lines statuses;
        for (Pair pair : pairs) {
            for (const std::string& line : Relay(pair)) {
                // A match at position 0 is a prefix test, so queries, term checks, downloads and
                // rq34 lines are left out.
                if (line.rfind("rq40", 0) == 0) {
                    statuses.push_back(line);
                }
            }
        }
        return statuses;
    }
};

TEST_F(TaggedRun, ARunStartsReadsTheSettingsAndAsksForFiles) {
    // With no limit in the first allowance, the second one decides, which is why 700 is expected
    // in the record below.
    session.caller().allowance1 = KW_NO_LIMIT;
    session.caller().allowance2 = 700;
    EXPECT_EQ(Start(),
              (Lines{"rq29 text1=HOST TEXT Test Board", "q Settings DLFlag -", "rq39", "rq34"}));
    EXPECT_EQ(TestHost::Get().ServiceOrdinals(),
              (std::vector<int>{280, 234, 142, 125, 129, 130, 126, 281, 239, 240}));
    EXPECT_EQ(session.Record().CachedByteAllowance, 700);

    // The settings answer: its request lies within the delivery's bracket.
    std::vector<int> last;
    for (const testhost::Event& e : TestHost::Get().events) {
        last.push_back(e.ordinal);
    }
    // The order matters: one 305 must fall between 239 and 240, and the other after 240.
    EXPECT_EQ(std::vector<int>(last.end() - 5, last.end()),
              (std::vector<int>{255, 239, 305, 240, 305}));
}

TEST_F(TaggedRun, EachFileIsCheckedAgainstAccessAndAccount) {
    session.caller().terms.insert("CDROM");
    Start();
    EXPECT_EQ(Relay({100, 0}),
              (Lines{"q File ID,LibID,DLCount,FileDate,ULDate,Size,Free,Price,Name,Title,"
                     "Description ID==100",
                     "q Library ID,ConfID,Description,Path,DLFlag ID==10", "q Conference - ID==1",
                     "rq40 status=1 id=100", "dl 100", "rq34"}));
    EXPECT_EQ(Relay({100, 1}), (Lines{"rq40 status=1 id=100", "rq34"})); // fetched already
    // A negative ID is passed over: no query, no status and no count as a failure, just the
    // request for the next pair.
    EXPECT_EQ(Relay({-1, 0}), (Lines{"rq34"}));
    // Status 3 does not count as fetched, so the file is looked up, and an unknown ID gives status
    // 7.
    EXPECT_EQ(Relay({999, 3}),
              (Lines{"q File ID,LibID,DLCount,FileDate,ULDate,Size,Free,Price,Name,Title,"
                     "Description ID==999",
                     "rq40 status=7 id=999", "rq34"}));
    Lines closedLibrary = Relay({120, 0});
    EXPECT_EQ(closedLibrary.back(), "rq34");
    // The refusal follows the term check directly and no download comes after it, so the status is
    // second from the end.
    EXPECT_EQ(closedLibrary[closedLibrary.size() - 3], "t VIP");
    EXPECT_EQ(closedLibrary[closedLibrary.size() - 2], "rq40 status=2 id=120");
    Lines closedConference = Relay({300, 0});
    EXPECT_EQ(closedConference[closedConference.size() - 3], "t SYSOP");
    EXPECT_EQ(closedConference[closedConference.size() - 2], "rq40 status=2 id=300");
    // A tagged file on a CD-ROM drive is fetched: the drive rule is the search's.
    Lines onCdRom = Relay({400, 0});
    // An accepted file has its download line between the status and rq34, which moves the status
    // to third from the end.
    EXPECT_EQ(onCdRom[onCdRom.size() - 3], "rq40 status=1 id=400");
    // Files 999, 120 and 300 count. The skipped ID -1 and the file already fetched do not.
    EXPECT_EQ(session.Record().NotDownloaded, 3);
    size_t mark = Mark();
    EXPECT_EQ(session.Send(Command(KW_CMD_TAGGED_DONE)), 0);
    EXPECT_EQ(TraceSince(mark),
              Lines{"rq37 3 files were not downloaded.\nPlease run the Offline Vantrel to find out "
                    "why."});
}

// One way to make file 100 unaffordable. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits or underscores.
struct Refusal {
    const char* name;
    void (*account)(testhost::Caller&);
    const char* status;
    friend void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }
};

class TaggedRefusal : public TaggedRun, public testing::WithParamInterface<Refusal> {};

// The limits sit just below what file 100 needs: 1999 bytes allowed against its 2000, and a credit
// of 4 against its price of 5. Each case must give its own status and start no download.
TEST_P(TaggedRefusal, ARefusedDownloadGivesItsStatus) {
    GetParam().account(session.caller());
    EXPECT_EQ(Statuses({{100, 0}}), Lines{GetParam().status});
    EXPECT_EQ(TestHost::Get().Of(testhost::Event::Kind::Download).size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Account, TaggedRefusal,
    testing::Values(
        Refusal{"FilesRatio", [](testhost::Caller& c) { c.filesRatio = 3; },
                "rq40 status=3 id=100"},
        Refusal{"BytesRatio",
                [](testhost::Caller& c) {
                    // At this ratio, the 100 bytes uploaded cannot cover the 2000 of file 100.
                    c.bytesRatio = 1;
                    c.bytesUploaded = 100;
                },
                "rq40 status=4 id=100"},
        Refusal{"Bytes", [](testhost::Caller& c) { c.allowance1 = 1999; }, "rq40 status=5 id=100"},
        Refusal{"Credit", [](testhost::Caller& c) { c.credit = 4; }, "rq40 status=6 id=100"}),
    [](const auto& info) { return std::string(info.param.name); });

// File 100 takes 2000 of the 2500 bytes, so 101 no longer fits in the remaining 500. The free file
// 104 still passes and leaves the byte totals alone, but it counts as a download and lowers the
// credit.
TEST_F(TaggedRun, TheRunningTotalsCarryFromFileToFile) {
    session.caller().allowance1 = 2500;
    session.caller().credit = 100;
    board.files[4].price = 10; // the free file 104 still costs its price
    EXPECT_EQ(Statuses({{100, 0}, {101, 0}, {104, 0}}),
              (Lines{"rq40 status=1 id=100", "rq40 status=5 id=101", "rq40 status=1 id=104"}));
    auto& record = session.Record();
    EXPECT_EQ(record.CachedDownloads, 2);
    EXPECT_EQ(record.CachedDlBytes, 2000);
    EXPECT_EQ(record.CachedByteAllowance, 500);
    EXPECT_EQ(record.CachedCredit, 100 - 5 - 10);
}

// File 100 leaves 700 of the 2700 bytes and the first 102 uses them up exactly, so the same file
// is refused the second time. The credit keeps its marker although file 100 has a price.
TEST_F(TaggedRun, NoLimitMarkersAreNeverReducedAndTheThirdAllowanceDecides) {
    session.caller().allowance3 = 2700;
    EXPECT_EQ(Statuses({{100, 0}, {102, 0}, {102, 0}}),
              (Lines{"rq40 status=1 id=100", "rq40 status=1 id=102", "rq40 status=5 id=102"}));
    EXPECT_EQ(session.Record().CachedCredit, KW_NO_LIMIT);
    EXPECT_EQ(session.Record().CachedByteAllowance, 0);
}

// Negative sizes and prices push the totals the other way. File 101 with size -100 would lift the
// allowance from INT32_MAX - 50 past the maximum, so it stops there before file 100 takes its
// 2000. The order of the two files is therefore part of the test.
TEST_F(TaggedRun, RunningTotalsSaturateInsteadOfWrapping) {
    session.caller().bytesDownloaded = INT32_MAX - 100;
    session.caller().credit = INT32_MAX - 1;
    session.caller().allowance1 = INT32_MAX - 50;
    board.files[0].price = -10;
    board.files[1].size = -100;
    EXPECT_EQ(Statuses({{101, 0}, {100, 0}}),
              (Lines{"rq40 status=1 id=101", "rq40 status=1 id=100"}));
    auto& record = session.Record();
    EXPECT_EQ(record.CachedDlBytes, INT32_MAX);
    EXPECT_EQ(record.CachedCredit, INT32_MAX);
    EXPECT_EQ(record.CachedByteAllowance, INT32_MAX - 2000); // stopped at the limit on the way up
    record.CachedDlBytes = INT32_MIN + 10;
    // Index 3 is the status, behind the file, library and conference queries.
    EXPECT_EQ(Relay({101, 0})[3], "rq40 status=1 id=101");
    EXPECT_EQ(record.CachedDlBytes, INT32_MIN + 1); // never the no-limit marker
}

// A break at either step gives the same status 7 as an unknown file, and both count as not
// downloaded.
TEST_F(TaggedRun, AFileWhoseLibraryOrConferenceIsGoneIsNotThere) {
    EXPECT_EQ(Statuses({{121, 0}, {122, 0}}),
              (Lines{"rq40 status=7 id=121", "rq40 status=7 id=122"}));
    EXPECT_EQ(session.Record().NotDownloaded, 2);
}

TEST_F(TaggedRun, AMissingSettingsAnswerLeavesTheBoardDefaultEmpty) {
    board.dlFlag.reset();
    // The trace is the same as with an answer, so a missing settings row does not hold up the run.
    EXPECT_EQ(Start(),
              (Lines{"rq29 text1=HOST TEXT Test Board", "q Settings DLFlag -", "rq39", "rq34"}));
    EXPECT_EQ(session.Record().BoardDLFlag, "");
}

TEST_F(TaggedRun, DoneReportsTheFilesNotDownloadedOrEnds) {
    struct Case {
        int32_t notDownloaded;
        Lines trace;
        int16_t result;
    };
    const Case cases[] = {
        {0, {"rq1"}, 2},
        {1,
         {"rq37 1 file was not downloaded.\nPlease run the Offline Vantrel to find out why."},
         0},
        {3,
         {"rq37 3 files were not downloaded.\nPlease run the Offline Vantrel to find out why."},
         0},
    };
    // One session serves all cases. The counter is set by hand before each command, and the
    // command is still answered after the first case has returned 2.
    Start();
    for (const Case& c : cases) {
        session.Record().NotDownloaded = c.notDownloaded;
        size_t mark = Mark();
        EXPECT_EQ(session.Send(Command(KW_CMD_TAGGED_DONE)), c.result);
        EXPECT_EQ(TraceSince(mark), c.trace);
    }
}

} // namespace
