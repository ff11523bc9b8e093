#include "tags_by_id.hpp"

#include <algorithm>
#include <bit>

namespace lorimax {

namespace {
// About eight bits an id: one file in nine or so that has no tag gets past the bits.
constexpr std::size_t kBitsPerId = 8;
} // namespace

TagsById::TagsById(std::span<const offline::TagPair> tags)
    : places_(std::bit_ceil(std::max<std::size_t>(16, tags.size() * 2))),
      placeShift_(64 - std::countr_zero(places_.size())),
      bits_(std::bit_ceil(std::max<std::size_t>(1, tags.size() * kBitsPerId / 64))),
      bitShift_(64 - std::countr_zero(bits_.size() * 64)), nextEntry_(tags.size(), kNone),
      taken_(tags.size(), 0) {
    // The last entry of each id so far, by place, to chain the next one after it.
    std::vector<std::uint32_t> lastEntry(places_.size(), kNone);
    for (std::uint32_t entry = 0; entry < tags.size(); ++entry) {
        const std::int32_t id = tags[entry].id;
        const std::uint64_t hash = Hash(id);
        const std::size_t at = PlaceOf(id, hash);
        if (places_[at].id == id) {
            nextEntry_[lastEntry[at]] = entry;
        } else {
            places_[at] = Place{id, entry};
        }
        lastEntry[at] = entry;
        const std::uint64_t bit = hash >> bitShift_;
        bits_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
    }
}

std::size_t TagsById::PlaceOf(std::int32_t id, std::uint64_t hash) const {
    auto at = static_cast<std::size_t>(hash >> placeShift_);
    while (places_[at].id != -1 && places_[at].id != id) {
        at = (at + 1) & (places_.size() - 1);
    }
    return at;
}

} // namespace lorimax
