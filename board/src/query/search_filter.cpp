#include "query/search_filter.hpp"

#include "calendar/calendar.hpp"
#include "caller/caller_action.hpp"

#include <keyword/keyword.h>
#include <limits>
#include <optional>

namespace board {
namespace {

// The plug-in keeps this much of a search text.
constexpr size_t searched_text_length = 100;

// The plug-in's threshold of a search of the last `days` days is the start of
// its day less days - 1 days. The board's is a day earlier still, for a day
// that turns over between the two; nothing when a plug-in's sum would leave
// 32 bits.
std::optional<int32_t> new_files_since(int32_t days, int32_t now, int32_t last_call) {
    if (days == since_last_call) {
        return last_call;
    }
    if (days < 1) {
        return std::nullopt;
    }
    int64_t since = int64_t{start_of_day(to_civil(now).date)} - int64_t{days} * KW_MINUTES_PER_DAY;
    if (since < std::numeric_limits<int32_t>::min()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(since);
}

} // namespace

SearchFilter filter_of_search(const keyword::RequestRecord& start, int32_t now, int32_t last_call) {
    SearchFilter filter;
    if (start.value() == KW_SEARCH_NEW_FILES) {
        if (auto since = new_files_since(start.number(), now, last_call)) {
            filter.kind = SearchFilter::Kind::uploaded_since;
            filter.since = *since;
        }
        return filter;
    }
    filter.text = start.text().substr(0, searched_text_length);
    if (filter.text.empty()) {
        filter.kind = SearchFilter::Kind::no_file;
    } else {
        filter.kind = SearchFilter::Kind::holding_text;
    }
    return filter;
}

} // namespace board
