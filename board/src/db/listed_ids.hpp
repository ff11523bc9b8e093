#pragma once
// A list of file IDs that one pass over a part of the File table asks about
// row by row, in SQL as listed(ID, ?n) with the list bound to ?n: only the
// rows listed have their other columns read, so that a pass costs little for
// the rows it skips.

#include "db/database.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace board {

class ListedIds {
  public:
    // The IDs in order, each once; they must outlive the statement's read.
    explicit ListedIds(std::span<const int32_t> ids) : ids_(ids) {}

    // Whether `id` is listed. Quickest when asked in order of ID, as a pass
    // over the table asks.
    bool holds(int64_t id);

  private:
    std::span<const int32_t> ids_;
    size_t next_ = 0; // where the last look ended
};

// Binds the list to the statement's parameter `index`.
void bind_listed(Statement& statement, int index, ListedIds& listed);

// Makes listed() known to the connection.
void add_listed_function(Database& db);

} // namespace board
