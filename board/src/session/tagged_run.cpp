#include "session/tagged_run.hpp"

#include "errors/board_error.hpp"

#include <algorithm>
#include <files/tag_file.hpp>
#include <keyword/keyword.h>

namespace board {

TaggedRun::TaggedRun(std::filesystem::path tag_file, Dialogue& dialogue)
    : tag_file_(std::move(tag_file)), dialogue_(dialogue) {}

TaggedRun::Start TaggedRun::start() {
    relay_.emplace(tag_file_);
    try {
        if (!relay_->load()) {
            dialogue_.no_tagged_files();
            relay_.reset();
            return Start::none;
        }
    } catch (const BoardError& e) {
        // The run cannot start, but the call goes on to its end.
        dialogue_.tag_file_unreadable(e.what());
        relay_.reset();
        return Start::none;
    }
    dialogue_.tagged_files(relay_->pairs().size(), relay_->waiting());
    return (relay_->flags() & offline::kTagFlagPromptAtLogon) != 0 ? Start::ask_first : Start::run;
}

std::optional<RequestRecord> TaggedRun::next_command() {
    if (!relay_) {
        return std::nullopt;
    }
    return relay_->next_command().value_or(RequestRecord::command(KW_CMD_TAGGED_DONE));
}

bool TaggedRun::answered(int32_t file_id, int16_t status, const std::vector<int32_t>& not_sent) {
    if (status == KW_TAG_DOWNLOADED &&
        std::find(not_sent.begin(), not_sent.end(), file_id) != not_sent.end()) {
        status = KW_TAG_NO_SUCH_FILE;
    }
    if (!relay_ || !relay_->answer(file_id, status)) {
        return false;
    }
    dialogue_.tagged_status(file_id, status);
    try {
        relay_->save();
    } catch (const BoardError& e) {
        // The run goes on; the caller's file keeps its last whole state.
        dialogue_.tag_file_not_updated(e.what());
    }
    return true;
}

void TaggedRun::end() {
    if (relay_ && relay_->delete_if_done()) {
        dialogue_.tag_file_deleted();
    }
}

} // namespace board
