#include "query/library_records.hpp"

#include "query/answers.hpp"

namespace board {

void LibraryRecords::start(int64_t changes) {
    drop();
    changes_ = changes;
}

void LibraryRecords::add(const FileView& f) {
    files_.add(f);
}

std::optional<AnswerBlock> LibraryRecords::take(int32_t file_id, int64_t changes) {
    if (next_ >= files_.size() || files_[next_].id != file_id || changes != changes_) {
        drop();
        return std::nullopt;
    }
    AnswerBlock block = file_answer(files_[next_]);
    if (++next_ == files_.size()) {
        drop();
    }
    return block;
}

void LibraryRecords::drop() {
    // Give the memory back: a line may stay idle for long after a search.
    files_.clear();
    next_ = 0;
}

} // namespace board
