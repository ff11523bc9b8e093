#pragma once

#include "files/tag_file.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace lorimax {

// The entries of a tag list by id, for attaching them to the files of the tree in display
// order: the first file of an id takes all the entries of that id, in the order of the list.
// Every file is looked up, a million for large results, while a tag list names far fewer ids;
// so a small bit table, which stays in the processor's cache, turns most files away before the
// table of ids is looked at.
class TagsById {
  public:
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

    // Ids of a tag list are never negative; the same id may come more than once.
    explicit TagsById(std::span<const offline::TagPair> tags);

    // The first entry of the id, kNone for an id that is not in the list. Safe to call from
    // several threads at once.
    std::uint32_t FirstEntry(std::int32_t id) const {
        const std::uint64_t hash = Hash(id);
        const std::uint64_t bit = hash >> bitShift_;
        if ((bits_[bit >> 6] >> (bit & 63) & 1) == 0) {
            return kNone;
        }
        // A negative id finds a free place, whose entry is kNone.
        const Place& place = places_[PlaceOf(id, hash)];
        return place.id == id ? place.firstEntry : kNone;
    }
    // True the first time for the first entry of an id, so that only its first file takes it.
    bool Take(std::uint32_t firstEntry) {
        const bool free = taken_[firstEntry] == 0;
        taken_[firstEntry] = 1;
        return free;
    }
    // The entry after this one with the same id, kNone after the last.
    std::uint32_t Next(std::uint32_t entry) const { return nextEntry_[entry]; }

  private:
    struct Place {
        std::int32_t id = -1;
        std::uint32_t firstEntry = kNone;
    };

    static std::uint64_t Hash(std::int32_t id) {
        return static_cast<std::uint32_t>(id) * 0x9E3779B97F4A7C15ull;
    }
    // The place of the id, or the free place where it would go.
    std::size_t PlaceOf(std::int32_t id, std::uint64_t hash) const;

    // The high bits of an id's hash choose its place and its bit.
    std::vector<Place> places_;
    int placeShift_;
    std::vector<std::uint64_t> bits_;
    int bitShift_;
    std::vector<std::uint32_t> nextEntry_;
    std::vector<std::uint8_t> taken_;
};

} // namespace lorimax
