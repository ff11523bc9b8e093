// One caller's line: the plug-in instance driven one entry-point call at a
// time, and after every call the board's work on what it handed over.

#include "session/caller_session.hpp"

#include "db/forward_log.hpp"
#include "plugin/plugin_package.hpp"
#include "session/books.hpp"
#include "site/caller_files.hpp"

#include <array>
#include <cstring>
#include <keyword/keyword.h>
#include <utility>

namespace board {

// Drives one caller's call as a state machine around a plug-in instance. tick runs turn, which
// does nothing while the caller or a transfer is awaited, and otherwise takes the phase's step
// with the caller, makes one entry-point call, or both. What the services leave on line_ during
// that call is moved by after_call into held_, and finish_call_work passes each request to
// on_request, which chooses the next phase. When a transfer is running, held_ carries that work
// over to a later turn.
CallerSession::CallerSession(BoardSite& site, const plugin_loader::EntryPoints& plugin,
                             BoardServices& services, SessionSetup setup, Dialogue& dialogue)
    : site_(site), plugin_(plugin), services_(services), dialogue_(dialogue), desk_(site),
      quiet_limit_(setup.quiet_limit), courier_(setup.courier),
      tagged_(site, setup.caller.id, dialogue) {
    line_.handle = setup.handle;
    line_.caller = std::move(setup.caller);
    line_.start_parameter = std::move(setup.start_parameter);
    services_.attach(line_);
}

CallerSession::~CallerSession() {
    // The instance goes while line_ is still attached, so a service call made during destroy still
    // finds its line.
    if (instance_alive()) {
        plugin_.destroy(line_.handle.h1, line_.handle.h2);
    }
    services_.detach(line_);
}

DetailsReport& CallerSession::details() {
    if (!details_) {
        details_ = std::make_unique<DetailsReport>();
    }
    return *details_;
}

// Created on first use and dropped by save_results or a stopped search, so each search records
// into a fresh object.
ResultsRecorder& CallerSession::results() {
    if (!results_) {
        results_ = std::make_unique<ResultsRecorder>();
    }
    return *results_;
}

std::vector<std::string> CallerSession::faults() const {
    std::vector<std::string> all = line_.faults;
    all.insert(all.end(), faults_.begin(), faults_.end());
    return all;
}

void CallerSession::enter(Phase next) {
    // A refused change is dropped silently, so callers need not check first. If one call files
    // rqEnd and then rqDownloading, the second asks for choosing, but the phase stays ending.
    bool last_steps =
        next == Phase::ended || next == Phase::offering_tag_file || next == Phase::sending_tag_file;
    if (phase_ == Phase::ended || ((phase_ == Phase::ending || after_instance()) && !last_steps)) {
        return;
    }
    phase_ = next;
}

bool CallerSession::waiting() const {
    return phase_ != Phase::ended &&
           (dialogue_.waiting_for_caller() || (courier_ && courier_->busy()));
}

// BoardRun ticks its lines one after another, so a BoardError is caught here: it ends this call
// and the round goes on to the other lines.
void CallerSession::tick() {
    try {
        turn();
    } catch (const BoardError& e) {
        fail(e.what());
    }
}

void CallerSession::turn() {
    if (waiting()) {
        return;
    }
    // Work put off by after_call is finished before the phase is read, because its requests may
    // change the phase or end the call.
    if (held_) {
        finish_call_work();
    }
    switch (phase_) {
    case Phase::ended:
        return;
    case Phase::connecting:
        if (open_line()) {
            connect();
        }
        return;
    case Phase::choosing:
        if (!take_turn()) {
            return;
        }
        break;
    case Phase::choosing_conferences:
        // False means there is nothing to send, because the caller has not answered yet or no
        // search was started. On true the turn goes on to call_plugin.
        if (!start_search()) {
            return;
        }
        break;
    case Phase::confirming_tagged_run:
        if (!confirm_tagged_run()) {
            return;
        }
        break;
    case Phase::offering_results:
        offer_results();
        return;
    case Phase::offering_tag_file:
        offer_tag_file();
        return;
    case Phase::sending_tag_file:
        // The check at the top of turn holds the line while the courier is busy, so reaching this
        // case means the transfer is over.
        close_call();
        return;
    default:
        break;
    }
    call_plugin();
}

void CallerSession::hang_up() {
    if (phase_ == Phase::ended) {
        return;
    }
    try {
        if (courier_) {
            courier_->abort();
        }
        // The statuses of tagged files that did not arrive stay as they were.
        held_.reset();
        // While connecting there is no instance and no call to record yet; after the instance is
        // gone, end_call has already done its part. In between, end_call(false) destroys the
        // instance and records the call without offering the tag file.
        if (phase_ == Phase::connecting || after_instance()) {
            enter(Phase::ended);
        } else {
            end_call(false);
        }
    } catch (const BoardError& e) {
        fail(e.what());
    }
}

bool CallerSession::open_line() {
    home_.emplace(open_caller_folder(site_.paths(), line_.caller.folder));
    // The lock comes before settle_books, which changes the caller's journal and files and must
    // not run beside another session of the same caller.
    lock_ = SessionLock::take(site_.paths(), line_.caller.id);
    if (!lock_) {
        dialogue_.already_on_line(line_.caller.login);
        failure_ = line_.caller.login + " is already on line in another session";
        enter(Phase::ended);
        return false;
    }
    settle_books(site_, line_.caller.id, *home_);
    return true;
}

void CallerSession::connect() {
    std::array<char, 14> name;
    // Filled with a byte that is neither text nor zero, so that bytes left unwritten show. With a
    // zeroed buffer, a plug-in that wrote just the 11 letters of the name would pass the check for
    // three trailing zeros.
    name.fill('\x7f');
    int16_t type = plugin_.type(line_.handle.h1, line_.handle.h2, name.data());
    enter(Phase::starting);
    throw_held_failure();
    if (type != 3) {
        fault("PLUGTYPE gave " + std::to_string(type) + ", not 3");
    }
    if (std::memcmp(name.data(), "VEZOVAR.DLL\0\0\0", name.size()) != 0) {
        fault("PLUGTYPE did not write \"VEZOVAR.DLL\" and three zero bytes");
    }
    if (line_.instance == nullptr) {
        fault("PLUGTYPE kept no instance with service 304");
    }
    if (list_package(plugin_, line_.handle.h1, line_.handle.h2) != expected_package()) {
        fault("PLUGNEXTDLL did not name the four package files in order");
    }
    dialogue_.connected(line_.caller.first_name, line_.caller.second_name, services_.system_name(),
                        line_.caller.never_called);
    // Picks up whatever was filed during the calls above; no command was sent, so there is no
    // result to check.
    after_call(std::nullopt);
}

// One entry-point call, in this order: the caller's halt, an answer due, a
// command due, else a step of the plug-in's own.
void CallerSession::call_plugin() {
    const uint16_t h1 = line_.handle.h1;
    const uint16_t h2 = line_.handle.h2;
    std::optional<int16_t> result;
    bool sent_forward = false;
    bool quiet = false;
    size_t queries_before = line_.queries_made;
    // Halting lasts for one call. Going back to searching first keeps the next turn from sending a
    // second halt.
    if (phase_ == Phase::halting) {
        // A caller's halt does not wait for the answers still due; the
        // plug-in drops those that land after it.
        enter(Phase::searching);
        result = plugin_.command(h1, h2, RequestRecord::command(KW_CMD_HALT_SEARCH).bytes(), 0);
    } else if (!line_.answers.empty()) {
        // Taken out of the list before the call, since services running inside PLUGDATA may change
        // the list. An empty answer reaches the plug-in as a null pointer.
        std::optional<AnswerBlock> answer = std::move(line_.answers.front());
        line_.answers.erase(line_.answers.begin());
        size_t opened = line_.brackets_opened;
        plugin_.data(h1, h2, 0, answer ? answer->data() : nullptr);
        // Exactly one bracket must have been opened and none left open: a count of 5 before the
        // call has to be 6 after it. The reset keeps one bad call from spoiling the check of the
        // next.
        if (line_.brackets_opened != opened + 1 || line_.data_bracket != 0) {
            fault("PLUGDATA did not open and close its call with services 239 and 240");
            line_.data_bracket = 0;
        }
    } else if (!commands_.empty()) {
        RequestRecord command = commands_.front();
        commands_.erase(commands_.begin());
        if (command.code() == KW_CMD_START_SEARCH) {
            services_.search_starting(line_, command);
        }
        result = plugin_.command(h1, h2, command.bytes(), 0);
        sent_forward = command.code() == KW_CMD_FORWARD_FILE;
    } else {
        plugin_.process(h1, h2);
        // Read before after_call empties these lists. Only the plug-in's own steps can be quiet; a
        // halt, an answer or a command sets the count back to zero.
        quiet = line_.filed.empty() && line_.queries_made == queries_before &&
                line_.taken_for_download.empty() && line_.forwarded.empty();
    }
    throw_held_failure();
    quiet_calls_ = quiet ? quiet_calls_ + 1 : 0;
    after_call(result);
    // A request handled in after_call, rqEnd for one, may already have moved the phase, so only a
    // call still forwarding goes back to choosing.
    if (sent_forward && phase_ == Phase::forwarding) {
        enter(Phase::choosing);
    }
    // With a limit of 10000, the 10000th quiet step in a row ends the spell, and the next spell is
    // counted from zero.
    if (phase_ != Phase::ended && quiet_calls_ >= quiet_limit_) {
        quiet_calls_ = 0;
        went_quiet();
    }
}

// An exception kept on the line during an entry-point call is raised once the plug-in has
// returned. It is cleared as it is thrown, so it is not raised again, and it comes before
// after_call, so nothing from the failed call is handed over.
void CallerSession::throw_held_failure() {
    if (line_.failure) {
        std::rethrow_exception(std::exchange(line_.failure, nullptr));
    }
}

void CallerSession::after_call(std::optional<int16_t> command_result) {
    // Most calls of a walk hand over nothing at all.
    if (line_.filed.empty() && line_.taken_for_download.empty() && line_.forwarded.empty() &&
        !command_result && phase_ != Phase::ending) {
        return;
    }
    HeldWork& work = held_.emplace();
    work.filed = std::exchange(line_.filed, {});
    work.forwarded = std::exchange(line_.forwarded, {});
    // Any request breaks the run of quiet spells, so only two spells with no request between them
    // end the call.
    if (!work.filed.empty()) {
        quiet_spells_ = 0;
    }
    bool sent_end = false;
    for (const RequestRecord& r : work.filed) {
        sent_end = sent_end || r.code() == KW_RQ_END;
    }
    // A result of 2 and rqEnd must come together: 2 with rqEnd passes, while 2 without it, or 0
    // with it, is a fault.
    if (command_result && (*command_result == 2) != sent_end) {
        fault("PLUGCOMMAND gave " + std::to_string(*command_result) +
              (sent_end ? " after sending rqEnd" : " without sending rqEnd"));
    }
    // The files taken in the call are handed over first, so that the status
    // of a tagged file the board could not send says so; over the line that
    // waits until their transfers have ended.
    work.handed_over = hand_over_taken();
    if (!waiting()) {
        finish_call_work();
    }
}

void CallerSession::finish_call_work() {
    // Moved out first, because end_call below resets held_ while this work is still in use.
    HeldWork work = std::move(*held_);
    held_.reset();
    if (courier_) {
        work.handed_over = courier_->delivered();
    }
    // not_sent_ has to be filled before the requests are handled, since rqTaggedStatus looks there
    // for files that did not reach the caller.
    for (const DownloadOutcome& outcome : work.handed_over) {
        if (!outcome.copied()) {
            not_sent_[outcome.file_id] = outcome.tag_status();
        }
        if (!outcome.sysop_note.empty()) {
            notes_.push_back(outcome.sysop_note);
        }
    }
    for (const RequestRecord& r : work.filed) {
        on_request(r);
    }
    // While a search runs the list goes back to the line with its room: it
    // files a request for every file it finds.
    if (phase_ == Phase::searching && line_.filed.empty()) {
        work.filed.clear();
        line_.filed.swap(work.filed);
    }
    for (const DownloadOutcome& outcome : work.handed_over) {
        dialogue_.handed_over(outcome);
    }
    for (int32_t id : work.forwarded) {
        if (!offered(id)) {
            fault("service 294 for file " + std::to_string(id) +
                  ", which was not offered to the caller");
            continue;
        }
        ForwardLog(site_.database()).record(line_.caller.id, id, site_.clock().now());
        forwards_.push_back(id);
        dialogue_.forwarded(id);
    }
    if (phase_ == Phase::ending) {
        end_call();
    }
}

// The board hands out only what the caller was offered in this call, each
// file once; anything else the plug-in takes is a fault at the boundary.
// Over the line a file goes to the courier, which tells how it ended once its
// transfer is over.
std::vector<DownloadOutcome> CallerSession::hand_over_taken() {
    std::vector<DownloadOutcome> handed_over;
    not_sent_.clear();
    for (int32_t id : std::exchange(line_.taken_for_download, {})) {
        if (!offered(id)) {
            fault("service 291 for file " + std::to_string(id) +
                  ", which was not offered to the caller");
            not_sent_[id] = KW_TAG_NO_SUCH_FILE;
            continue;
        }
        // The id goes in before the outcome is known, so a failed hand-over also uses up the
        // file's one time.
        if (!handed_.insert(id).second) {
            fault("service 291 for file " + std::to_string(id) + " a second time in the call");
            continue;
        }
        bool tagged = phase_ == Phase::tagged_run;
        if (courier_) {
            courier_->send_download(line_.caller.id, id, tagged);
        } else {
            handed_over.push_back(desk_.hand_over(line_.caller.id, *home_, id, tagged));
        }
    }
    return handed_over;
}

void CallerSession::went_quiet() {
    // on_request's work resets nothing here: after_call sets quiet_spells_ back to zero when a
    // request is filed, while quiet_spells_seen_ goes on counting.
    ++quiet_spells_;
    ++quiet_spells_seen_;
    if (quiet_spells_ >= 2) {
        dialogue_.stopped_answering();
        abandoned_ = true;
        end_call();
        return;
    }
    if (phase_ == Phase::tagged_run) {
        send(RequestRecord::command(KW_CMD_EXIT));
    } else {
        enter(Phase::choosing);
    }
}

void CallerSession::end_call(bool line_open) {
    if (instance_alive()) {
        plugin_.destroy(line_.handle.h1, line_.handle.h2);
    }
    // A caller on the line has the statuses only once the tag file is home.
    bool offer = courier_ && line_open && tagged_.running();
    enter(offer ? Phase::offering_tag_file : Phase::ended);
    // Drops anything the plug-in filed while being destroyed, since no later step would handle it.
    line_.filed.clear();
    held_.reset();
    bool tags_kept = tagged_.end(*home_);
    line_.caller.last_call = site_.clock().now();
    line_.caller.never_called = false;
    site_.callers().set_last_call(line_.caller.id, line_.caller.last_call);
    // With an offer and a kept tag file the call stays in offering_tag_file, and a later turn asks
    // the caller. If no tag file was kept there is nothing to offer, and the call closes at once.
    if (!offer || !tags_kept) {
        close_call();
    }
}

void CallerSession::offer_tag_file() {
    std::optional<bool> yes = dialogue_.wants_tag_file();
    if (!yes) {
        return;
    }
    if (!*yes) {
        close_call();
        return;
    }
    courier_->send_tag_file(*home_);
    enter(Phase::sending_tag_file);
}

void CallerSession::close_call() {
    enter(Phase::ended);
    dialogue_.goodbye();
}

void CallerSession::fail(const std::string& why) {
    // The failure may come from end_call after it destroyed the instance, so this is checked
    // again. Unlike end_call, nothing here records the last call or ends the tagged run.
    if (instance_alive()) {
        plugin_.destroy(line_.handle.h1, line_.handle.h2);
    }
    enter(Phase::ended);
    line_.filed.clear();
    held_.reset();
    if (courier_) {
        courier_->abort();
    }
    failure_ = why;
    dialogue_.call_failed(why);
}

} // namespace board
