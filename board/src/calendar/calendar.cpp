/*
 * Converts between signed minutes since the start of 1980 and calendar dates, and writes and reads
 * those moments as text. Going in, a date becomes a day count, then minutes, held at the 32-bit
 * ends by saturate(). Coming out, to_civil() splits minutes into a day and a minute of that day,
 * and the text functions format the result. Both directions pass through a day count based on
 * 1970, shifted by epoch_days, and work in 64 bits so that nothing overflows before the final
 * clamp.
 */
#include "calendar/calendar.hpp"

#include <array>
#include <charconv>
#include <cstring>
#include <limits>

namespace board {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
    // January and February count as the end of the year before, so a leap day is the last day of
    // its year and shifts no later month.
    y -= m <= 2;
    // Division truncates toward zero, so 399 is taken off first for negative years: year -1 gives
    // era -1 and year 399 of that era, not era 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Months run from March as 0 here; April is 1 and gives (153 + 2) / 5 = 31, the days of March
    // before it.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// 3652: ten years of 365 days and the leap days of 1972 and 1976.
const int64_t epoch_days = days_from_civil(1980, 1, 1);

// A number as printf's "%0<width>d" writes it: its sign, then zeros in front
// of its digits up to `width` characters in all. By hand, for a search
// writes two dates for every file it finds.
void append_zero_padded(std::string& text, int value, size_t width) {
    char digits[16];
    // Widened before the sign is turned, since the lowest int has no positive counterpart in 32
    // bits.
    int64_t magnitude = value < 0 ? -int64_t{value} : int64_t{value};
    auto length =
        static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    size_t sign = value < 0 ? 1 : 0;
    if (sign) {
        text += '-';
    }
    // The test also keeps the unsigned subtraction from wrapping when the number is already wide
    // enough. -5 at width 4 becomes "-005".
    if (sign + length < width) {
        text.append(width - sign - length, '0');
    }
    text.append(digits, length);
}

// Rounds down where / rounds toward zero: -1 by 1440 gives -1, not 0. Moments before 1980 need
// this to fall on the right day.
int64_t floor_div(int64_t a, int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

int32_t saturate(int64_t minutes) {
    if (minutes > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (minutes < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(minutes);
}

constexpr std::array<const char*, 12> month_names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The month must be 1 to 12, as it indexes the table unchecked.
int32_t days_in_month(int32_t year, int32_t month) {
    static constexpr std::array<int32_t, 12> days = {31, 28, 31, 30, 31, 30,
                                                     31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[static_cast<size_t>(month - 1)];
}

std::optional<int32_t> number_at(std::string_view text, size_t offset, size_t width) {
    if (offset + width > text.size()) {
        return std::nullopt;
    }
    int32_t value = 0;
    const char* first = text.data() + offset;
    auto [end, error] = std::from_chars(first, first + width, value);
    // All of the width must be digits: "1 " stops early, and a minus sign, which from_chars would
    // take, is turned away.
    if (error != std::errc() || end != first + width || *first == '-' || *first == '+') {
        return std::nullopt;
    }
    return value;
}

} // namespace

int64_t days_since_epoch(CivilDate date) {
    // Months are counted from year 0 so that a month out of range carries: month 13 of 1995 is
    // 23952 months, which is month 1 of 1996.
    int64_t months = int64_t(date.year) * 12 + (date.month - 1);
    int64_t year = floor_div(months, 12);
    int64_t month = months - year * 12 + 1;
    return days_from_civil(year, month, 1) + (date.day - 1) - epoch_days;
}

CivilDate date_of_day(int64_t days) {
    // Undoes days_from_civil(). Day 0 gives z = 723120, era 4, year 379 of the era and day 306
    // from March, hence month 10 from March: 1 January 1980.
    int64_t z = days + epoch_days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp + (mp < 10 ? 3 : -9);
    const int64_t y = yoe + era * 400 + (m <= 2);
    return {static_cast<int32_t>(y), static_cast<int32_t>(m), static_cast<int32_t>(d)};
}

int32_t to_date_time(CivilTime time) {
    return saturate(days_since_epoch(time.date) * minutes_per_day + int64_t(time.hour) * 60 +
                    time.minute);
}

CivilTime to_civil(int32_t when) {
    int64_t days = floor_div(when, minutes_per_day);
    // In 0 to 1439 even before 1980: -1 is day -1, minute 1439, so 23:59 on 31 December 1979.
    auto minute_of_day = static_cast<int32_t>(when - days * minutes_per_day);
    return {date_of_day(days), minute_of_day / 60, minute_of_day % 60};
}

int32_t start_of_day(CivilDate date) {
    return to_date_time({date, 0, 0});
}

std::string iso_date_text(int32_t when) {
    CivilDate d = to_civil(when).date;
    std::string text;
    append_zero_padded(text, d.year, 4);
    text += '-';
    append_zero_padded(text, d.month, 2);
    text += '-';
    append_zero_padded(text, d.day, 2);
    return text;
}

std::string caller_date_text(int32_t when) {
    CivilDate d = to_civil(when).date;
    const char* month = month_names[static_cast<size_t>(d.month - 1)];
    // Years of four digits are laid out at their places: a search writes two
    // dates for every file it finds.
    if (d.year >= 0 && d.year <= 9999) {
        char text[] = "00 Mon 0000";
        auto put = [&text](size_t at, int value, size_t width) {
            // Fills from the last digit back, so leading places get zeros.
            for (size_t i = width; i-- > 0; value /= 10) {
                text[at + i] = static_cast<char>('0' + value % 10);
            }
        };
        put(0, d.day, 2);
        std::memcpy(text + 3, month, 3);
        put(7, d.year, 4);
        return std::string(text, sizeof text - 1);
    }
    // 32-bit minutes reach only some 4,100 years either side of 1980, so in practice this serves
    // years below 0, such as "07 Apr -005".
    std::string text;
    text.reserve(12);
    append_zero_padded(text, d.day, 2);
    text += ' ';
    text += month;
    text += ' ';
    append_zero_padded(text, d.year, 4);
    return text;
}

std::string time_text(int32_t when) {
    CivilTime t = to_civil(when);
    std::string text;
    append_zero_padded(text, t.hour, 2);
    text += ':';
    append_zero_padded(text, t.minute, 2);
    return text;
}

std::optional<int32_t> parse_date_time(std::string_view text) {
    // Must come first: the fixed positions read below exist only in texts of these two lengths.
    if (text.size() != 10 && text.size() != 16) {
        return std::nullopt;
    }
    if (text[4] != '-' || text[7] != '-' ||
        (text.size() == 16 && (text[10] != ' ' || text[13] != ':'))) {
        return std::nullopt;
    }
    auto year = number_at(text, 0, 4);
    auto month = number_at(text, 5, 2);
    auto day = number_at(text, 8, 2);
    std::optional<int32_t> hour = 0;
    std::optional<int32_t> minute = 0;
    if (text.size() == 16) {
        hour = number_at(text, 11, 2);
        minute = number_at(text, 14, 2);
    }
    // The month is checked before days_in_month() uses it as an index, and the missing values
    // before any is read.
    if (!year || !month || !day || !hour || !minute || *month < 1 || *month > 12 || *day < 1 ||
        *day > days_in_month(*year, *month) || *hour > 23 || *minute > 59) {
        return std::nullopt;
    }
    return to_date_time({{*year, *month, *day}, *hour, *minute});
}

} // namespace board
