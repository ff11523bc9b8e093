#include "engine/id_list.hpp"

#include "host/bytes.hpp"

#include <keyword/keyword.h>
#include <new>

namespace keyword {

int32_t TIdWalk::CountOf(const void* idList) {
    int32_t count = GetInt32(static_cast<const uint8_t*>(idList), KW_IDLIST_COUNT);
    return count > 0 ? count : 0;
}

void TIdWalk::Take(const void* idList) {
    const auto* block = static_cast<const uint8_t*>(idList);
    index = 1;
    count = CountOf(idList);
    try {
        ids.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        Release();
        return;
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        ids[i] = GetInt32(block, KW_IDLIST_FIRST + 4 * i);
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
