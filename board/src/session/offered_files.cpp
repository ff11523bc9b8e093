#include "session/offered_files.hpp"

#include <algorithm>

namespace board {

bool OfferedFiles::contains(int32_t file_id) const {
    if (ordered_ != ids_.size()) {
        std::sort(ids_.begin() + static_cast<std::ptrdiff_t>(ordered_), ids_.end());
        std::inplace_merge(ids_.begin(), ids_.begin() + static_cast<std::ptrdiff_t>(ordered_),
                           ids_.end());
        ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
        ordered_ = ids_.size();
    }
    return std::binary_search(ids_.begin(), ids_.end(), file_id);
}

} // namespace board
