/*
 * Appends IDs unsorted and leaves the ordering to the next lookup, so a run of adds costs one
 * sort.
 */
#include "session/offered_files.hpp"

#include <algorithm>

namespace board {

void OfferedFiles::add(int32_t file_id) {
    if (!ids_) {
        ids_.emplace();
    }
    ids_->push_back(file_id);
}

bool OfferedFiles::contains(int32_t file_id) const {
    if (!ids_) {
        return false;
    }
    std::deque<int32_t>& ids = *ids_;
    // An add after a lookup makes the two differ, even for a duplicate, which unique then drops.
    if (ordered_ != ids.size()) {
        auto ordered = ids.begin() + static_cast<std::ptrdiff_t>(ordered_);
        std::sort(ordered, ids.end());
        std::inplace_merge(ids.begin(), ordered, ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        ordered_ = ids.size();
    }
    return std::binary_search(ids.begin(), ids.end(), file_id);
}

} // namespace board
