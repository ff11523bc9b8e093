/*
 * Runs scripted and typed calls against a sample board in a folder of the test's own, with the
 * real plug-in, and hands back what each caller's screen showed. A run opens a site with its clock
 * at the given moment, loads the plug-in, gives each call a dialogue that writes to a string
 * stream, drives the calls to their end and reads the streams. One way drives them in this thread,
 * another posts turns to rooms and collects them again. Only the board on disk carries over from
 * one run to the next.
 */
#include "end_to_end.hpp"

#include "calendar/calendar.hpp"
#include "caller/script.hpp"
#include "caller/script_dialogue.hpp"
#include "caller/terminal_dialogue.hpp"
#include "line/board_rooms.hpp"
#include "session/board_run.hpp"
#include "site/sample_board.hpp"

#include <algorithm>
#include <memory>
#include <plugin_loader/plugin_library.hpp>
#include <poll.h>
#include <sstream>

namespace board {

// paths is built from folder, so folder has to stay declared before it in the class.
EndToEnd::EndToEnd() : paths(folder.path() / "board") {
    create_board(paths, sample_plan());
    fill_sample_board(paths);
}

BoardSite EndToEnd::open_site() {
    return BoardSite(paths.root, Clock());
}

std::vector<CallOutcome> EndToEnd::run(const std::vector<ScriptedCall>& calls,
                                       const std::string& now) {
    BoardSite site(paths.root, Clock(*parse_date_time(now)));
    plugin_loader::PluginLibrary plugin(KWBOARD_PLUGIN_FILE);
    BoardRun board(site, plugin);
    // The dialogues write to these streams during the run, so both are held by pointer: their
    // addresses stay put while the vectors grow.
    std::vector<std::unique_ptr<std::ostringstream>> screens;
    std::vector<std::unique_ptr<ScriptDialogue>> dialogues;
    for (const ScriptedCall& c : calls) {
        std::istringstream script(c.script);
        screens.push_back(std::make_unique<std::ostringstream>());
        dialogues.push_back(std::make_unique<ScriptDialogue>(read_script(script), *screens.back()));
        board.add_caller(c.login, c.start_parameter, *dialogues.back());
    }
    board.run();
    // The message is evaluated only when the check fails, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(board.stray_calls().empty()) << board.stray_calls().front();
    std::vector<CallOutcome> outcomes;
    // Sessions stand in the order the calls were added, so index i pairs a call with its screen
    // and its session.
    for (size_t i = 0; i < calls.size(); ++i) {
        const CallerSession& s = *board.sessions()[i];
        outcomes.push_back({screens[i]->str(), s.faults(), s.abandoned()});
    }
    return outcomes;
}

std::vector<CallOutcome> EndToEnd::run_in_rooms(const std::vector<ScriptedCall>& calls,
                                                size_t threads, const std::string& now) {
    BoardSite site(paths.root, Clock(*parse_date_time(now)));
    plugin_loader::PluginLibrary plugin(KWBOARD_PLUGIN_FILE);
    BoardRooms rooms(site, plugin, threads, std::chrono::microseconds(2000), 10000);
    std::vector<std::unique_ptr<std::ostringstream>> screens;
    std::vector<std::unique_ptr<ScriptDialogue>> dialogues;
    std::vector<CallerSession*> sessions;
    for (const ScriptedCall& c : calls) {
        std::istringstream script(c.script);
        screens.push_back(std::make_unique<std::ostringstream>());
        dialogues.push_back(std::make_unique<ScriptDialogue>(read_script(script), *screens.back()));
        sessions.push_back(&rooms.add_caller(site.callers().find(c.login).value(),
                                             c.start_parameter, *dialogues.back(), nullptr));
    }
    // A call whose turn is out is the room's: only the others are looked at.
    std::vector<CallerSession*> out;
    while (true) {
        for (CallerSession* s : sessions) {
            // The search comes first: a session still in out belongs to a room, and finished() is
            // not asked of it here.
            if (std::find(out.begin(), out.end(), s) == out.end() && !s->finished()) {
                out.push_back(s);
                rooms.post_turn(*s);
            }
        }
        // Nothing is out after a pass that posts each unfinished call, so all calls have ended.
        if (out.empty()) {
            break;
        }
        // Sleeps until a room has something to report, ten seconds at most; after a timeout the
        // loop looks again.
        pollfd turns{rooms.fd(), POLLIN, 0};
        ::poll(&turns, 1, 10000);
        for (CallerSession* back : rooms.finished()) {
            std::erase(out, back);
        }
    }
    std::vector<CallOutcome> outcomes;
    for (size_t i = 0; i < calls.size(); ++i) {
        outcomes.push_back({screens[i]->str(), sessions[i]->faults(), sessions[i]->abandoned()});
        // The outcome is copied before the release, and the session is not touched after it.
        rooms.release(*sessions[i]);
    }
    return outcomes;
}

std::string EndToEnd::call(const std::string& login, const std::string& script,
                           const std::string& start_parameter, const std::string& now) {
    CallOutcome outcome = run({{login, script, start_parameter}}, now).front();
    EXPECT_FALSE(outcome.abandoned) << outcome.transcript;
    for (const std::string& fault : outcome.faults) {
        ADD_FAILURE() << "plug-in fault: " << fault;
    }
    return outcome.transcript;
}

std::string EndToEnd::call_at_terminal(const std::string& login, const std::string& keystrokes,
                                       int page_height) {
    BoardSite site(paths.root, Clock(*parse_date_time("1996-04-07 20:19")));
    plugin_loader::PluginLibrary plugin(KWBOARD_PLUGIN_FILE);
    BoardRun board(site, plugin);
    std::istringstream keyboard(keystrokes);
    std::ostringstream screen;
    TerminalDialogue person(keyboard, screen, page_height);
    board.add_caller(login, "", person);
    board.run();
    for (const std::string& fault : board.sessions().front()->faults()) {
        ADD_FAILURE() << "plug-in fault: " << fault;
    }
    return screen.str();
}

std::string EndToEnd::caller_folder(const std::string& login) {
    // The login must be one the board knows, as the result of find is used directly.
    return paths.resolve(open_site().callers().find(login)->folder).string();
}

std::string EndToEnd::results_of(const std::string& login) {
    return ReadWhole(std::filesystem::path(caller_folder(login)) / "KEYWORD.KQR");
}

} // namespace board
