// One caller's line: the plug-in instance driven one entry-point call at a
// time, and after every call the board's work on what it handed over.

#include "session/caller_session.hpp"

#include "plugin/plugin_package.hpp"

#include <array>
#include <cstring>
#include <files/results_file.hpp>
#include <keyword/keyword.h>
#include <utility>

namespace board {
namespace {

std::filesystem::path tag_file_of(const CallerRow& caller) {
    return std::filesystem::path(caller.folder) / offline::kTagFileLeaf;
}

} // namespace

CallerSession::CallerSession(BoardSite& site, const plugin_loader::EntryPoints& plugin,
                             BoardServices& services, SessionSetup setup, Dialogue& dialogue)
    : site_(site), plugin_(plugin), services_(services), dialogue_(dialogue), desk_(site),
      quiet_limit_(setup.quiet_limit), courier_(setup.line ? setup.line->courier : nullptr),
      tag_folder_(setup.line ? setup.line->tag_folder : setup.caller.folder),
      tagged_(tag_file_of(setup.caller), dialogue) {
    line_.handle = setup.handle;
    line_.caller = std::move(setup.caller);
    line_.start_parameter = std::move(setup.start_parameter);
    services_.attach(line_);
}

CallerSession::~CallerSession() {
    if (instance_alive()) {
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
    return std::filesystem::path(line_.caller.folder) / results_file_leaf;
}

std::filesystem::path CallerSession::tag_file() const {
    return tag_file_of(line_.caller);
}

void CallerSession::enter(Phase next) {
    if (phase_ == Phase::ended || (phase_ == Phase::ending && next != Phase::ended)) {
        return;
    }
    phase_ = next;
}

bool CallerSession::waiting() const {
    return phase_ != Phase::ended &&
           (dialogue_.waiting_for_caller() || (courier_ && courier_->busy()));
}

void CallerSession::tick() {
    if (waiting()) {
        return;
    }
    if (held_) {
        finish_call_work();
    }
    switch (phase_) {
    case Phase::ended:
        return;
    case Phase::connecting:
        connect();
        return;
    case Phase::choosing:
        if (!take_turn()) {
            return;
        }
        break;
    case Phase::choosing_conferences:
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
    default:
        break;
    }
    call_plugin();
}

void CallerSession::hang_up() {
    if (phase_ == Phase::ended) {
        return;
    }
    if (courier_) {
        courier_->abort();
    }
    // The statuses of tagged files that did not arrive stay as they were.
    held_.reset();
    end_call();
}

void CallerSession::connect() {
    std::array<char, 14> name;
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
    dialogue_.connected(line_.caller.first_name, line_.caller.second_name, services_.system_name());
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
    if (phase_ == Phase::halting) {
        // A caller's halt does not wait for the answers still due; the
        // plug-in drops those that land after it.
        enter(Phase::searching);
        result = plugin_.command(h1, h2, RequestRecord::command(KW_CMD_HALT_SEARCH).bytes(), 0);
    } else if (!line_.answers.empty()) {
        std::optional<AnswerBlock> answer = std::move(line_.answers.front());
        line_.answers.pop_front();
        size_t opened = line_.brackets_opened;
        plugin_.data(h1, h2, 0, answer ? answer->data() : nullptr);
        if (line_.brackets_opened != opened + 1 || line_.data_bracket != 0) {
            fault("PLUGDATA did not open and close its call with services 239 and 240");
            line_.data_bracket = 0;
        }
    } else if (!commands_.empty()) {
        RequestRecord command = commands_.front();
        commands_.pop_front();
        result = plugin_.command(h1, h2, command.bytes(), 0);
        sent_forward = command.code() == KW_CMD_FORWARD_FILE;
    } else {
        plugin_.process(h1, h2);
        quiet = line_.filed.empty() && line_.queries_made == queries_before &&
                line_.taken_for_download.empty() && line_.forwarded.empty();
    }
    throw_held_failure();
    quiet_calls_ = quiet ? quiet_calls_ + 1 : 0;
    after_call(result);
    if (sent_forward && phase_ == Phase::forwarding) {
        enter(Phase::choosing);
    }
    if (phase_ != Phase::ended && quiet_calls_ >= quiet_limit_) {
        quiet_calls_ = 0;
        went_quiet();
    }
}

void CallerSession::throw_held_failure() {
    if (line_.failure) {
        std::rethrow_exception(std::exchange(line_.failure, nullptr));
    }
}

void CallerSession::after_call(std::optional<int16_t> command_result) {
    HeldWork& work = held_.emplace();
    work.filed = std::exchange(line_.filed, {});
    work.forwarded = std::exchange(line_.forwarded, {});
    if (!work.filed.empty()) {
        quiet_spells_ = 0;
    }
    bool sent_end = false;
    for (const RequestRecord& r : work.filed) {
        sent_end = sent_end || r.code() == KW_RQ_END;
    }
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
    HeldWork work = std::move(*held_);
    held_.reset();
    if (courier_) {
        work.handed_over = courier_->delivered();
    }
    not_sent_.clear();
    for (const DownloadOutcome& outcome : work.handed_over) {
        if (!outcome.copied()) {
            not_sent_.push_back(outcome.file_id);
        }
    }
    for (const RequestRecord& r : work.filed) {
        on_request(r);
    }
    for (const DownloadOutcome& outcome : work.handed_over) {
        dialogue_.handed_over(outcome);
    }
    for (int32_t id : work.forwarded) {
        dialogue_.forwarded(id);
    }
    if (phase_ == Phase::ending) {
        end_call();
    }
}

std::vector<DownloadOutcome> CallerSession::hand_over_taken() {
    std::vector<DownloadOutcome> handed_over;
    for (int32_t id : std::exchange(line_.taken_for_download, {})) {
        if (courier_) {
            courier_->send_download(line_.caller, id);
        } else {
            handed_over.push_back(desk_.hand_over(line_.caller, id));
        }
    }
    return handed_over;
}

void CallerSession::went_quiet() {
    ++quiet_spells_;
    fault("the plug-in went quiet in a wait (" + std::to_string(quiet_limit_) +
          " calls without a request or a query)");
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

void CallerSession::end_call() {
    if (instance_alive()) {
        plugin_.destroy(line_.handle.h1, line_.handle.h2);
    }
    enter(Phase::ended);
    line_.filed.clear();
    held_.reset();
    tagged_.end();
    site_.callers().set_last_call(line_.caller.id, site_.clock().now());
    dialogue_.goodbye();
}

} // namespace board
