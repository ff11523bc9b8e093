#include "session/tagged_run.hpp"

#include <algorithm>
#include <files/tag_file.hpp>
#include <files/tag_status.hpp>
#include <keyword/keyword.h>

namespace board {

TaggedRun::TaggedRun(std::filesystem::path tag_file, Dialogue& dialogue,
                     std::deque<RequestRecord>& commands)
    : tag_file_(std::move(tag_file)), dialogue_(dialogue), commands_(commands) {}

std::optional<std::string> TaggedRun::on_request(const RequestRecord& r,
                                                 const std::vector<int32_t>& not_sent) {
    switch (r.code()) {
    case KW_RQ_START_TAGGED:
        start();
        break;
    case KW_RQ_SETTINGS_LOADED:
    case KW_RQ_NEXT_TAGGED:
        return relay_next();
    case KW_RQ_TAGGED_STATUS: {
        int16_t status = r.value();
        if (status == KW_TAG_DOWNLOADED &&
            std::find(not_sent.begin(), not_sent.end(), r.id()) != not_sent.end()) {
            status = KW_TAG_NO_SUCH_FILE;
        }
        return answered(r.id(), status);
    }
    case KW_RQ_NOT_DOWNLOADED:
        screen() << r.text() << "\n";
        commands_.push_back(RequestRecord::command(KW_CMD_EXIT));
        break;
    }
    return std::nullopt;
}

void TaggedRun::start() {
    relay_.emplace(tag_file_);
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

std::optional<std::string> TaggedRun::relay_next() {
    if (!relay_) {
        return "the plug-in asked for a tagged file outside a tagged run";
    }
    if (auto command = relay_->next_command()) {
        commands_.push_back(*command);
    } else {
        commands_.push_back(RequestRecord::command(KW_CMD_TAGGED_DONE));
    }
    return std::nullopt;
}

std::optional<std::string> TaggedRun::answered(int32_t file_id, int16_t status) {
    if (!relay_ || !relay_->answer(file_id, status)) {
        return "rqTaggedStatus for file " + std::to_string(file_id) +
               ", which is not the tagged file last relayed";
    }
    screen() << "File " << file_id << ": " << offline::TagStatusText(status) << "\n";
    if (auto error = relay_->save()) {
        screen() << "Your tag file could not be updated: " << *error << "\n";
    }
    return std::nullopt;
}

void TaggedRun::end() {
    if (relay_ && relay_->delete_if_done()) {
        screen() << "All your tagged files are downloaded; your tag file is deleted.\n";
    }
}

} // namespace board
