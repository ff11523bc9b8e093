#pragma once
// The files a caller may be given in this call: those a search reported and
// those the tagged run asked for. A search may report millions, so they are
// kept as a vector of IDs, 4 bytes each, put in order when next looked up.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace board {

class OfferedFiles {
  public:
    void add(int32_t file_id) { ids_.push_back(file_id); }
    bool contains(int32_t file_id) const;

  private:
    mutable std::vector<int32_t> ids_;
    mutable std::size_t ordered_ = 0; // ids_ up to here are in order, once each
};

} // namespace board
