/*
 * Carries a tagged run from the tag file through the relay and the journal back to the tag file.
 * start() creates the relay, and its presence is what marks a run: without it next_command() gives
 * nothing, and answered() and end() give false. Accepted statuses gather in the relay, move to the
 * journal in batches, and reach the tag file only in end().
 */
#include "session/tagged_run.hpp"

#include "disk/disk_error.hpp"
#include "disk/fault_point.hpp"
#include "session/books.hpp"
#include "site/caller_files.hpp"

#include <files/results_file.hpp>
#include <keyword/keyword.h>

namespace board {
namespace {

// Statuses gathered before they go to the journal in one transaction.
constexpr size_t answers_per_write = 512;

} // namespace

TaggedRun::TaggedRun(BoardSite& site, int64_t caller_id, Dialogue& dialogue)
    : site_(site), caller_id_(caller_id), dialogue_(dialogue) {}

TaggedRun::Start TaggedRun::start(const Folder& home) {
    std::optional<offline::TagFile> tags;
    try {
        tags = read_tag_file(home);
    } catch (const BoardError& e) {
        // The run cannot start, but the call goes on to its end.
        dialogue_.tag_file_unreadable(e.what());
        return Start::none;
    }
    if (!tags) {
        dialogue_.no_tagged_files();
        return Start::none;
    }
    relay_ =
        std::make_unique<TagRelay>(std::move(*tags), site_.journal().kept_statuses(caller_id_));
    dialogue_.tagged_files(relay_->pairs().size(), relay_->waiting());
    // The relay exists even when the caller is asked first, so running() is already true then;
    // put_off() drops it if the caller declines.
    return (relay_->flags() & offline::kTagFlagPromptAtLogon) != 0 ? Start::ask_first : Start::run;
}

std::optional<RequestRecord> TaggedRun::next_command() {
    if (!relay_) {
        return std::nullopt;
    }
    return relay_->next_command().value_or(RequestRecord::command(KW_CMD_TAGGED_DONE));
}

bool TaggedRun::answered(int32_t file_id, int16_t status,
                         const std::unordered_map<int32_t, int16_t>& not_sent) {
    // Only a "downloaded" is replaced by the board's own status; any other status from the plug-in
    // stands, even for a file in not_sent.
    if (auto it = not_sent.find(file_id); it != not_sent.end() && status == KW_TAG_DOWNLOADED) {
        status = it->second;
    }
    if (!relay_ || !relay_->answer(file_id, status)) {
        return false;
    }
    dialogue_.tagged_status(file_id, status);
    // With 1200 accepted statuses, the journal is written at 512 and at 1024, and end() writes the
    // last 176.
    if (relay_->answers_waiting() >= answers_per_write) {
        site_.journal().keep_statuses(caller_id_, relay_->take_answers());
    }
    return true;
}

bool TaggedRun::end(const Folder& home) {
    if (!relay_) {
        return false;
    }
    // The journal gets the remaining statuses before the tag file is touched, so a failed rewrite
    // loses none of them.
    site_.journal().keep_statuses(caller_id_, relay_->take_answers());
    fault_point("tag-write-back");
    try {
        std::optional<offline::TagFile> written = write_back_statuses(site_, caller_id_, home);
        if (written && due_for_deletion(*written)) {
            home.remove(std::string(offline::kTagFileLeaf));
            dialogue_.tag_file_deleted();
            return false;
        }
        return written.has_value();
    } catch (const DiskError& e) {
        // The statuses stay in the journal and go into the tag file later.
        dialogue_.tag_file_not_updated(e.what());
        return false;
    }
}

} // namespace board
