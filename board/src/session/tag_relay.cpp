#include "session/tag_relay.hpp"

#include "errors/board_error.hpp"

#include <algorithm>
#include <files/io_error.hpp>
#include <fstream>
#include <keyword/keyword.h>

namespace board {

TagRelay::TagRelay(std::filesystem::path tag_file) : file_(std::move(tag_file)) {}

bool TagRelay::load() {
    std::ifstream in;
    if (!std::filesystem::exists(file_)) {
        return false;
    }
    if (auto failure = offline::OpenForReading(file_, in)) {
        throw BoardError(*failure);
    }
    offline::TagFile tags = offline::ReadTagFile(in);
    if (tags.failed) {
        throw BoardError(offline::StreamFailureText());
    }
    flags_ = tags.flags.value_or(0);
    pairs_ = std::move(tags.pairs);
    return true;
}

size_t TagRelay::waiting() const {
    return static_cast<size_t>(std::count_if(
        pairs_.begin(), pairs_.end(), [](const auto& p) { return p.status != KW_TAG_DOWNLOADED; }));
}

std::optional<RequestRecord> TagRelay::next_command() {
    if (relayed_ >= pairs_.size()) {
        return std::nullopt;
    }
    const offline::TagPair& pair = pairs_[relayed_++];
    return RequestRecord::command(KW_CMD_TAGGED_FILE).set_id(pair.id).set_value(pair.status);
}

bool TagRelay::answer(int32_t file_id, int16_t status) {
    if (relayed_ == 0 || pairs_[relayed_ - 1].id != file_id) {
        return false;
    }
    pairs_[relayed_ - 1].status = status;
    return true;
}

void TagRelay::save() const {
    if (auto error = offline::SaveTagFile(file_, flags_, pairs_)) {
        throw BoardError(*error);
    }
}

bool TagRelay::delete_if_done() const {
    if ((flags_ & offline::kTagFlagDeleteWhenAllDownloaded) == 0 || waiting() != 0) {
        return false;
    }
    std::error_code error;
    return std::filesystem::remove(file_, error);
}

} // namespace board
