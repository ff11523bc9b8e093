#include "session/caller_session.hpp"

#include "calendar/calendar.hpp"
#include "session/commands.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <files/results_file.hpp>
#include <files/tag_status.hpp>
#include <keyword/keyword.h>
#include <utility>

namespace board {
namespace {

const char* results_leaf = "KEYWORD.KQR";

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

std::string wording_of(const SearchChoice& c, int32_t last_call) {
    std::string where = " in all conferences";
    if (!c.all_conferences) {
        where = " in conference" + std::string(c.conferences.size() == 1 ? "" : "s");
        for (size_t i = 0; i < c.conferences.size(); ++i) {
            where += (i ? ", " : " ") + std::to_string(c.conferences[i]);
        }
    }
    if (!c.is_new_files()) {
        return "Search for \"" + c.text + "\"" + where + (c.include_cdrom ? " and on CD-ROM" : "");
    }
    if (*c.new_days == since_last_call) {
        return "New files since the last call on " + caller_date_text(last_call) + where;
    }
    return "New files of the last " + std::to_string(*c.new_days) + " day(s)" + where;
}

} // namespace

CallerSession::CallerSession(BoardSite& site, const PluginEntryPoints& plugin,
                             BoardServices& services, SessionSetup setup, Dialogue& dialogue)
    : site_(site), plugin_(plugin), services_(services), dialogue_(dialogue), desk_(site),
      quiet_limit_(setup.quiet_limit) {
    line_.handle = setup.handle;
    line_.caller = std::move(setup.caller);
    line_.start_parameter = std::move(setup.start_parameter);
    services_.attach(line_);
}

CallerSession::~CallerSession() {
    if (instance_alive_) {
        plugin_.destroy(line_.handle.h1, line_.handle.h2);
    }
    services_.detach(line_);
}

std::vector<std::string> CallerSession::faults() const {
    std::vector<std::string> all = line_.faults;
    all.insert(all.end(), faults_.begin(), faults_.end());
    return all;
}

std::filesystem::path CallerSession::results_file() const {
    return std::filesystem::path(line_.caller.folder) / results_leaf;
}

std::filesystem::path CallerSession::tag_file() const {
    return std::filesystem::path(line_.caller.folder) / offline::kTagFileLeaf;
}

void CallerSession::start() {
    std::array<char, 14> name;
    name.fill('\x7f');
    int16_t type = plugin_.type(line_.handle.h1, line_.handle.h2, name.data());
    instance_alive_ = true;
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
    screen() << "Connected as " << line_.caller.first_name << " " << line_.caller.second_name
             << " to " << services_.system_name() << ".\n";
    after_call(std::nullopt);
}

void CallerSession::tick() {
    if (finished_) {
        return;
    }
    if (!started_) {
        started_ = true;
        start();
        return;
    }
    if (caller_turn_) {
        caller_turn_ = false;
        take_turn();
    }
    const uint16_t h1 = line_.handle.h1;
    const uint16_t h2 = line_.handle.h2;
    std::optional<int16_t> result;
    bool give_turn = false;
    size_t queries_before = line_.queries_made;
    if (halt_due_) {
        // A caller's halt does not wait for the answers still due; the
        // plug-in drops those that land after it.
        halt_due_ = false;
        result = plugin_.command(h1, h2, RequestRecord::command(KW_CMD_HALT_SEARCH).bytes(), 0);
        quiet_calls_ = 0;
    } else if (!line_.answers.empty()) {
        std::optional<AnswerBlock> answer = std::move(line_.answers.front());
        line_.answers.pop_front();
        size_t opened = line_.brackets_opened;
        plugin_.data(h1, h2, 0, answer ? answer->data() : nullptr);
        if (line_.brackets_opened != opened + 1 || line_.data_bracket != 0) {
            fault("PLUGDATA did not open and close its call with services 239 and 240");
            line_.data_bracket = 0;
        }
        quiet_calls_ = 0;
    } else if (!commands_.empty()) {
        RequestRecord command = commands_.front();
        commands_.pop_front();
        result = plugin_.command(h1, h2, command.bytes(), 0);
        give_turn = command.code() == KW_CMD_FORWARD_FILE;
        quiet_calls_ = 0;
    } else {
        plugin_.process(h1, h2);
        bool quiet = line_.filed.empty() && line_.queries_made == queries_before &&
                     line_.taken_for_download.empty() && line_.forwarded.empty();
        quiet_calls_ = quiet ? quiet_calls_ + 1 : 0;
    }
    after_call(result);
    if (give_turn) {
        caller_turn_ = true;
    }
    if (!finished_ && quiet_calls_ >= quiet_limit_) {
        quiet_calls_ = 0;
        went_quiet();
    }
}

void CallerSession::after_call(std::optional<int16_t> command_result) {
    std::vector<RequestRecord> filed = std::move(line_.filed);
    line_.filed.clear();
    if (!filed.empty()) {
        quiet_spells_ = 0;
    }
    bool sent_end = false;
    for (const RequestRecord& r : filed) {
        sent_end = sent_end || r.code() == KW_RQ_END;
    }
    if (command_result && (*command_result == 2) != sent_end) {
        fault("PLUGCOMMAND gave " + std::to_string(*command_result) +
              (sent_end ? " after sending rqEnd" : " without sending rqEnd"));
    }
    // The files taken in the call are handed over first, so that the status
    // of a tagged file the board could not send says so.
    std::vector<DownloadOutcome> handed_over;
    not_sent_.clear();
    for (int32_t id : std::exchange(line_.taken_for_download, {})) {
        handed_over.push_back(desk_.hand_over(line_.caller, id));
        if (!handed_over.back().copied) {
            not_sent_.push_back(id);
        }
    }
    for (const RequestRecord& r : filed) {
        on_request(r);
    }
    for (const DownloadOutcome& outcome : handed_over) {
        screen() << outcome.message << "\n";
    }
    for (int32_t id : std::exchange(line_.forwarded, {})) {
        screen() << "File " << id << " is forwarded to the sysop.\n";
    }
    if (ended_by_plugin_) {
        end_call();
    }
}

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
            results_.start(wording_of(choice, line_.caller.last_call));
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
        on_tagged_request(r);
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

void CallerSession::on_tagged_request(const RequestRecord& r) {
    switch (r.code()) {
    case KW_RQ_START_TAGGED:
        start_tagged_run();
        break;
    case KW_RQ_SETTINGS_LOADED:
    case KW_RQ_NEXT_TAGGED:
        relay_next_tag();
        break;
    case KW_RQ_TAGGED_STATUS: {
        int16_t status = r.value();
        if (status == KW_TAG_DOWNLOADED &&
            std::find(not_sent_.begin(), not_sent_.end(), r.id()) != not_sent_.end()) {
            status = KW_TAG_NO_SUCH_FILE;
        }
        if (!relay_ || !relay_->answer(r.id(), status)) {
            fault("rqTaggedStatus for file " + std::to_string(r.id()) +
                  ", which is not the tagged file last relayed");
            break;
        }
        screen() << "File " << r.id() << ": " << offline::TagStatusText(status) << "\n";
        if (auto error = relay_->save()) {
            screen() << "Your tag file could not be updated: " << *error << "\n";
        }
        break;
    }
    case KW_RQ_NOT_DOWNLOADED:
        screen() << r.text() << "\n";
        commands_.push_back(RequestRecord::command(KW_CMD_EXIT));
        break;
    }
}

void CallerSession::start_tagged_run() {
    relay_.emplace(tag_file());
    std::string error;
    if (!relay_->load(error)) {
        screen() << (error.empty() ? "You have no tagged files."
                                   : "Your tag file cannot be read: " + error)
                 << "\n";
        relay_.reset();
        commands_.push_back(RequestRecord::command(KW_CMD_EXIT));
        return;
    }
    screen() << "You have " << relay_->pairs().size() << " tagged file"
             << (relay_->pairs().size() == 1 ? "" : "s") << ", " << relay_->waiting()
             << " not downloaded yet.\n";
    if ((relay_->flags() & offline::kTagFlagPromptAtLogon) != 0 &&
        !dialogue_.confirm("Do you want to download your tagged files now?")) {
        relay_.reset();
        commands_.push_back(RequestRecord::command(KW_CMD_EXIT));
        return;
    }
    commands_.push_back(RequestRecord::command(KW_CMD_LOAD_DOWNLOAD_SETTINGS));
}

void CallerSession::relay_next_tag() {
    if (!relay_) {
        fault("the plug-in asked for a tagged file outside a tagged run");
        return;
    }
    if (auto command = relay_->next_command()) {
        commands_.push_back(*command);
    } else {
        commands_.push_back(RequestRecord::command(KW_CMD_TAGGED_DONE));
    }
}

void CallerSession::take_turn() {
    CallerAction action = dialogue_.next_action();
    switch (action.kind) {
    case CallerAction::Kind::search:
        wished_search_ = action.search;
        commands_.push_back(RequestRecord::command(KW_CMD_PREPARE_SEARCH));
        break;
    case CallerAction::Kind::show:
    case CallerAction::Kind::download: {
        // The plug-in ends the details of a file it is not given without a
        // word, so the board asks only for files it has.
        auto file = site_.board().file(action.file_id);
        if (!file) {
            screen() << "The board has no file " << action.file_id << ".\n";
            caller_turn_ = true;
        } else if (action.kind == CallerAction::Kind::show) {
            details_asked_ += 1;
            commands_.push_back(show_command(file->id, details_asked_));
        } else {
            commands_.push_back(download_command(*file));
        }
        break;
    }
    case CallerAction::Kind::forward:
        commands_.push_back(RequestRecord::command(KW_CMD_FORWARD_FILE).set_id(action.file_id));
        break;
    case CallerAction::Kind::quit:
        commands_.push_back(RequestRecord::command(KW_CMD_EXIT));
        break;
    case CallerAction::Kind::close:
        commands_.push_back(RequestRecord::command(KW_CMD_CLOSE));
        break;
    }
}

void CallerSession::went_quiet() {
    ++quiet_spells_;
    fault("the plug-in went quiet in a wait (" + std::to_string(quiet_limit_) +
          " calls without a request or a query)");
    if (quiet_spells_ >= 2) {
        screen() << "The keyword search stopped answering; the call ends.\n";
        abandoned_ = true;
        end_call();
        return;
    }
    if (relay_) {
        commands_.push_back(RequestRecord::command(KW_CMD_EXIT));
    } else {
        caller_turn_ = true;
    }
}

void CallerSession::end_call() {
    if (instance_alive_) {
        plugin_.destroy(line_.handle.h1, line_.handle.h2);
        instance_alive_ = false;
    }
    line_.filed.clear();
    if (relay_ && relay_->delete_if_done()) {
        screen() << "All your tagged files are downloaded; your tag file is deleted.\n";
    }
    site_.callers().set_last_call(line_.caller.id, site_.clock().now());
    screen() << "Goodbye.\n";
    finished_ = true;
}

} // namespace board
