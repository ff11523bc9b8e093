#pragma once
// The files a caller may be given in this call: those a search reported and
// those the tagged run asked for. A search may report millions, so they are
// kept as their IDs, 4 bytes each, in a deque, which grows without a copy of
// what it holds, and put in order when next looked up.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace board {

class OfferedFiles {
  public:
    void add(int32_t file_id);
    bool contains(int32_t file_id) const;

  private:
    // Made at the first file: even an empty deque holds half a kilobyte.
    mutable std::optional<std::deque<int32_t>> ids_;
    mutable std::size_t ordered_ = 0; // ids_ up to here are in order, once each
};

} // namespace board
