#pragma once
// The board's date-times: signed counts of minutes since midnight at the
// start of 1 January 1980 on the board's wall clock. One day is 1440.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace board {

struct CivilDate {
    int32_t year;
    int32_t month; // 1 to 12
    int32_t day;   // 1 to 31
};

struct CivilTime {
    CivilDate date;
    int32_t hour;
    int32_t minute;
};

constexpr int32_t minutes_per_day = 1440;

// Days since 1 January 1980 of a date; months outside 1 to 12 carry into the
// year and days beyond the month's end into the months after it.
int64_t days_since_epoch(CivilDate date);
CivilDate date_of_day(int64_t days);

// The date-time of a wall-clock moment, held at the ends of the 32-bit range
// for moments beyond it.
int32_t to_date_time(CivilTime time);
CivilTime to_civil(int32_t when);

// The start of the day of a date (service 58).
int32_t start_of_day(CivilDate date);

// "1996-04-07": the date for the activity log (service 61).
std::string iso_date_text(int32_t when);
// "07 Apr 1996": the date a caller reads (service 63).
std::string caller_date_text(int32_t when);
// "20:19": the time of day (service 65).
std::string time_text(int32_t when);

// "YYYY-MM-DD HH:MM" or "YYYY-MM-DD" (midnight); nothing for any other text
// or a date that does not exist.
std::optional<int32_t> parse_date_time(std::string_view text);

} // namespace board
