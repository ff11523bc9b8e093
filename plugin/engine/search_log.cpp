/*
 * Joins the caller's name, the event, the search text and the count into one line, ending for
 * instance in " halted search for ZIP after 1 file."
 */
#include "engine/search_log.hpp"

#include "base/activity_log.hpp"
#include "base/services.hpp"
#include "text/short_string.hpp"

#include <string>

namespace keyword {

void LogKeywordSearch(THostHandle h, const TPlugInstance& in, std::string_view event,
                      std::string_view link) {
    std::string entry = host::FirstName(h);
    // Kept in a local because the loop only holds a view of it.
    std::string second = host::SecondName(h);
    for (std::string_view piece : {std::string_view(" "), std::string_view(second), event,
                                   std::string_view(in.SearchText), link}) {
        AppendShort(entry, piece);
    }
    AppendShort(entry, std::to_string(in.FoundCount));
    AppendShort(entry, in.FoundCount == 1 ? " file." : " files.");
    WriteLog(h, in.LogFileName, entry);
}

} // namespace keyword
