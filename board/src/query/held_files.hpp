#pragma once
// File records held as read: their numbers, and their three texts in one
// block. The layout the plug-in reads is mostly the padding of its text
// fields, more than twice the rest, so it is made only when a record is asked
// for.

#include "db/board_rows.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace board {

class HeldFiles {
  public:
    void add(const FileView& file);
    // Valid until the next add().
    FileView operator[](size_t index) const;
    size_t size() const { return files_.size(); }
    // The memory the records take.
    size_t bytes() const;

    // Puts the records in order of library, then of ID.
    void sort_by_library();
    // Where the records of a library lie, [first, last), once sorted.
    std::pair<size_t, size_t> of_library(int32_t lib_id) const;

    // Drops every record and gives the memory back.
    void clear();

  private:
    // Where a text lies in texts_.
    struct TextSpan {
        uint32_t at = 0;
        uint32_t size = 0;
    };

    std::vector<FileFields<TextSpan>> files_;
    std::string texts_;
};

} // namespace board
