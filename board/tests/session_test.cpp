// The board's loop against a small stand-in plug-in that checks the rules of
// the boundary from the plug-in's side.

#include "caller/script_dialogue.hpp"
#include "errors/board_error.hpp"
#include "services/board_services.hpp"
#include "session/caller_session.hpp"
#include "site/board_builder.hpp"
#include "temp_folder.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <keyword/alchemw.h>
#include <keyword/record_codec.hpp>
#include <sstream>

namespace board {
namespace {

// What the stand-in plug-in does and saw.
struct StandIn {
    // In query_then_start the plug-in asks one query, files its start when the answer comes and
    // ends properly on the exit command. In silent it does neither. In wrong_result it answers
    // each command with 2 but never files the request to end.
    enum class Mode { query_then_start, silent, wrong_result } mode = Mode::query_then_start;
    int calls = 0;
    bool in_call = false;
    bool reentered = false;
    // Here and in answer_call the value is the number of the plug-in call in which the event took
    // place, or -1 if it never did. A larger number therefore means a later call.
    int query_call = -1;
    bool query_returned = false;
    int answer_call = -1;
    int32_t answered_count = -1;
    bool destroyed = false;
    // Only its address matters: it is handed to the services as the plug-in's instance.
    int record = 0;
    int package_named = 0;
};
// Global because the entry points are plain functions with no argument to carry it. The fixture
// sets it back to its defaults for each test.
StandIn plug;

// Counts a call for as long as it lasts. A call that begins while another is open sets reentered,
// which stays set, so one breach anywhere in a session is seen at the end.
struct CallGuard {
    CallGuard() {
        plug.reentered = plug.reentered || plug.in_call;
        plug.in_call = true;
        ++plug.calls;
    }
    ~CallGuard() { plug.in_call = false; }
};

void file(uint16_t h1, uint16_t h2, uint8_t code) {
    std::array<uint8_t, KW_REQ_SIZE> request{};
    request[KW_REQ_CODE] = code;
    ALCHEMW_305(h1, h2, request.data(), KW_REQ_SIZE);
}

int16_t type(uint16_t h1, uint16_t h2, char* name) {
    CallGuard guard;
    // Fourteen bytes are the eleven of the name and the three zeros written out.
    std::memcpy(name, "VEZOVAR.DLL\0\0\0", 14);
    ALCHEMW_304(h1, h2, &plug.record);
    return 3;
}

int16_t next_file(uint16_t, uint16_t, char* a, uint16_t, char* b, uint16_t) {
    static const char* names[] = {"VEZOVAR.DLL", "VEZOVAR.HLP", "LORIMAX.EXE", "LORIMAX.HLP", ""};
    // The index stops at 4, the empty name, so further calls keep returning 0 and never run past
    // the array.
    const char* name = names[plug.package_named < 4 ? plug.package_named++ : 4];
    std::strcpy(a, name);
    std::strcpy(b, name);
    return *name ? 1 : 0;
}

int16_t process(uint16_t h1, uint16_t h2) {
    CallGuard guard;
    // The query is asked once: its call number is stored before asking, and the test for a
    // negative number then fails in later calls.
    if (plug.mode == StandIn::Mode::query_then_start && plug.query_call < 0) {
        plug.query_call = plug.calls;
        ALCHEMW_255(h1, h2, "Conference", "ID", nullptr);
        // Reached only if the service returns in the normal way. An exception passing through this
        // function would leave it false.
        plug.query_returned = true;
    }
    return 0;
}

int16_t data(uint16_t h1, uint16_t h2, uint16_t, const void* answer) {
    CallGuard guard;
    ALCHEMW_239(h1, h2);
    plug.answer_call = plug.calls;
    // A query that could not be answered brings a null pointer, and the count then stays at -1.
    if (answer != nullptr) {
        plug.answered_count = keyword::read_int32({static_cast<const uint8_t*>(answer), 4}, 0);
    }
    file(h1, h2, KW_RQ_START_PLAIN);
    ALCHEMW_240(h1, h2);
    return 0;
}

int16_t command(uint16_t h1, uint16_t h2, const void* request, uint16_t) {
    CallGuard guard;
    uint8_t code = *static_cast<const uint8_t*>(request);
    // Filing the request to end before returning 2 is the proper way out. The wrong_result mode
    // below gives the same 2 without it.
    if (code == KW_CMD_EXIT && plug.mode == StandIn::Mode::query_then_start) {
        file(h1, h2, KW_RQ_END);
        return 2;
    }
    return plug.mode == StandIn::Mode::wrong_result ? 2 : 0;
}

void destroy(uint16_t, uint16_t) {
    CallGuard guard;
    plug.destroyed = true;
}

class SessionTest : public ::testing::Test {
  protected:
    SessionTest() : paths(folder.path() / "board") {
        plug = StandIn{};
        create_board(paths, BoardPlan{});
        // The clock is given a set time, which the first test expects to find as alice's last
        // call.
        site.emplace(paths.root, Clock(5000));
        site->board().add_conference({1, "One", ""});
        site->board().add_conference({2, "Two", ""});
        CallerRow c;
        c.login = "alice";
        add_caller(paths, site->callers(), c);
        services.emplace(site->board(), site->callers(), site->clock());
        set_active_services(&*services);
        entry.type = type;
        entry.process = process;
        entry.destroy = destroy;
        entry.data = data;
        entry.command = command;
        entry.next_package_file = next_file;
    }
    ~SessionTest() override { set_active_services(nullptr); }

    // Runs alice's call with a script until it ends (or a bound of calls).
    CallerSession& call(const std::string& script) {
        std::istringstream in(script);
        // Made before the session, which is handed a reference to it.
        dialogue.emplace(read_script(in), screen);
        SessionSetup setup{*site->callers().find("alice"), "", {1, 2}, 50};
        session.emplace(*site, entry, *services, setup, *dialogue);
        // The bound turns a session that never ends into a failed check of finished() instead of a
        // test that hangs.
        for (int i = 0; i < 10000 && !session->finished(); ++i) {
            session->tick();
        }
        return *session;
    }

    TempFolder folder;
    BoardPaths paths;
    std::optional<BoardSite> site;
    std::optional<BoardServices> services;
    plugin_loader::EntryPoints entry;
    std::ostringstream screen;
    std::optional<ScriptDialogue> dialogue;
    // Declared last so that it is destroyed first, while the site, services and dialogue it was
    // built with still exist.
    std::optional<CallerSession> session;
};

TEST_F(SessionTest, AnswersArriveInALaterCallNeverInsideTheOneThatAsked) {
    CallerSession& s = call("quit\n");
    EXPECT_TRUE(s.finished());
    EXPECT_FALSE(s.abandoned());
    EXPECT_FALSE(plug.reentered);
    // Together with reentered being false, this shows that the answer came in a call of its own
    // and not from within the query.
    EXPECT_GT(plug.answer_call, plug.query_call);
    EXPECT_EQ(plug.answered_count, 2);
    EXPECT_TRUE(plug.destroyed);
    EXPECT_TRUE(s.faults().empty()) << s.faults().front();
    EXPECT_EQ(site->callers().find("alice")->last_call, 5000);
}

TEST_F(SessionTest, APlugInThatGoesQuietIsLetGo) {
    plug.mode = StandIn::Mode::silent;
    CallerSession& s = call("quit\n");
    EXPECT_TRUE(s.finished());
    // Being let go counts as finished too, so abandoned is what tells this end from a regular one.
    // The plug-in is still told to destroy its instance.
    EXPECT_TRUE(s.abandoned());
    EXPECT_TRUE(plug.destroyed);
    EXPECT_EQ(s.quiet_spells(), 2u);
    EXPECT_NE(screen.str().find("stopped answering"), std::string::npos);
}

TEST_F(SessionTest, AServiceThatFailsEndsTheCallWithoutUnwindingThroughThePlugIn) {
    // With the table renamed, the plug-in's query fails inside the service, in the middle of a
    // plug-in call.
    site->database().execute("ALTER TABLE Conference RENAME TO Gone");
    CallerSession& s = call("quit\n");
    EXPECT_TRUE(s.finished());
    ASSERT_TRUE(s.failure());
    EXPECT_NE(s.failure()->find("Conference"), std::string::npos) << *s.failure();
    EXPECT_NE(screen.str().find("The board cannot go on with your call"), std::string::npos);
    // The failure must not cross the plug-in's frames as an exception: the service returned to its
    // caller, the call was closed, and only afterwards did the board end the session.
    EXPECT_TRUE(plug.query_returned);
    EXPECT_FALSE(plug.in_call);
    EXPECT_TRUE(plug.destroyed);
}

TEST_F(SessionTest, AnEndWithoutRqEndIsAFault) {
    plug.mode = StandIn::Mode::wrong_result;
    CallerSession& s = call("quit\n");
    bool seen = false;
    // Looks through the whole list, as the session may note other faults besides this one.
    for (const std::string& f : s.faults()) {
        seen = seen || f.find("PLUGCOMMAND gave 2 without sending rqEnd") != std::string::npos;
    }
    EXPECT_TRUE(seen);
}

} // namespace
} // namespace board
