/*
 * Holds the records of one file list in compact form and lays each out only when asked. start()
 * empties the store of records and notes the write count, add() appends in list order, and take()
 * moves next_ along that order until the last record frees everything.
 */
#include "query/library_records.hpp"

#include "query/answers.hpp"

namespace board {

void LibraryRecords::start(int64_t changes) {
    drop();
    changes_ = changes;
}

void LibraryRecords::add(const FileView& f) {
    auto kept = [this](std::string_view text) {
        // An offset, not a view, since texts_ may move as it grows: "ab" then "cde" give {0, 2}
        // and {2, 3}.
        TextSpan span{static_cast<uint32_t>(texts_.size()), static_cast<uint32_t>(text.size())};
        texts_ += text;
        return span;
    };
    files_.push_back({f.id, f.lib_id, f.dl_count, f.file_date, f.ul_date, f.size, f.free, f.price,
                      kept(f.name), kept(f.title), kept(f.description)});
}

std::optional<AnswerBlock> LibraryRecords::take(int32_t file_id, int64_t changes) {
    if (next_ >= files_.size() || files_[next_].id != file_id || changes != changes_) {
        drop();
        return std::nullopt;
    }
    const FileFields<TextSpan>& f = files_[next_];
    auto text = [this](TextSpan span) {
        return std::string_view(texts_).substr(span.at, span.size);
    };
    AnswerBlock block =
        file_answer({f.id, f.lib_id, f.dl_count, f.file_date, f.ul_date, f.size, f.free, f.price,
                     text(f.name), text(f.title), text(f.description)});
    // Only now may the memory go: f and the text views pointed into it while the block was laid
    // out.
    if (++next_ == files_.size()) {
        drop();
    }
    return block;
}

void LibraryRecords::drop() {
    // Give the memory back: a line may stay idle for long after a search.
    std::vector<FileFields<TextSpan>>().swap(files_);
    std::string().swap(texts_);
    next_ = 0;
}

} // namespace board
