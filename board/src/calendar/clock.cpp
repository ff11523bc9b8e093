#include "calendar/clock.hpp"

#include "calendar/calendar.hpp"

#include <ctime>

namespace board {

int32_t Clock::now() const {
    if (fixed_) {
        return *fixed_;
    }
    std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    return to_date_time(
        {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min});
}

} // namespace board
