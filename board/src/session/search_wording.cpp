/*
 * Builds one phrase from a search choice: the conference part comes first, and the text search or
 * new-files wording is then put before it.
 */
#include "session/search_wording.hpp"

#include "calendar/calendar.hpp"

namespace board {

std::string search_wording(const SearchChoice& c, const CallerRow& caller) {
    std::string where = " in all conferences";
    if (!c.all_conferences) {
        where = " in conference" + std::string(c.conferences.size() == 1 ? "" : "s");
        // Conferences 3 and 7 give " in conferences 3, 7": a space goes before the first number, a
        // comma before later ones.
        for (size_t i = 0; i < c.conferences.size(); ++i) {
            where += (i ? ", " : " ") + std::to_string(c.conferences[i]);
        }
    }
    if (!c.is_new_files()) {
        return "Search for \"" + c.text + "\"" + where + (c.include_cdrom ? " and on CD-ROM" : "");
    }
    // new_days must hold a value here; since_last_call is a marker, not a number of days.
    if (*c.new_days == since_last_call) {
        return (caller.never_called ? "New files since you were added on "
                                    : "New files since the last call on ") +
               caller_date_text(caller.last_call) + where;
    }
    return "New files of the last " + std::to_string(*c.new_days) + " day(s)" + where;
}

} // namespace board
