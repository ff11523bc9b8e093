#include "query/library_records.hpp"

namespace board {

void LibraryRecords::hold(std::vector<Record> records, int64_t changes) {
    records_ = std::move(records);
    next_ = 0;
    changes_ = changes;
}

std::optional<AnswerBlock> LibraryRecords::take(int32_t file_id, int64_t changes) {
    if (next_ >= records_.size() || records_[next_].first != file_id || changes != changes_) {
        drop();
        return std::nullopt;
    }
    AnswerBlock block = std::move(records_[next_].second);
    if (++next_ == records_.size()) {
        drop();
    }
    return block;
}

void LibraryRecords::drop() {
    // Give the memory back: a line may stay idle for long after a search.
    std::vector<Record>().swap(records_);
    next_ = 0;
}

} // namespace board
