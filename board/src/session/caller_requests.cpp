// The board's side of a caller's call between entry-point calls: what it
// does with each request the plug-in filed, and which phase follows.

#include "calendar/calendar.hpp"
#include "errors/board_error.hpp"
#include "session/caller_session.hpp"
#include "session/commands.hpp"
#include "session/search_wording.hpp"
#include "site/caller_files.hpp"

#include <algorithm>
#include <keyword/keyword.h>

namespace board {
namespace {

// The tag status whose words tell the caller why a download was refused.
int16_t refusal_status(uint8_t code) {
    // on_request passes only the four refusal codes, so the default stands for KW_RQ_NO_CREDIT.
    switch (code) {
    case KW_RQ_NO_BYTES_LEFT:
        return KW_TAG_NO_BYTES;
    case KW_RQ_FILES_RATIO:
        return KW_TAG_FILES_RATIO;
    case KW_RQ_BYTES_RATIO:
        return KW_TAG_BYTES_RATIO;
    default:
        return KW_TAG_NO_CREDIT;
    }
}

} // namespace

void CallerSession::on_request(const RequestRecord& r) {
    if (r.reserved() != 0) {
        fault("request " + std::to_string(r.code()) + " with a reserved byte of " +
              std::to_string(r.reserved()));
    }
    switch (r.code()) {
    case KW_RQ_START_PLAIN:
        enter(Phase::choosing);
        break;
    case KW_RQ_START_NEW: {
        dialogue_.looking_for_new_files();
        SearchChoice wished;
        wished.new_days = since_last_call;
        list_conferences_for(wished);
        break;
    }
    case KW_RQ_SEARCH_HEADER:
        offers_.clear();
        dialogue_.search_header(r.text(), r.number());
        break;
    case KW_RQ_CONF_ENTRY:
        offers_.push_back({r.id(), r.text()});
        break;
    case KW_RQ_CONF_LIST_END:
        if (phase_ == Phase::listing) {
            enter(Phase::choosing_conferences);
        } else {
            enter(Phase::choosing);
        }
        break;
    case KW_RQ_SEARCH_STARTED:
        dialogue_.searching();
        halt_when_due();
        break;
    case KW_RQ_SEARCHING_CONF:
    case KW_RQ_SEARCHING_LIB:
        break;
    case KW_RQ_CONF_HEADING:
        results().conference_heading(r);
        dialogue_.conference_heading(r.text());
        break;
    case KW_RQ_LIB_HEADING:
        results().library_heading(r);
        dialogue_.library_heading(r.text());
        break;
    case KW_RQ_FILE_FOUND:
        offered_.add(r.id());
        dialogue_.file_found(r.id(), results().file_found(r));
        halt_when_due();
        break;
    case KW_RQ_SEARCH_DONE:
        halt_after_.reset();
        services_.search_ended(line_);
        enter(save_results() && courier_ ? Phase::offering_results : Phase::choosing);
        break;
    case KW_RQ_SEARCH_STOPPED:
        halt_after_.reset();
        services_.search_ended(line_);
        results().abandon();
        results_.reset();
        dialogue_.search_stopped();
        enter(Phase::choosing);
        break;
    case KW_RQ_DETAILS_MAIN:
        details().main_part(r);
        break;
    case KW_RQ_DETAILS_DATES:
        details().dates(r);
        break;
    case KW_RQ_DETAILS_TEXT:
        details().text_piece(r);
        break;
    case KW_RQ_DETAILS_END:
        if (details().host_value() != details_asked_) {
            fault("rqDetailsMain did not return the board's value of cmdShowFile");
        }
        dialogue_.details(details().finish(r.id()));
        enter(Phase::choosing);
        break;
    case KW_RQ_DOWNLOADING:
        dialogue_.downloading(r.text());
        enter(Phase::choosing);
        break;
    case KW_RQ_NO_BYTES_LEFT:
    case KW_RQ_FILES_RATIO:
    case KW_RQ_BYTES_RATIO:
    case KW_RQ_NO_CREDIT:
        dialogue_.download_refused(refusal_status(r.code()));
        enter(Phase::choosing);
        break;
    case KW_RQ_START_TAGGED:
        switch (tagged_.start(*home_)) {
        case TaggedRun::Start::run:
            begin_tagged_run();
            break;
        case TaggedRun::Start::ask_first:
            enter(Phase::confirming_tagged_run);
            break;
        case TaggedRun::Start::none:
            leave(KW_CMD_EXIT);
            break;
        }
        break;
    case KW_RQ_SETTINGS_LOADED:
    case KW_RQ_NEXT_TAGGED:
        if (auto command = tagged_.next_command()) {
            if (command->code() == KW_CMD_TAGGED_FILE) {
                offered_.add(command->id());
            }
            send(*command);
        } else {
            fault("the plug-in asked for a tagged file outside a tagged run");
        }
        break;
    case KW_RQ_TAGGED_STATUS:
        if (!tagged_.answered(r.id(), r.value(), not_sent_)) {
            fault("rqTaggedStatus for file " + std::to_string(r.id()) +
                  ", which is not the tagged file last relayed");
        }
        break;
    case KW_RQ_NOT_DOWNLOADED:
        // The run stops here; it stays the phase until the plug-in ends the
        // call, so that a plug-in gone quiet is told to exit again.
        dialogue_.not_downloaded(r.text());
        send(RequestRecord::command(KW_CMD_EXIT));
        break;
    case KW_RQ_END:
        enter(Phase::ending);
        break;
    default:
        fault("request code " + std::to_string(r.code()) + " is none of the plug-in's");
    }
}

// The conference list is complete: the caller chooses, and the search starts.
// Only a choice among the conferences offered is searched: anything else
// runs no search and leaves the caller's results file as it is.
bool CallerSession::start_search() {
    if (offers_.empty()) {
        dialogue_.nothing_to_search(site_.board().conference_count() == 0);
        enter(Phase::choosing);
        return false;
    }
    std::optional<SearchChoice> choice = dialogue_.choose(wished_search_, offers_);
    if (!choice) {
        return false;
    }
    if (!choice->all_conferences) {
        for (int32_t id : choice->conferences) {
            if (std::none_of(offers_.begin(), offers_.end(),
                             [id](const ConferenceOffer& c) { return c.id == id; })) {
                dialogue_.conference_not_offered(id);
                enter(Phase::choosing);
                return false;
            }
        }
    }
    halt_after_ = choice->halt_after;
    // The tag folder line names where the caller's offline reader keeps the
    // tag file: the caller's folder on the board for a call on one machine,
    // the caller's own folder on their PC for a call over the line.
    int32_t now = site_.clock().now();
    results().start(*home_, {search_wording(*choice, line_.caller), services_.system_name(),
                             courier_ ? line_.caller.offline_folder : home_->path().string(),
                             caller_date_text(now) + " " + time_text(now)});
    for (const RequestRecord& command : search_commands(*choice)) {
        send(command);
    }
    enter(Phase::searching);
    return true;
}

bool CallerSession::confirm_tagged_run() {
    std::optional<bool> yes = dialogue_.wants_tagged_files();
    if (!yes) {
        return false;
    }
    if (*yes) {
        begin_tagged_run();
    } else {
        tagged_.put_off();
        leave(KW_CMD_EXIT);
    }
    return true;
}

void CallerSession::begin_tagged_run() {
    send(RequestRecord::command(KW_CMD_LOAD_DOWNLOAD_SETTINGS));
    enter(Phase::tagged_run);
}

// Halts the search once it has found the files the caller wanted.
void CallerSession::halt_when_due() {
    if (phase_ == Phase::searching && halt_after_ &&
        results().found() >= static_cast<size_t>(*halt_after_)) {
        dialogue_.halting(results().found());
        halt_after_.reset();
        enter(Phase::halting);
    }
}

bool CallerSession::save_results() {
    ResultsRecorder& recorder = results();
    size_t found = recorder.found();
    try {
        recorder.save();
    } catch (const BoardError& e) {
        // The caller is told and the call goes on; the old results stay.
        results_.reset();
        dialogue_.results_not_saved(found, e.what());
        return false;
    }
    results_.reset();
    // A caller on the line has no business with the board's folders.
    dialogue_.results_saved(found, courier_ ? std::filesystem::path(results_file_leaf)
                                            : home_->path() / results_file_leaf);
    return true;
}

void CallerSession::offer_results() {
    std::optional<bool> yes = dialogue_.wants_results_file();
    if (!yes) {
        return;
    }
    enter(Phase::choosing);
    if (*yes) {
        send_results();
    }
}

void CallerSession::send_results() {
    courier_->send_results(*home_);
}

} // namespace board
