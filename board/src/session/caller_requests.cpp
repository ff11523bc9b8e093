// The board's side of a caller's call between entry-point calls: what it
// does with each request the plug-in filed.

#include "calendar/calendar.hpp"
#include "session/caller_session.hpp"
#include "session/commands.hpp"
#include "session/search_wording.hpp"

#include <files/tag_status.hpp>
#include <keyword/keyword.h>

namespace board {
namespace {

// The text a caller reads for a download the plug-in refused.
std::string_view refusal_text(uint8_t code) {
    switch (code) {
    case KW_RQ_NO_BYTES_LEFT:
        return offline::TagStatusText(KW_TAG_NO_BYTES);
    case KW_RQ_FILES_RATIO:
        return offline::TagStatusText(KW_TAG_FILES_RATIO);
    case KW_RQ_BYTES_RATIO:
        return offline::TagStatusText(KW_TAG_BYTES_RATIO);
    default:
        return offline::TagStatusText(KW_TAG_NO_CREDIT);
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
        caller_turn_ = true;
        break;
    case KW_RQ_START_NEW:
        screen() << "Looking for the files that are new since your last call.\n";
        wished_search_ = SearchChoice{};
        wished_search_->new_days = since_last_call;
        commands_.push_back(RequestRecord::command(KW_CMD_PREPARE_SEARCH));
        break;
    case KW_RQ_SEARCH_HEADER:
        offers_.clear();
        screen() << r.text() << ": " << r.number() << " day(s) since your last call.\n";
        break;
    case KW_RQ_CONF_ENTRY:
        offers_.push_back({r.id(), r.text()});
        break;
    case KW_RQ_CONF_LIST_END:
        if (wished_search_) {
            SearchChoice choice = dialogue_.choose(*wished_search_, offers_);
            wished_search_.reset();
            halt_after_ = choice.halt_after;
            results_.start(search_wording(choice, line_.caller.last_call));
            for (const RequestRecord& command : search_commands(choice)) {
                commands_.push_back(command);
            }
        } else {
            caller_turn_ = true;
        }
        break;
    case KW_RQ_SEARCH_STARTED:
        screen() << "Searching...\n";
        halt_when_due();
        break;
    case KW_RQ_SEARCHING_CONF:
    case KW_RQ_SEARCHING_LIB:
        break;
    case KW_RQ_CONF_HEADING:
        results_.conference_heading(r);
        screen() << r.text() << "\n";
        break;
    case KW_RQ_LIB_HEADING:
        results_.library_heading(r);
        screen() << "  " << r.text() << "\n";
        break;
    case KW_RQ_FILE_FOUND:
        screen() << "    " << r.id() << "  " << results_.file_found(r) << "\n";
        halt_when_due();
        break;
    case KW_RQ_SEARCH_DONE: {
        halt_after_.reset();
        int32_t now = site_.clock().now();
        auto error = results_.save(results_file(), services_.system_name(), line_.caller.folder,
                                   caller_date_text(now) + " " + time_text(now));
        screen() << results_.found() << " file" << (results_.found() == 1 ? "" : "s") << " found. "
                 << (error ? "The results file could not be written: " + *error
                           : "Results file: " + results_file().string())
                 << "\n";
        caller_turn_ = true;
        break;
    }
    case KW_RQ_SEARCH_STOPPED:
        halt_after_.reset();
        screen() << "The search was stopped.\n";
        caller_turn_ = true;
        break;
    case KW_RQ_DETAILS_MAIN:
        details_.main_part(r);
        break;
    case KW_RQ_DETAILS_DATES:
        details_.dates(r);
        break;
    case KW_RQ_DETAILS_TEXT:
        details_.text_piece(r);
        break;
    case KW_RQ_DETAILS_END:
        if (details_.host_value() != details_asked_) {
            fault("rqDetailsMain did not return the board's value of cmdShowFile");
        }
        details_.show(screen(), r.id());
        details_.clear();
        caller_turn_ = true;
        break;
    case KW_RQ_DOWNLOADING:
        screen() << r.text() << "\n";
        caller_turn_ = true;
        break;
    case KW_RQ_NO_BYTES_LEFT:
    case KW_RQ_FILES_RATIO:
    case KW_RQ_BYTES_RATIO:
    case KW_RQ_NO_CREDIT:
        screen() << refusal_text(r.code()) << "\n";
        caller_turn_ = true;
        break;
    case KW_RQ_START_TAGGED:
    case KW_RQ_SETTINGS_LOADED:
    case KW_RQ_NEXT_TAGGED:
    case KW_RQ_TAGGED_STATUS:
    case KW_RQ_NOT_DOWNLOADED:
        if (auto broken = tagged_.on_request(r, not_sent_)) {
            fault(*broken);
        }
        break;
    case KW_RQ_END:
        ended_by_plugin_ = true;
        break;
    default:
        fault("request code " + std::to_string(r.code()) + " is none of the plug-in's");
    }
}

void CallerSession::halt_when_due() {
    if (halt_after_ && results_.found() >= static_cast<size_t>(*halt_after_)) {
        screen() << "> halt after " << results_.found() << " file"
                 << (results_.found() == 1 ? "" : "s") << "\n";
        halt_after_.reset();
        halt_due_ = true;
    }
}

} // namespace board
