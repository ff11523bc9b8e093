#pragma once
// One caller's call, the board's side of it: the plug-in instance on the
// caller's line, driven one entry-point call at a time. Answers and commands
// go to the plug-in in later calls, never inside the call that asked; after
// every call the board acts on what the plug-in handed over. Where the call
// stands is its phase (session/caller_phase.hpp); what the caller reads is
// said by the dialogue.

#include "caller/dialogue.hpp"
#include "disk/folder.hpp"
#include "services/board_services.hpp"
#include "session/caller_phase.hpp"
#include "session/courier.hpp"
#include "session/details_report.hpp"
#include "session/download_desk.hpp"
#include "session/offered_files.hpp"
#include "session/results_recorder.hpp"
#include "session/tagged_run.hpp"
#include "site/board_site.hpp"
#include "site/session_lock.hpp"

#include <memory>
#include <optional>
#include <plugin_loader/plugin_library.hpp>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace board {

struct SessionSetup {
    CallerRow caller;
    std::string start_parameter; // "" for a search, "-N", or "-T" for the tagged files
    LineHandle handle{};
    // Entry-point calls in a row after which a plug-in that neither files a
    // request nor queries counts as waiting for something that never comes.
    size_t quiet_limit = 10000;
    // How files travel to and from a caller on the line; none for a call on
    // one machine, where the caller's folder is on the board.
    Courier* courier = nullptr;
};

class CallerSession {
  public:
    CallerSession(BoardSite& site, const plugin_loader::EntryPoints& plugin,
                  BoardServices& services, SessionSetup setup, Dialogue& dialogue);
    ~CallerSession();
    CallerSession(const CallerSession&) = delete;
    CallerSession& operator=(const CallerSession&) = delete;

    // The line's turn: one entry-point call for this caller, and the board's
    // work after it. A failure of the board on the line (its database, the
    // caller's folder) ends this call only.
    void tick();
    bool finished() const { return phase_ == Phase::ended; }
    // True while the line's turns do nothing: the caller is typing or has a
    // page to read, or a transfer runs.
    bool waiting() const;
    // The line dropped: the call ends where it stands, the plug-in instance
    // is destroyed and nothing that did not arrive is charged.
    void hang_up();
    // True when the board gave up on a plug-in that went quiet.
    bool abandoned() const { return abandoned_; }
    // Times the plug-in went quiet in a wait.
    size_t quiet_spells() const { return quiet_spells_seen_; }
    // Why the board ended the call before its end, if it did.
    const std::optional<std::string>& failure() const { return failure_; }

    // Every rule of the boundary the plug-in was seen to break.
    std::vector<std::string> faults() const;
    // What the sysop should put right that the call came upon.
    const std::vector<std::string>& notes() const { return notes_; }
    // The files the caller forwarded to the sysop in this call.
    const std::vector<int32_t>& forwards() const { return forwards_; }
    const CallerLine& line() const { return line_; }

  private:
    // The one place the phase changes. The end is final: once the plug-in
    // has filed rqEnd, what else it filed is still acted on, but the call
    // ends.
    void enter(Phase next);

    // caller_session.cpp: the call's life and the line's turn.
    void turn();
    // The caller's folder and session lock, the books settled, the plug-in's
    // instance made; false when the caller is on line elsewhere.
    bool open_line();
    void connect();
    void call_plugin();
    // Throws again the failure a service held during the last entry-point
    // call: it stops the run like any other.
    void throw_held_failure();
    void after_call(std::optional<int16_t> command_result);
    // The board's work on what the last call handed over, once the files it
    // took have reached the caller or failed to.
    void finish_call_work();
    std::vector<DownloadOutcome> hand_over_taken();
    void went_quiet();
    // `line_open`: the caller is still there to be offered the tag file.
    void end_call(bool line_open = true);
    // The call is over: the caller is told so.
    void close_call();
    void fail(const std::string& why);
    bool instance_alive() const {
        return phase_ != Phase::connecting && phase_ != Phase::ended && !after_instance();
    }
    bool after_instance() const {
        return phase_ == Phase::offering_tag_file || phase_ == Phase::sending_tag_file;
    }

    // caller_requests.cpp: what the board does with a request.
    void on_request(const RequestRecord& r);
    // False while the caller is still choosing.
    bool start_search();
    bool confirm_tagged_run();
    void begin_tagged_run();
    void halt_when_due();
    bool save_results();
    void offer_results();
    void send_results();
    void offer_tag_file();

    // caller_turn.cpp: the caller's next wish as commands. Only a file
    // offered in this call (found, or relayed from the tag file) is shown or
    // sent, and each is sent once. False when the plug-in has nothing to do
    // at this turn: the caller is still typing, or the wish is a transfer,
    // which the board serves alone.
    bool take_turn();
    bool offered(int32_t file_id) const { return offered_.contains(file_id); }
    void list_conferences_for(const SearchChoice& wished);
    void leave(uint8_t command_code);

    void send(const RequestRecord& command) { commands_.push_back(command); }
    void fault(std::string text) { faults_.push_back(std::move(text)); }
    // Made when first used, and the recorder let go with its search: a
    // caller at the menu holds neither.
    DetailsReport& details();
    ResultsRecorder& results();

    BoardSite& site_;
    const plugin_loader::EntryPoints& plugin_;
    BoardServices& services_;
    Dialogue& dialogue_;
    DownloadDesk desk_;
    CallerLine line_;
    size_t quiet_limit_;
    Courier* courier_;

    Phase phase_ = Phase::connecting;
    bool abandoned_ = false;
    size_t quiet_calls_ = 0;
    size_t quiet_spells_ = 0;
    // Due in later calls, first in first out. Vectors, not deques: a line
    // has a few at most, and an empty deque holds more than half a kilobyte.
    std::vector<RequestRecord> commands_;
    // What the last call handed over, held while its downloads travel.
    struct HeldWork {
        std::vector<RequestRecord> filed;
        std::vector<int32_t> forwarded;
        std::vector<DownloadOutcome> handed_over;
    };
    std::optional<HeldWork> held_;

    SearchChoice wished_search_;        // listing: what the caller wants searched
    std::optional<int32_t> halt_after_; // searching: the caller's count of files
    std::vector<ConferenceOffer> offers_;
    std::unique_ptr<DetailsReport> details_;
    int32_t details_asked_ = 0;
    TaggedRun tagged_;
    std::optional<SessionLock> lock_;
    std::optional<Folder> home_;               // the caller's folder, held open
    std::unique_ptr<ResultsRecorder> results_; // writes into home_, so goes before it
    OfferedFiles offered_;                     // files the caller may be given
    std::unordered_set<int32_t> handed_;       // files the plug-in took in this call
    // Files taken in the last call but not sent, with their tag status.
    std::unordered_map<int32_t, int16_t> not_sent_;
    size_t quiet_spells_seen_ = 0;
    std::optional<std::string> failure_;
    std::vector<std::string> faults_;
    std::vector<std::string> notes_;
    std::vector<int32_t> forwards_;
};

} // namespace board
