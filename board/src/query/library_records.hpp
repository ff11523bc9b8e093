#pragma once
// The records of one library's files, read in the same statement as the
// library's file list, so that the plug-in's queries for them one by one, in
// the order of the list, cost no statement each. Each record is handed out
// once. Any other query of the line drops the rest, and so does any write the
// board has made since they were read.

#include "query/answer_block.hpp"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace board {

class LibraryRecords {
  public:
    using Record = std::pair<int32_t, AnswerBlock>; // file id, its answer

    // `changes` is the board's count of writes when the records were read.
    void hold(std::vector<Record> records, int64_t changes);
    // The record of a file when it is the next one held and nothing was
    // written since; otherwise nothing, and nothing is held any more.
    std::optional<AnswerBlock> take(int32_t file_id, int64_t changes);
    void drop();

    size_t held() const { return records_.size() - next_; }

  private:
    std::vector<Record> records_;
    size_t next_ = 0;
    int64_t changes_ = 0;
};

} // namespace board
