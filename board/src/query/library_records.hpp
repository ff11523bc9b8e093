#pragma once
// The records of one library's files, read in the same statement as the
// library's file list, so that the plug-in's queries for them one by one, in
// the order of the list, cost no statement each. Each record is handed out
// once. Any other query of the line drops the rest, and so does any write the
// board has made since they were read. Each answer is laid out when it is
// asked for.

#include "db/board_rows.hpp"
#include "query/answer_block.hpp"
#include "query/held_files.hpp"

#include <cstdint>
#include <optional>

namespace board {

class LibraryRecords {
  public:
    // A new list, read when the board's count of writes was `changes`: the
    // records held before are dropped.
    void start(int64_t changes);
    void add(const FileView& file);
    // The record of a file when it is the next one held and nothing was
    // written since; otherwise nothing, and nothing is held any more.
    std::optional<AnswerBlock> take(int32_t file_id, int64_t changes);
    void drop();

    size_t held() const { return files_.size() - next_; }

  private:
    HeldFiles files_;
    size_t next_ = 0;
    int64_t changes_ = 0;
};

} // namespace board
