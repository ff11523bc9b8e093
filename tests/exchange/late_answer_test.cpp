// Answers that come after a command moved the instance on: every query gets
// exactly one answer, in order, so the plug-in knows an answer to a query of
// before the command and drops it inside the delivery's bracket, whatever
// state the instance is in by then.
#include "board_session_test.hpp"

namespace {

using testhost::Answer;
using testhost::Command;
using testhost::Mark;
using testhost::TestHost;
using testhost::TraceSince;

class LateAnswer : public BoardSessionTest {
  protected:
    void SetUp() override {
        BoardSessionTest::SetUp();
        session.Create();
        session.Run();
    }
    // The board's answer to the query made last, held back by the host.
    Answer HoldBack() {
        auto query = TestHost::Get().TakeQuery(session.handle());
        EXPECT_TRUE(query);
        return query ? board.AnswerTo(*query) : std::nullopt;
    }
    // The late answer comes: bracketed, and nothing else happens.
    void ExpectDropped(const Answer& late) {
        keyword::TPlugInstance& record = session.Record();
        int16_t state = record.State;
        uint8_t waiting = record.Waiting;
        TestHost::Get().events.clear();
        session.Deliver(late);
        EXPECT_EQ(testhost::Trace(TestHost::Get().events), Lines{});
        EXPECT_EQ(TestHost::Get().ServiceOrdinals(), (std::vector<int>{239, 240}));
        EXPECT_EQ(record.State, state);
        EXPECT_EQ(record.Waiting, waiting);
    }
    Lines RunToWait() {
        size_t mark = Mark();
        session.Run();
        return TraceSince(mark);
    }
};

// A Settings text that lands in the listing's first state once the restart
// has run would be read there as an ID list, past the end of its block.
TEST_F(LateAnswer, TheBoardsFlagAfterARestartIsNotReadAsTheConferenceList) {
    session.Send(Command(KW_CMD_PREPARE_SEARCH));
    TestHost::Get().TakeQuery(session.handle());
    session.Send(Command(KW_CMD_RESTART));
    session.Process();
    ASSERT_EQ(session.Record().State, keyword::psListConfs);
    ExpectDropped(std::vector<uint8_t>{5, 0}); // the flag text "\x05"

    size_t mark = Mark();
    session.Send(Command(KW_CMD_PREPARE_SEARCH));
    session.Run();
    Lines listing = TraceSince(mark);
    EXPECT_EQ(listing[1], "q Settings DLFlag -");
    EXPECT_EQ(std::count_if(listing.begin(), listing.end(),
                            [](const std::string& l) { return l.rfind("rq12", 0) == 0; }),
              2);
    EXPECT_EQ(listing.back(), "rq14");
}

// A file record held across a search's start would be read as its list of
// conferences; the list that follows it is the one taken.
TEST_F(LateAnswer, AFileForTheDetailsDoesNotBecomeTheSearchsConferenceList) {
    Lines clean;
    for (bool late : {false, true}) {
        Answer details;
        if (late) {
            session.Send(Command(KW_CMD_SHOW_FILE).Id(100));
            session.Process();
            details = HoldBack();
        }
        session.Send(Command(KW_CMD_BEGIN_SELECTION).Id(1));
        session.Send(Command(KW_CMD_ADD_SELECTION).Id(1));
        session.Send(Command(KW_CMD_START_SEARCH).Text("zip"));
        if (late) {
            ExpectDropped(details);
        }
        Lines search = RunToWait();
        EXPECT_EQ(search.back(), "rq7");
        if (!late) {
            clean = search;
        } else {
            EXPECT_EQ(search, clean);
        }
    }
}

// Two answers owed across two commands: the search's file and then the one
// the details ask for. Only the second reports.
TEST_F(LateAnswer, TheHaltedSearchsFileIsNotReportedAsTheDetails) {
    session.Send(Command(KW_CMD_BEGIN_SELECTION).Id(1));
    session.Send(Command(KW_CMD_ADD_SELECTION).Id(1));
    session.Send(Command(KW_CMD_START_SEARCH).Text("zip"));
    for (int step = 0; step < 100; ++step) {
        session.Process();
        if (session.Record().State == keyword::psAwaitFile) {
            break;
        }
        session.AnswerPending();
    }
    ASSERT_EQ(session.Record().State, keyword::psAwaitFile);
    Answer searchsFile = HoldBack(); // UNZIP.EXE
    session.Send(Command(KW_CMD_HALT_SEARCH));
    session.Send(Command(KW_CMD_SHOW_FILE).Id(101));
    session.Process();
    ExpectDropped(searchsFile);
    Lines details = RunToWait();
    ASSERT_FALSE(details.empty());
    EXPECT_NE(details[0].find("name=TOOLS.TXT"), std::string::npos) << details[0];
    EXPECT_EQ(session.Record().State, keyword::psIdle);
}

// The board's flag asked for by cmdLoadDownloadSettings, still owed when the
// host relays a tagged file, is no file record.
TEST_F(LateAnswer, TheBoardsFlagIsNotTakenForATaggedFile) {
    session.caller().parameter = "-T";
    session.Send(Command(KW_CMD_RESTART));
    session.Run();
    session.Send(Command(KW_CMD_LOAD_DOWNLOAD_SETTINGS));
    Answer flag = HoldBack();
    session.Send(Command(KW_CMD_NEXT_TAGGED));
    session.Process();
    session.Send(Command(KW_CMD_TAGGED_FILE).Id(101));
    ExpectDropped(flag);
    Lines relayed = RunToWait();
    EXPECT_EQ(std::count(relayed.begin(), relayed.end(), "rq40 status=1 id=101"), 1)
        << testing::PrintToString(relayed);
}

} // namespace
