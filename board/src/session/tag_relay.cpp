/*
 * Walks a caller's tagged files in order, hands each out as a command and accepts a status only
 * for the file handed out last. Accepted statuses pile up until the owner takes them; the pairs
 * themselves are not changed by them.
 */
#include "session/tag_relay.hpp"

#include <algorithm>
#include <keyword/keyword.h>
#include <unordered_map>

namespace board {

bool due_for_deletion(const offline::TagFile& tags) {
    // An empty tag file passes the all_of test, so with the flag set it is due as well.
    return (tags.flags.value_or(0) & offline::kTagFlagDeleteWhenAllDownloaded) != 0 &&
           std::all_of(tags.pairs.begin(), tags.pairs.end(),
                       [](const auto& p) { return p.status == KW_TAG_DOWNLOADED; });
}

TagRelay::TagRelay(offline::TagFile tags, std::span<const offline::TagPair> kept)
    : flags_(tags.flags.value_or(0)), pairs_(std::move(tags.pairs)) {
    std::unordered_map<int32_t, int16_t> status_of;
    for (const offline::TagPair& p : kept) {
        // Where an id was kept twice, the later status wins.
        status_of[p.id] = p.status;
    }
    for (offline::TagPair& pair : pairs_) {
        if (auto it = status_of.find(pair.id); it != status_of.end()) {
            pair.status = it->second;
        }
    }
}

size_t TagRelay::waiting() const {
    return static_cast<size_t>(std::count_if(
        pairs_.begin(), pairs_.end(), [](const auto& p) { return p.status != KW_TAG_DOWNLOADED; }));
}

std::optional<RequestRecord> TagRelay::next_command() {
    while (next_ < pairs_.size() && relayed_.contains(pairs_[next_].id)) {
        ++next_;
    }
    if (next_ >= pairs_.size()) {
        // With nothing relayed last, answer() refuses every status that comes after the end of the
        // list.
        last_relayed_.reset();
        return std::nullopt;
    }
    const offline::TagPair& pair = pairs_[next_++];
    relayed_.insert(pair.id);
    last_relayed_ = pair.id;
    return RequestRecord::command(KW_CMD_TAGGED_FILE).set_id(pair.id).set_value(pair.status);
}

bool TagRelay::answer(int32_t file_id, int16_t status) {
    if (last_relayed_ != file_id) {
        return false;
    }
    answers_.push_back({file_id, status});
    return true;
}

} // namespace board
