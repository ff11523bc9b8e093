// The search side of the plug-in, driven through the real library the way a
// board drives it.
#include "board_session_test.hpp"

#include <cstdint>

namespace {

using testhost::Command;
using testhost::Mark;
using testhost::Session;
using testhost::TestHost;
using testhost::TraceSince;

// Creates the instance but does not run it, so a test can still change the caller or the board
// before the first step. Most tests then go through Select, which runs the instance, and Search,
// which returns what the host saw.
class SearchSession : public BoardSessionTest {
  protected:
    void SetUp() override {
        BoardSessionTest::SetUp();
        // The sample board keeps library 40 under e:\files, so "DE" puts that library on a CD
        // drive, while the C: libraries stay ordinary. The CD tests rest on this. The log path is
        // the one LogLines reads back.
        WriteWhole(folder.path() / "Velmora.ini",
                   "[File Keyword Quarrix]\nCD Drives=DE\nLog File=" + LogPath() + "\n");
        session.Create();
    }

    std::string LogPath() const { return (folder.path() / "activity.log").string(); }
    // Only text that ends in CR LF counts as a line: a lone CR or LF stays inside its line, and an
    // unterminated tail is dropped. A log without a complete line gives an empty list, so front()
    // and back() need one to have been written.
    Lines LogLines() const {
        Lines lines;
        std::string log = ReadWhole(LogPath()), line;
        for (size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
            lines.push_back(log.substr(at, end - at));
        }
        return lines;
    }
    // Starts the instance plainly, then selects conferences.
    void Select(std::initializer_list<int32_t> confs) {
        // Finishes the start, or whatever an earlier round left to do, so that Select can be
        // called again and again on one instance.
        session.Run();
        // The ID field carries the number of entries to come: Select({1, 4, 1}) announces 3, and
        // Select({}) announces 0 and leaves an empty selection.
        session.Send(Command(KW_CMD_BEGIN_SELECTION).Id(static_cast<int32_t>(confs.size())));
        for (int32_t id : confs) {
            session.Send(Command(KW_CMD_ADD_SELECTION).Id(id));
        }
    }
    Lines Search(const Command& start) {
        // The mark must be set before the command is sent: rq2 and the query for the conference
        // list are already made inside Send, before the first Process.
        size_t mark = Mark();
        EXPECT_EQ(session.Send(start), 1);
        session.Run();
        return TraceSince(mark);
    }
};

// Only the instance's first step after a restart reports the mode. "-n" counts as "-N", while a
// blank before "-T" or a letter after it gives the same report as no parameter.
TEST_F(SearchSession, TheStartParameterDecidesHowTheInstanceReports) {
    struct Case {
        const char* parameter;
        const char* request;
    };
    for (Case c : {Case{"", "rq23"}, Case{"-N", "rq24"}, Case{"-n", "rq24"}, Case{" -T", "rq23"},
                   Case{"-TX", "rq23"}, Case{"anything", "rq23"}}) {
        session.caller().parameter = c.parameter;
        // Puts the instance back in its start state, so that the next Process reports under the
        // new parameter. The mark comes after this, which shows that the report is made by the
        // step and not by the command.
        session.Send(Command(KW_CMD_RESTART));
        size_t mark = Mark();
        EXPECT_EQ(session.Process(), 1) << c.parameter;
        EXPECT_EQ(TraceSince(mark), Lines{c.request}) << c.parameter;
        EXPECT_EQ(session.Record().State, keyword::psListConfs);
        EXPECT_EQ(session.Process(), 0); // waits for a command
        EXPECT_EQ(TraceSince(mark).size(), 1u);
    }
}

TEST_F(SearchSession, PrepareSearchListsTheConferencesOpenToTheCaller) {
    session.Run();
    size_t mark = Mark();
    EXPECT_EQ(session.Send(Command(KW_CMD_PREPARE_SEARCH)), 1);
    session.Run();
    // Conference 1 has no access expression, so no term is asked. Conference 2 has no libraries
    // and its record is never fetched. Conference 3 is fetched, but the caller lacks SYSOP, so no
    // rq12 follows. For conference 4 both terms are asked, upper-cased, although MODEM is already
    // met.
    EXPECT_EQ(TraceSince(mark), (Lines{
                                    "rq15 text1=HOST TEXT days=3 Test Board",
                                    "q Settings DLFlag -",
                                    "q Conference ID -",
                                    "q Library ID ConfID==1",
                                    "q Conference - ID==1",
                                    "rq12 id=1 Main Conference",
                                    "q Library ID ConfID==2",
                                    "q Library ID ConfID==3",
                                    "q Conference - ID==3",
                                    "t SYSOP",
                                    "q Library ID ConfID==4",
                                    "q Conference - ID==4",
                                    "t MODEM",
                                    "t GUEST",
                                    "rq12 id=4 CD-ROM Archive",
                                    "rq14",
                                }));
    EXPECT_EQ(session.Record().Libs.count, 1); // the count of the last conference examined
}

// A board with no conferences answers the list with no data or with none:
// either way the host hears the end of the list and is not left waiting.
TEST_F(SearchSession, AListingOfNoConferencesEndsWithTheEndOfTheList) {
    board.confs.clear();
    session.Run();
    for (bool noData : {true, false}) {
        session.Send(Command(KW_CMD_PREPARE_SEARCH));
        // The first step and its answer cover the board's flag; the second step brings the
        // instance to the query for the conference list, which is the one this test answers in two
        // ways.
        session.Process();
        session.AnswerPending(); // the board's flag
        session.Process();
        ASSERT_EQ(session.Record().State, keyword::psListConfs);
        size_t mark = Mark();
        if (noData) {
            // The query is taken from the host first, so that the delivery without data is its one
            // answer. The other branch lets the board answer with a list whose count is zero.
            ASSERT_TRUE(TestHost::Get().TakeQuery(session.handle()));
            session.Deliver(std::nullopt);
        } else {
            ASSERT_TRUE(session.AnswerPending());
        }
        session.Run();
        EXPECT_EQ(TraceSince(mark), Lines{"rq14"}) << noData;
        EXPECT_EQ(session.Record().State, keyword::psListDone);
        EXPECT_EQ(session.Process(), 0); // waits for a command, as after a listing
    }
}

// The minutes since the last call are divided by a day and rounded down, with 1 as the least
// result. 3 * 1440 + 300 = 4620 minutes give 3, 2 * 1440 - 1 = 2879 give 1, and 120 minutes or a
// last call 500 minutes ahead of now also give 1.
TEST_F(SearchSession, DaysSinceTheLastCallAreWholeDaysAndAtLeastOne) {
    struct Case {
        int32_t ago;
        int32_t days;
    };
    for (Case c : {Case{3 * testboard::kDay + 300, 3}, Case{120, 1}, Case{-500, 1},
                   Case{testboard::kDay, 1}, Case{2 * testboard::kDay - 1, 1}}) {
        session.caller().lastCall = TestHost::Get().now - c.ago;
        size_t mark = Mark();
        session.Send(Command(KW_CMD_PREPARE_SEARCH));
        // The first event is made inside Send, so the cases need no Run between them, and whatever
        // the previous listing still waits for does not matter.
        EXPECT_EQ(TraceSince(mark)[0],
                  "rq15 text1=HOST TEXT days=" + std::to_string(c.days) + " Test Board");
    }
}

TEST_F(SearchSession, ATextSearchReportsMatchesByNameTitleAndDescriptionWithHeadingsOnce) {
    // Conference 1 is selected twice but searched once, because the walk follows the board's own
    // list of conferences and looks each one up in the selection.
    Select({1, 4, 1});
    Lines trace = Search(Command(KW_CMD_START_SEARCH).Value(0).Text("zip"));
    // File 100 matches by base name, 101 by title, 102 by description and 104 by base name; 103
    // has "ZIPS" only in its directory and is passed over. The rq4 and rq5 headings wait for the
    // first match: Games repeats rq5 but not rq4, as its conference was already named. Library 40
    // gets no rq9, since type 0 does not take in CD drives.
    EXPECT_EQ(trace, (Lines{
                         "rq2",
                         "q Conference ID -",
                         "q Conference - ID==1",
                         "rq8 Main Conference",
                         "q Library ID ConfID==1",
                         "q Library ID,ConfID,Description,Path,DLFlag ID==10",
                         "rq9 Utilities",
                         "q File ID LibID==10",
                         "q File ID,LibID,DLCount,FileDate,ULDate,Size,Free,Price,Name,Title,"
                         "Description ID==100",
                         "rq4 Main Conference",
                         "rq5 Utilities",
                         "rq6 id=100 ul=D14600 fd=D14590 size=2000 name=UNZIP.EXE price=5 free=0 "
                         "Unpacker",
                         "q File ID,LibID,DLCount,FileDate,ULDate,Size,Free,Price,Name,Title,"
                         "Description ID==101",
                         "rq6 id=101 ul=D14599 fd=D14589 size=1500 name=TOOLS.TXT price=0 free=0 "
                         "Zip tools",
                         "q File ID,LibID,DLCount,FileDate,ULDate,Size,Free,Price,Name,Title,"
                         "Description ID==102",
                         "rq6 id=102 ul=D14594 fd=D0 size=700 name=README.TXT price=0 free=0 "
                         "Read me",
                         "q Library ID,ConfID,Description,Path,DLFlag ID==11",
                         "rq9 Games",
                         "q File ID LibID==11",
                         "q File ID,LibID,DLCount,FileDate,ULDate,Size,Free,Price,Name,Title,"
                         "Description ID==103",
                         "q File ID,LibID,DLCount,FileDate,ULDate,Size,Free,Price,Name,Title,"
                         "Description ID==104",
                         "rq5 Games",
                         "rq6 id=104 ul=D14570 fd=D0 size=300000 name=PKZIP204.EXE price=0 "
                         "free=1 Compressor",
                         "q Conference - ID==4",
                         "t MODEM",
                         "t GUEST",
                         "rq8 CD-ROM Archive",
                         "q Library ID ConfID==4",
                         "q Library ID,ConfID,Description,Path,DLFlag ID==40",
                         "t CDROM",
                         "rq7",
                     }));
    EXPECT_EQ(session.Record().FoundCount, 4);
    EXPECT_EQ(session.Record().SearchText, "ZIP");
    EXPECT_EQ(LogLines(),
              Lines{"L14600 10:00 FIRST LAST completed search for ZIP, found 4 files."});
}

// A closed conference costs its record and its terms but no library list, and a closed library
// costs no file list. Without Games, file 104 is lost, which leaves 100, 101 and 102 as the 3
// found.
TEST_F(SearchSession, ClosedConferencesAndLibrariesAreSkippedWithoutTheirLists) {
    board.libs[1].dlFlag = "VIP"; // Games, on a hard disk
    Select({1, 3});
    Lines trace = Search(Command(KW_CMD_START_SEARCH).Value(2).Text("zip"));
    auto has = [&trace](const std::string& line) {
        return std::find(trace.begin(), trace.end(), line) != trace.end();
    };
    EXPECT_TRUE(has("t VIP"));
    EXPECT_FALSE(has("rq9 Games"));
    EXPECT_FALSE(has("q File ID LibID==11"));
    EXPECT_TRUE(has("t SYSOP"));
    EXPECT_FALSE(has("rq8 Sysop Only"));
    EXPECT_FALSE(has("q Library ID ConfID==3"));
    EXPECT_EQ(session.Record().FoundCount, 3);
}

TEST_F(SearchSession, TheLogLineTakesTheNamesThenTheDateAndTime) {
    // With nothing selected the search ends right after the conference list, so the services left
    // over are those of the log line. 239 and 240 are filtered out because they bracket each
    // delivery.
    Select({});
    size_t mark = TestHost::Get().events.size();
    Search(Command(KW_CMD_START_SEARCH).Text("zip"));
    std::vector<int> services;
    for (size_t i = mark; i < TestHost::Get().events.size(); ++i) {
        const testhost::Event& e = TestHost::Get().events[i];
        if (e.kind == testhost::Event::Kind::Service && e.ordinal != 239 && e.ordinal != 240) {
            services.push_back(e.ordinal);
        }
    }
    EXPECT_EQ(services, (std::vector<int>{154, 156, 0, 61, 65})); // 0: the current date-time
}

// The order of the host calls is fixed here. Nothing is filtered by kind, so the request itself,
// 305, is in the list too and has to come after the readings that its day count is made from.
TEST_F(SearchSession, PrepareSearchReadsTheTimeBeforeTheLastCall) {
    session.Run();
    size_t mark = TestHost::Get().events.size();
    session.Send(Command(KW_CMD_PREPARE_SEARCH));
    std::vector<int> services;
    for (size_t i = mark; i < TestHost::Get().events.size(); ++i) {
        services.push_back(TestHost::Get().events[i].ordinal);
    }
    EXPECT_EQ(services, (std::vector<int>{281, 0, 128, 305, 255}));
}

TEST_F(SearchSession, TheListingCountsLibrariesFromTheCountAlone) {
    session.Run();
    session.Send(Command(KW_CMD_PREPARE_SEARCH));
    // Leaving the loop before AnswerPending keeps the library query unanswered, so the test can
    // deliver a block of its own for it. The bound of four only stops a listing that never gets
    // there.
    for (int i = 0; i < 4; ++i) { // the settings, the conferences, the first library list
        session.Process();
        if (session.Record().State == keyword::psAwaitLibraryCount) {
            break;
        }
        session.AnswerPending();
    }
    ASSERT_EQ(session.Record().State, keyword::psAwaitLibraryCount);
    TestHost::Get().TakeQuery(session.handle());
    // A little-endian count of 5 with no IDs after it. The listing only needs to know whether a
    // conference has libraries, so it must not read past these four bytes, and idBytes stays
    // empty.
    std::vector<uint8_t> countOnly = {5, 0, 0, 0}; // no IDs behind the count
    session.Deliver(countOnly);
    EXPECT_EQ(session.Record().Libs.count, 5);
    EXPECT_TRUE(session.Record().Libs.idBytes.empty());
}

TEST_F(SearchSession, ACdRomLibraryIsSearchedOnlyWithTheCdBitAndNeverForNewFiles) {
    // The caller is given the library's term so that access never closes it, and only the search
    // type decides.
    session.caller().terms.insert("CDROM");
    struct Case {
        int16_t type;
        bool searched;
    };
    // Bit 2 lets CD drives in and bit 4 asks for new files. Type 6 sets both, and the new-files
    // bit wins. Entry is judged by the rq9 line, so it does not matter whether a file matches.
    for (Case c : {Case{2, true}, Case{0, false}, Case{4, false}, Case{6, false}}) {
        Select({4});
        Lines trace = Search(Command(KW_CMD_START_SEARCH).Value(c.type).Number(30).Text("zip"));
        bool enteredLibrary =
            std::find(trace.begin(), trace.end(), "rq9 Shareware CD") != trace.end();
        EXPECT_EQ(enteredLibrary, c.searched) << c.type;
        // The access test is asked even when the drive has closed the library.
        EXPECT_NE(std::find(trace.begin(), trace.end(), "t CDROM"), trace.end()) << c.type;
    }
}

// -1 takes the time of the last call. N days start at the beginning of today minus N - 1 days: 1
// is today's midnight, 7 is six days earlier, and 0 is tomorrow's midnight, which finds nothing.
// The threshold itself is included: file 102 lies exactly six days before today and is found,
// while 103 is one minute older and is not. The text plays no part in the match.
TEST_F(SearchSession, NewFilesSearchesTakeTheirThresholdFromTheLastCallOrTheDays) {
    struct Case {
        int32_t days;
        int32_t newSince;
        Lines found;
        const char* log;
    };
    int32_t lastCall = TestHost::Get().now - 3 * testboard::kDay - 300;
    const Case cases[] = {
        {-1, lastCall, {"rq6 id=100", "rq6 id=101"}, "Searching for New Files since last call."},
        {1,
         testboard::kToday,
         {"rq6 id=100"},
         "Searching for New Files uploaded in last 1 day(s)."},
        {7,
         testboard::kToday - 6 * testboard::kDay,
         {"rq6 id=100", "rq6 id=101", "rq6 id=102"},
         "Searching for New Files uploaded in last 7 day(s)."},
        {0,
         testboard::kToday + testboard::kDay,
         {},
         "Searching for New Files uploaded in last 0 day(s)."},
    };
    Lines expectedLog;
    for (const Case& c : cases) {
        Select({1});
        Lines trace = Search(Command(KW_CMD_START_SEARCH).Value(4).Number(c.days).Text("ignored"));
        EXPECT_EQ(session.Record().NewSince, c.newSince) << c.days;
        Lines found;
        for (const std::string& line : trace) {
            if (line.rfind("rq6 ", 0) == 0) {
                // Cuts the report after its ID. The search for the blank starts at 4, just behind
                // "rq6 ", so "rq6 id=100 ul=..." becomes "rq6 id=100".
                found.push_back(line.substr(0, line.find(' ', 4)));
            }
        }
        EXPECT_EQ(found, c.found) << c.days;
        expectedLog.push_back(std::string("L14600 10:00 FIRST LAST ") + c.log);
    }
    EXPECT_EQ(LogLines(), expectedLog); // nothing when a new-files search completes
}

// The flag makes the search take every conference, although the selection is still empty.
// Conference 2 is asked for here, unlike in the listing, because a search fetches the record
// before the library list.
TEST_F(SearchSession, AllConferencesOverridesTheSelectionAndNoSelectionSearchesNothing) {
    Select({});
    Lines none = Search(Command(KW_CMD_START_SEARCH).Text("zip"));
    EXPECT_EQ(none, (Lines{"rq2", "q Conference ID -", "rq7"}));
    Lines all = Search(Command(KW_CMD_START_SEARCH).Flag(1).Text("zip"));
    EXPECT_EQ(std::count(all.begin(), all.end(), "rq8 Main Conference"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "rq8 CD-ROM Archive"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "q Conference - ID==2"), 1);
    EXPECT_EQ(LogLines().front(),
              "L14600 10:00 FIRST LAST completed search for ZIP, found 0 files.");
}

TEST_F(SearchSession, TheCallersNameAndSearchTextCannotForgeALogLine) {
    session.caller().firstName = "EVE\r\nL1 00:00 SYSOP";
    session.caller().secondName = "X\x7f";
    Select({1});
    Search(Command(KW_CMD_START_SEARCH).Text("zip\nfound"));
    EXPECT_EQ(LogLines(), (Lines{"L14600 10:00 EVE??L1 00:00 SYSOP X? completed search for "
                                 "ZIP?FOUND, found 0 files."}));
}

TEST_F(SearchSession, HaltingAtAnyStepStopsTheSearchAndDropsTheLateAnswer) {
    // Halt after every number of steps the full search takes.
    for (int steps = 0; steps < 60; ++steps) {
        Select({1});
        session.Send(Command(KW_CMD_START_SEARCH).Text("zip"));
        for (int i = 0; i < steps; ++i) {
            session.Process();
            // An answer comes only after every second step, so the halt falls both right after an
            // answer and with a query still unanswered. With 0 steps the query made by the start
            // command itself is still out.
            if (i % 2 == 1) {
                session.AnswerPending();
            }
        }
        // Read before the halt, since the log line has to give the count reached by then; a count
        // of 1 takes the singular "file.".
        int32_t found = session.Record().FoundCount;
        size_t mark = Mark();
        EXPECT_EQ(session.Send(Command(KW_CMD_HALT_SEARCH)), 0);
        session.AnswerPending(); // a late answer lands in the idle state
        session.Process();
        EXPECT_EQ(TraceSince(mark), Lines{"rq3"}) << steps;
        auto& record = session.Record();
        EXPECT_EQ(record.State, keyword::psIdle);
        // The same instance searches again in the next round, so the halt has to leave no ID list
        // and no pending match behind.
        EXPECT_TRUE(record.Confs.idBytes.empty() && record.Libs.idBytes.empty() &&
                    record.Files.idBytes.empty());
        EXPECT_FALSE(record.FileMatches);
        EXPECT_EQ(LogLines().back(), "L14600 10:00 FIRST LAST halted search for ZIP after " +
                                         std::to_string(found) +
                                         (found == 1 ? " file." : " files."));
    }
}

// A new-files search writes its line when it starts, a text search when it completes or is halted.
// Halting this one therefore adds no second line.
TEST_F(SearchSession, AHaltedNewFilesSearchLogsNothing) {
    Select({1});
    session.Send(Command(KW_CMD_START_SEARCH).Value(4).Number(-1));
    size_t mark = Mark();
    session.Send(Command(KW_CMD_HALT_SEARCH));
    EXPECT_EQ(TraceSince(mark), Lines{"rq3"});
    EXPECT_EQ(LogLines().size(), 1u); // the start line only
}

// No data at all ends the search with rq3 and, unlike a halt by the host, without a log line. A
// list with a count of zero is an ordinary search that found nothing: rq7 and one line in the log.
TEST_F(SearchSession, NoConferenceListStopsTheSearchAndACountOfZeroCompletesIt) {
    Select({1});
    session.Send(Command(KW_CMD_START_SEARCH).Text("zip"));
    TestHost::Get().TakeQuery(session.handle());
    size_t mark = Mark();
    session.Deliver(std::nullopt);
    session.Run();
    EXPECT_EQ(TraceSince(mark), Lines{"rq3"});
    EXPECT_TRUE(LogLines().empty());

    session.Send(Command(KW_CMD_START_SEARCH).Text("zip"));
    TestHost::Get().TakeQuery(session.handle());
    mark = Mark();
    session.Deliver(testhost::IdListBlock({}));
    session.Run();
    EXPECT_EQ(TraceSince(mark), Lines{"rq7"});
    EXPECT_EQ(LogLines().size(), 1u);
}

TEST_F(SearchSession, FileDetailsComeInFourKindsOfRequestsFromOneRecord) {
    // 250 characters, with a new letter wherever a piece of 100 has to end, so a cut in the wrong
    // place shows up in the pieces of 100, 100 and 50.
    board.files[0].description =
        std::string(100, 'a') + std::string(100, 'b') + std::string(50, 'c');
    session.Run();
    size_t mark = Mark();
    EXPECT_EQ(session.Send(Command(KW_CMD_SHOW_FILE).Id(100).Extra(4242)), 1);
    session.Run();
    // The first two reports share their fields but fill them differently: rq19 has the upload date
    // and the price as text with price=0, rq20 has the file's date and time with price=5. The
    // extra value of the command comes back in both.
    EXPECT_EQ(TraceSince(mark),
              (Lines{
                  "q File ID,LibID,DLCount,FileDate,ULDate,Size,Free,Price,Name,Title,Description "
                  "ID==100",
                  "rq19 value=3 text1=D14600 text2=$5 size=2000 name=UNZIP.EXE price=0 free=0 "
                  "extra=4242 Unpacker",
                  "rq20 value=3 text1=D14590 text2=00:00 size=2000 name=UNZIP.EXE price=5 free=0 "
                  "extra=4242 Unpacker",
                  "rq21 " + std::string(100, 'a'),
                  "rq21 " + std::string(100, 'b'),
                  "rq21 " + std::string(50, 'c'),
                  "rq22 id=100",
              }));
    EXPECT_EQ(session.Record().State, keyword::psIdle);
    EXPECT_TRUE(session.Record().ShowDesc.empty());

    // Within the delivery's bracket: dates, money, dates and time, then the
    // requests; each later record is the one before with its own fields set.
    std::vector<testhost::Event> delivery(TestHost::Get().events.begin() + 1 +
                                              static_cast<std::ptrdiff_t>(mark),
                                          TestHost::Get().events.end());
    std::vector<int> services;
    for (const testhost::Event& e : delivery) {
        services.push_back(e.ordinal);
    }
    // One delivery does all the work: 305 at index 3 is rq19, at 6 rq20, at 7 to 9 the three rq21
    // pieces, and at 10 rq22.
    EXPECT_EQ(services, (std::vector<int>{239, 63, 59, 305, 63, 65, 305, 305, 305, 305, 305, 240}));
    testhost::RequestBytes text = delivery[9].request, end = delivery[10].request;
    // The closing request is the last text piece with a new code and ID, so the file name and the
    // extra value are still in it. Setting one byte is enough for ID 100, as it fits in a byte and
    // the text piece has no ID.
    testhost::RequestBytes expectedEnd = text;
    expectedEnd[KW_REQ_CODE] = KW_RQ_DETAILS_END;
    expectedEnd[KW_REQ_ID] = 100;
    EXPECT_EQ(end, expectedEnd);
    EXPECT_EQ(testhost::TextAt(text, KW_REQ_FILENAME, KW_REQ_FILENAME_LEN), "UNZIP.EXE");
    EXPECT_EQ(testhost::Int32At(text, KW_REQ_EXTRA), 4242);

    mark = Mark();
    session.Send(Command(KW_CMD_SHOW_FILE).Id(101));
    session.Run();
    Lines trace = TraceSince(mark);
    // The query, rq19, rq20, one rq21 and rq22.
    ASSERT_EQ(trace.size(), 5u);
    EXPECT_EQ(trace[3], "rq21"); // an empty description gives one empty piece
}

// The command is settled inside Send, so no Run is needed. The number is the file's size and is
// held against the byte allowance; the price is held against the credit.
TEST_F(SearchSession, ASingleDownloadIsCheckedThenHandedOverOrRefusedWithItsCode) {
    session.Run();
    size_t mark = Mark();
    EXPECT_EQ(session.Send(Command(KW_CMD_DOWNLOAD_FILE).Id(100).Number(2000).Price(5)), 1);
    EXPECT_EQ(TraceSince(mark), (Lines{"dl 100", "rq32 Downloading File."}));

    struct Case {
        void (*account)(testhost::Caller&);
        const char* request;
    };
    const Case refusals[] = {
        {[](testhost::Caller& c) { c.filesRatio = 3; }, "rq27"},
        {[](testhost::Caller& c) { c.bytesRatio = 1; }, "rq28"},
        {[](testhost::Caller& c) { c.allowance1 = 10; }, "rq26"},
        {[](testhost::Caller& c) { c.credit = 4; }, "rq31"},
    };
    for (const Case& c : refusals) {
        // The four limits are put back to their defaults before each case sets its own, so a
        // refusal cannot come from the case before it.
        testhost::Caller fresh;
        session.caller().filesRatio = fresh.filesRatio;
        session.caller().bytesRatio = fresh.bytesRatio;
        session.caller().allowance1 = fresh.allowance1;
        session.caller().credit = fresh.credit;
        c.account(session.caller());
        mark = Mark();
        EXPECT_EQ(session.Send(Command(KW_CMD_DOWNLOAD_FILE).Id(100).Number(2000).Price(5)), 1);
        EXPECT_EQ(TraceSince(mark), Lines{c.request});
    }
    // The byte allowance falls through to its third source.
    session.caller().credit = KW_NO_LIMIT;
    session.caller().allowance1 = KW_NO_LIMIT;
    session.caller().allowance2 = KW_NO_LIMIT;
    session.caller().allowance3 = 500;
    size_t services = TestHost::Get().events.size();
    mark = Mark();
    EXPECT_EQ(session.Send(Command(KW_CMD_DOWNLOAD_FILE).Id(100).Number(501).Price(5)), 1);
    EXPECT_EQ(TraceSince(mark), Lines{"rq26"});
    std::vector<int> asked;
    for (size_t i = services; i < TestHost::Get().events.size(); ++i) {
        asked.push_back(TestHost::Get().events[i].ordinal);
    }
    // The allowances are read one after the other, the next only when the last one sets no limit.
    // The third one refuses 501 bytes against 500, and the checks end there.
    EXPECT_EQ(asked, (std::vector<int>{148, 147, 129, 130, 131, 305})); // no credit read
    mark = Mark();
    // A size equal to the allowance still passes.
    EXPECT_EQ(session.Send(Command(KW_CMD_DOWNLOAD_FILE).Id(100).Number(500).Price(5)), 1);
    EXPECT_EQ(TraceSince(mark), (Lines{"dl 100", "rq32 Downloading File."}));

    mark = Mark();
    EXPECT_EQ(session.Send(Command(KW_CMD_FORWARD_FILE).Id(7)), 1);
    EXPECT_EQ(TraceSince(mark), Lines{"fw 7"});
}

TEST_F(SearchSession, TheLifeCommandsEndOrRestartTheInstance) {
    session.Run();
    struct Case {
        uint8_t code;
        int16_t result;
        Lines trace;
    };
    const Case cases[] = {{KW_CMD_CLOSE, 2, {"rq1"}},
                          {KW_CMD_EXIT, 2, {"rq1"}},
                          {KW_CMD_RESTART, 1, {}},
                          {0, 0, {}},
                          {4, 0, {}},
                          {99, 0, {}}};
    for (const Case& c : cases) {
        // Read anew for each case, because the restart moves the state: the unknown codes after it
        // must leave psStart as they find it. The restart itself reports nothing until the next
        // step.
        int16_t state = session.Record().State;
        size_t mark = Mark();
        EXPECT_EQ(session.Send(Command(c.code)), c.result) << int(c.code);
        EXPECT_EQ(TraceSince(mark), c.trace) << int(c.code);
        EXPECT_EQ(session.Record().State,
                  c.code == KW_CMD_RESTART ? int16_t{keyword::psStart} : state);
    }
}

TEST_F(SearchSession, AbsentRecordsAreTreatedAsNotThere) {
    // The board lists conference 3, library 10 and file 104 but delivers none
    // of their records: each is skipped and the walk goes on.
    board.lost = {3, 10, 104};
    // Without its access expression, conference 3 can only be skipped because its record does not
    // come. The CDROM term and type 2 likewise open library 40, so the walk has something to find
    // after the gaps.
    board.confs[2].accessFlag = "";
    session.caller().terms.insert("CDROM");
    Select({1, 3, 4});
    Lines trace = Search(Command(KW_CMD_START_SEARCH).Value(2).Text("zip"));
    Lines reports;
    std::copy_if(trace.begin(), trace.end(), std::back_inserter(reports),
                 [](const std::string& line) { return line.rfind("rq", 0) == 0; });
    // Library 10 has no rq9 because its record is lost. Games is entered, but 104 is lost and 103
    // does not match, so the main conference never gets its rq4 heading.
    EXPECT_EQ(
        reports,
        (Lines{"rq2", "rq8 Main Conference", "rq9 Games", "rq8 CD-ROM Archive", "rq9 Shareware CD",
               "rq4 CD-ROM Archive", "rq5 Shareware CD",
               "rq6 id=400 ul=D0 fd=D0 size=10 name=CDZIP.ZIP price=0 free=0 On the CD", "rq7"}));

    // In the listing, a conference with libraries but no record is left out.
    size_t mark = Mark();
    session.Send(Command(KW_CMD_PREPARE_SEARCH));
    session.Run();
    Lines listing = TraceSince(mark);
    // Conference 3 is asked for because its library was counted, but no rq12 can be made without
    // the record; the 2 counted next are conferences 1 and 4.
    EXPECT_EQ(std::count(listing.begin(), listing.end(), "q Conference - ID==3"), 1);
    EXPECT_EQ(std::count_if(listing.begin(), listing.end(),
                            [](const std::string& l) { return l.rfind("rq12", 0) == 0; }),
              2);
    EXPECT_EQ(listing.back(), "rq14");
}

TEST_F(SearchSession, AMissingSettingsAnswerLeavesTheBoardDefaultEmpty) {
    // The board now has no flag to answer with. The listing must treat that as an empty flag and
    // still run to its end.
    board.dlFlag.reset();
    session.Run();
    session.Send(Command(KW_CMD_PREPARE_SEARCH));
    session.Run();
    EXPECT_EQ(session.Record().BoardDLFlag, "");
    EXPECT_EQ(testhost::Trace(TestHost::Get().events).back(), "rq14");
}

// The board has no file 999. The instance must return to idle, or it would go on waiting for
// details that never come.
TEST_F(SearchSession, AMissingFileForTheDetailsEndsThemWithoutReports) {
    session.Run();
    size_t mark = Mark();
    session.Send(Command(KW_CMD_SHOW_FILE).Id(999));
    session.Run();
    EXPECT_EQ(TraceSince(mark).size(), 1u); // the query only
    EXPECT_EQ(session.Record().State, keyword::psIdle);
}

TEST_F(SearchSession, TheSelectionKeepsEveryEntryTheHostAdds) {
    session.Run();
    session.Send(Command(KW_CMD_ADD_SELECTION).Id(4)); // without a beginning
    // A negative count begins an empty selection, and nothing of the early addition is left after
    // it.
    session.Send(Command(KW_CMD_BEGIN_SELECTION).Id(-5));
    EXPECT_TRUE(session.Record().SelIds.empty());
    // The announced count is no limit: one entry is announced and three are kept, in the order
    // they were added. Conference 4, the second of them, is then searched as well.
    session.Send(Command(KW_CMD_BEGIN_SELECTION).Id(1));
    for (int32_t id : {1, 4, 3}) {
        session.Send(Command(KW_CMD_ADD_SELECTION).Id(id)); // beyond the room announced
    }
    EXPECT_EQ(session.Record().SelIds, (std::vector<int32_t>{1, 4, 3}));
    Lines trace = Search(Command(KW_CMD_START_SEARCH).Text("zip"));
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "rq8 CD-ROM Archive"), 1);
    EXPECT_EQ(session.Send(Command(KW_CMD_CLOSE)), 2);
    EXPECT_TRUE(session.Record().SelIds.empty());
}

// The block holds the count alone: an ID read behind it would be past its end.
TEST_F(SearchSession, AnIdListWithANegativeCountOrOneBeyondAnyBoardIsEmpty) {
    for (int32_t count : {INT32_MIN, -1, 16777217, INT32_MAX}) {
        Select({1});
        session.Send(Command(KW_CMD_START_SEARCH).Text("zip"));
        TestHost::Get().TakeQuery(session.handle());
        // The cast keeps the bit pattern, and the shifts lay it out with the low byte first: -1
        // becomes FF FF FF FF and 16777217 becomes 01 00 00 01.
        auto bits = static_cast<uint32_t>(count);
        std::vector<uint8_t> countOnly = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16),
                                          uint8_t(bits >> 24)};
        size_t mark = Mark();
        session.Deliver(countOnly);
        session.Run();
        // rq7 alone means that the list was taken as empty and the search completed, rather than
        // being stopped with rq3 as it is when no data comes.
        EXPECT_EQ(TraceSince(mark), Lines{"rq7"}) << count;
    }
}

} // namespace
