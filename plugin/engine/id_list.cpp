#include "engine/id_list.hpp"

#include "host/bytes.hpp"

#include <keyword/keyword.h>

namespace keyword {

void TIdWalk::Take(const void* idList) {
    const auto* block = static_cast<const uint8_t*>(idList);
    int32_t delivered = GetInt32(block, KW_IDLIST_COUNT);
    count = delivered > 0 ? delivered : 0;
    ids.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < ids.size(); ++i) {
        ids[i] = GetInt32(block, KW_IDLIST_FIRST + 4 * i);
    }
    index = 1;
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
