#include "engine/id_list.hpp"

#include <keyword/keyword.h>
#include <keyword/record_codec.hpp>
#include <new>

namespace keyword {

namespace {

// More IDs than any board's table holds: such a count is no list.
constexpr int32_t kMostIds = 16777216;

} // namespace

int32_t TIdWalk::CountOf(const void* idList) {
    int32_t count =
        read_int32({static_cast<const uint8_t*>(idList), KW_IDLIST_FIRST}, KW_IDLIST_COUNT);
    return count > 0 && count <= kMostIds ? count : 0;
}

// The IDs are kept as the host laid them out, copied in one move; each is
// read when the walk comes to it.
void TIdWalk::Take(const void* idList) {
    index = 1;
    count = CountOf(idList);
    const auto* first = static_cast<const uint8_t*>(idList) + KW_IDLIST_FIRST;
    try {
        idBytes.assign(first, first + 4 * size_t(count));
    } catch (const std::bad_alloc&) {
        Release();
    }
}

void TIdWalk::Release() {
    idBytes = {};
    count = 0;
}

std::optional<int32_t> TIdWalk::Current() {
    if (index > count || index < 1 || 4 * static_cast<size_t>(index) > idBytes.size()) {
        Release();
        return std::nullopt;
    }
    return read_int32(idBytes, 4 * (static_cast<size_t>(index) - 1));
}

} // namespace keyword
