/*
 * Gives the present moment in the board's minutes, from a fixed value or the system's local time
 * with its seconds dropped.
 */
#include "calendar/clock.hpp"

#include "calendar/calendar.hpp"

namespace board {

int32_t Clock::now() const {
    return fixed_ ? *fixed_ : local_date_time(std::time(nullptr));
}

int32_t local_date_time(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return to_date_time(
        {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min});
}

} // namespace board
