#include "engine/id_list.hpp"

#include <keyword/keyword.h>
#include <keyword/record_codec.hpp>
#include <new>
#include <span>

namespace keyword {

int32_t TIdWalk::CountOf(const void* idList) {
    int32_t count =
        read_int32({static_cast<const uint8_t*>(idList), KW_IDLIST_FIRST}, KW_IDLIST_COUNT);
    return count > 0 ? count : 0;
}

void TIdWalk::Take(const void* idList) {
    index = 1;
    count = CountOf(idList);
    try {
        ids.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        Release();
        return;
    }
    std::span<const uint8_t> block(static_cast<const uint8_t*>(idList),
                                   KW_IDLIST_FIRST + 4 * ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        ids[i] = read_int32(block, KW_IDLIST_FIRST + 4 * i);
    }
}

void TIdWalk::Release() {
    ids = {};
    count = 0;
}

std::optional<int32_t> TIdWalk::Current() {
    if (index > count || index < 1 || static_cast<size_t>(index) > ids.size()) {
        Release();
        return std::nullopt;
    }
    return ids[static_cast<size_t>(index) - 1];
}

} // namespace keyword
