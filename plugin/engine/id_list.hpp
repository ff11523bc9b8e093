#pragma once
// One level of a walk over conferences, libraries or files: the IDs the host
// delivered and the 1-based position of the entry at hand.

#include <cstdint>
#include <optional>
#include <vector>

namespace keyword {

struct TIdWalk {
    int32_t count = 0; // in the conference listing, a library count with no IDs behind it
    int32_t index = 0;
    std::vector<uint8_t> idBytes; // the IDs as delivered: int32, little-endian

    // The count of a delivered ID list; a negative count, or one beyond
    // 16,777,216 IDs, is a malformed list and counts as empty.
    static int32_t CountOf(const void* idList);

    // Takes a delivered ID list (int32 count, then the IDs). A list too large
    // to hold is taken as empty. The walk starts at the first entry.
    void Take(const void* idList);

    // Releases the list and empties the level.
    void Release();

    // The entry at the index, or nothing when the index has passed the count,
    // in which case the list is released.
    std::optional<int32_t> Current();
};

} // namespace keyword
