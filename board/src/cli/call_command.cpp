/*
 * Lets one or more callers use a board with the plug-in loaded, and tells the sysop what went
 * wrong. The command's options land in a shared CallOptions, which its callback hands to
 * run_calls. That reads the scripts, opens the board, loads the plug-in, gives each caller a
 * dialogue and lets BoardRun play the calls. What callers see goes to standard output and reports
 * to standard error; a failed or quiet call becomes a BoardError once the reports are out.
 */
#include "caller/script.hpp"
#include "caller/script_dialogue.hpp"
#include "caller/terminal_dialogue.hpp"
#include "cli/board_options.hpp"
#include "cli/commands.hpp"
#include "errors/board_error.hpp"
#include "session/board_run.hpp"
#include "session/books.hpp"
#include "site/activity_log_check.hpp"
#include "site/board_site.hpp"
#include "text/safe_text.hpp"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <plugin_loader/plugin_library.hpp>
#include <sstream>

namespace board {
namespace {

struct CallOptions {
    std::string folder;
    std::string plugin;
    std::vector<std::string> callers;
    std::vector<std::string> scripts;
    bool tagged = false;
    std::vector<std::string> tagged_callers;
    bool new_files = false;
    std::string now;
    double lock_wait = 10;
};

std::vector<ScriptStep> script_of(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        throw BoardError("cannot read the script " + file);
    }
    try {
        return read_script(in);
    } catch (const BoardError& e) {
        // The script's own words name the line; the sysop needs the file too.
        throw BoardError(file + ": " + e.what());
    }
}

// The plug-in loader is shared with the test host and has its own error.
plugin_loader::PluginLibrary load_plugin(const std::string& file) {
    // Rethrown as BoardError so that the command meets one kind of error for a bad script, an
    // absent plug-in and one that will not load.
    try {
        return plugin_loader::PluginLibrary(file);
    } catch (const plugin_loader::LoadError& e) {
        throw BoardError(e.what());
    }
}

// What the sysop reads of a call on standard error: the rules the plug-in
// broke, the queries the board refused, what the sysop should put right, and
// why a call ended early.
void report_line(const std::string& login, const CallerSession& session) {
    for (const std::string& fault : session.faults()) {
        std::cerr << "kwboard: the plug-in broke a rule on " << login << "'s line: " << shown(fault)
                  << "\n";
    }
    for (const QueryRecord& q : session.line().refused_queries) {
        // An absent field list or filter prints as a bare none, which keeps it apart from an empty
        // one, printed as a pair of quotes.
        std::cerr << "kwboard: the board refused a query of the plug-in on " << login
                  << "'s line and answered it with no data: table \"" << shown(q.table)
                  << "\", fields " << (q.fields ? "\"" + shown(*q.fields) + "\"" : "none")
                  << ", filter " << (q.filter ? "\"" + shown(*q.filter) + "\"" : "none") << "\n";
    }
    for (const std::string& note : session.notes()) {
        std::cerr << "kwboard: on " << login << "'s line, " << shown(note) << "\n";
    }
    if (session.quiet_spells() > 0) {
        std::cerr << "kwboard: the keyword search went quiet on " << login
                  << "'s line: it stopped asking and answering in a wait\n";
    }
    if (session.failure()) {
        std::cerr << "kwboard: " << login << "'s call ended early: " << shown(*session.failure())
                  << "\n";
    }
}

void run_calls(const CallOptions& o) {
    // Scripts pair with callers by position, so the counts must match: two callers need two
    // scripts. The exception is a single caller without a script, who gets the terminal.
    if (o.scripts.size() != o.callers.size() && !(o.callers.size() == 1 && o.scripts.empty())) {
        throw BoardError("give one --script for each --caller (or one caller and no script "
                         "to call in person)");
    }
    // Scripts are read before the board is opened, so an unreadable or malformed one ends the
    // command before the board is touched.
    std::vector<std::vector<ScriptStep>> scripts;
    for (const std::string& file : o.scripts) {
        scripts.push_back(script_of(file));
    }
    BoardSite site(o.folder, clock_of(o.now));
    report_make(site);
    // The option is in seconds and may be a fraction: 0.25 becomes 250 milliseconds. The cast cuts
    // off what is below a millisecond, so 0.0004 becomes 0.
    site.database().set_lock_wait(
        std::chrono::milliseconds(static_cast<int64_t>(o.lock_wait * 1000)));
    if (auto problem = activity_log_problem(site.paths())) {
        std::cerr << "kwboard: the activity log cannot be written (" << shown(*problem)
                  << "); the keyword search's log lines will be lost\n";
    }
    for (const std::string& note : settle_idle_callers(site)) {
        std::cerr << "kwboard: " << shown(note) << "\n";
    }
    plugin_loader::PluginLibrary plugin = load_plugin(plugin_path(o.plugin));
    BoardRun run(site, plugin);
    // The loop below looks logins up from the callers' side, so without this test a misspelt
    // --tagged-caller would pass unnoticed.
    for (const std::string& login : o.tagged_callers) {
        if (std::find(o.callers.begin(), o.callers.end(), login) == o.callers.end()) {
            throw BoardError("--tagged-caller " + login + " is not one of the --caller logins");
        }
    }
    // The start parameter of callers not named by --tagged-caller. With --new, callers alice and
    // bob and --tagged-caller bob, alice starts with -N and bob with -T.
    std::string parameter = o.tagged ? "-T" : o.new_files ? "-N" : "";
    // The run is handed references to the dialogues, and the script dialogues references to their
    // transcripts. The unique_ptrs keep those objects in place while the vectors grow.
    std::vector<std::unique_ptr<Dialogue>> dialogues;
    std::vector<std::unique_ptr<std::ostringstream>> transcripts;
    for (size_t i = 0; i < o.callers.size(); ++i) {
        if (scripts.empty()) {
            dialogues.push_back(std::make_unique<TerminalDialogue>(std::cin, std::cout,
                                                                   PagedScreen::terminal_height()));
        } else if (o.callers.size() == 1) {
            dialogues.push_back(std::make_unique<ScriptDialogue>(scripts[i], std::cout));
        } else {
            // Callers side by side would mix their lines on standard output, so each writes to a
            // transcript of its own, printed after the run.
            transcripts.push_back(std::make_unique<std::ostringstream>());
            dialogues.push_back(std::make_unique<ScriptDialogue>(scripts[i], *transcripts.back()));
        }
        bool tagged = std::find(o.tagged_callers.begin(), o.tagged_callers.end(), o.callers[i]) !=
                      o.tagged_callers.end();
        run.add_caller(o.callers[i], tagged ? "-T" : parameter, *dialogues.back());
    }
    run.run();
    size_t failed = 0;
    bool quiet = false;
    // Logins and transcripts are matched to sessions by index, so this loop relies on the sessions
    // standing in the order in which the callers were added.
    for (size_t i = 0; i < run.sessions().size(); ++i) {
        if (!transcripts.empty()) {
            std::cout << "=== " << o.callers[i] << " ===\n" << transcripts[i]->str();
        }
        const CallerSession& session = *run.sessions()[i];
        report_line(o.callers[i], session);
        failed += session.failure() ? 1 : 0;
        quiet = quiet || session.quiet_spells() > 0;
    }
    for (const std::string& stray : run.stray_calls()) {
        std::cerr << "kwboard: the plug-in called " << stray << "\n";
    }
    // An early end outranks a quiet spell: if one of three calls failed and another went quiet,
    // the error is "1 of 3 calls ended early" and the throw below is not reached.
    if (failed > 0) {
        throw BoardError(std::to_string(failed) + " of " + std::to_string(o.callers.size()) +
                         " calls ended early");
    }
    if (quiet) {
        throw BoardError("a call ended because the keyword search went quiet", 2);
    }
}

} // namespace

void add_call_command(CLI::App& app) {
    // Parsing writes into these fields after this function has returned; the callback's copy of
    // the pointer keeps them alive until then.
    auto o = std::make_shared<CallOptions>();
    CLI::App* call = app.add_subcommand(
        "call",
        "Let callers call the board and use the keyword search. With one caller and no script "
        "the call is yours at the terminal; with scripts, callers follow them side by side. "
        "Script lines: choose all | choose <conference>..., cdrom on|off, "
        "halt after <files> | halt off, search <text>, "
        "new last-call | new <days>, show <file>, download <file>, forward <file>, "
        "answer yes|no, quit, close.");
    call->add_option("--board", o->folder, "Folder of the board")->required();
    call->add_option("--plugin", o->plugin,
                     "The plug-in library (default: $KWBOARD_PLUGIN, else the VEZOVAR.so "
                     "beside kwboard: ../lib/keyword/ installed, ../plugin/ in the build)");
    call->add_option("--caller", o->callers, "Login of a caller (repeatable)")->required();
    call->add_option("--script", o->scripts, "Script of the caller given in the same place");
    auto* tagged = call->add_flag("--tagged", o->tagged,
                                  "Start the plug-in with -T: fetch the callers' tagged files");
    auto* tagged_callers = call->add_option("--tagged-caller", o->tagged_callers,
                                            "Start the plug-in with -T for this caller only "
                                            "(repeatable)");
    tagged_callers->excludes(tagged);
    call->add_flag("--new", o->new_files, "Start the plug-in with -N: new files first")
        ->excludes(tagged);
    add_now_option(*call, o->now);
    call->add_option("--lock-wait", o->lock_wait,
                     "Seconds a write waits for another program's lock on the board's database "
                     "before the call it is for ends (default 10)")
        ->check(CLI::Range(0.0, 3600.0));
    call->callback([o]() { run_calls(*o); });
}

} // namespace board
