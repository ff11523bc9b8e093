/*
 * Checks the calendar and money functions against fixed values. A moment is a 32-bit count of
 * minutes from the start of 1980, negative before it; to_date_time and to_civil convert between
 * that count and a civil time, and the text and parsing functions use the same count. Money is a
 * signed number of cents.
 */
#include "calendar/calendar.hpp"
#include "calendar/money.hpp"

#include <gtest/gtest.h>

namespace board {
namespace {

TEST(Calendar, DateTimesAreMinutesSinceTheStartOf1980) {
    EXPECT_EQ(to_date_time({{1980, 1, 1}, 0, 0}), 0);
    // One day of 1440 minutes and one minute more.
    EXPECT_EQ(to_date_time({{1980, 1, 2}, 0, 1}), 1441);
    EXPECT_EQ(to_date_time({{1979, 12, 31}, 23, 59}), -1);
    // 1980 is a leap year: 366 days to 1981.
    EXPECT_EQ(to_date_time({{1981, 1, 1}, 0, 0}), 366 * 1440);
}

TEST(Calendar, RoundTripsAcrossLeapDaysAndTheEpoch) {
    struct Case {
        CivilTime time;
    };
    // Covers the leap days of 1996 and 2000, and March of 1900, a year without one. Moments before
    // 1980 have negative counts, where C++ division rounds toward zero and a careless split would
    // land on the wrong day.
    const Case cases[] = {{{{1996, 2, 29}, 23, 59}}, {{{2000, 2, 29}, 0, 0}},
                          {{{1900, 3, 1}, 12, 30}},  {{{1979, 12, 31}, 23, 59}},
                          {{{2100, 12, 31}, 1, 2}},  {{{1996, 4, 7}, 20, 19}}};
    for (const Case& c : cases) {
        CivilTime back = to_civil(to_date_time(c.time));
        EXPECT_EQ(back.date.year, c.time.date.year);
        EXPECT_EQ(back.date.month, c.time.date.month);
        EXPECT_EQ(back.date.day, c.time.date.day);
        EXPECT_EQ(back.hour, c.time.hour);
        EXPECT_EQ(back.minute, c.time.minute);
    }
}

TEST(Calendar, StartOfDayDropsTheTimeOfDay) {
    int32_t evening = to_date_time({{1996, 4, 7}, 20, 19});
    CivilDate d = to_civil(evening).date;
    EXPECT_EQ(start_of_day(d), evening - (20 * 60 + 19));
    int32_t before_epoch = to_date_time({{1975, 6, 1}, 5, 0});
    // 05:00 is 300 minutes into the day. Before 1980 the start of the day is the more negative
    // count, so rounding toward zero would give the next midnight.
    EXPECT_EQ(start_of_day(to_civil(before_epoch).date), before_epoch - 300);
}

TEST(Calendar, ExtremeDateTimesSplitWithoutOverflow) {
    // The range reaches about 4083 years to either side of 1980, so the lower end falls in a
    // negative year. Both ends must survive the trip there and back.
    for (int32_t when : {INT32_MIN, INT32_MAX}) {
        CivilTime t = to_civil(when);
        EXPECT_EQ(to_date_time(t), when);
    }
}

TEST(Calendar, TextsOfADateTime) {
    int32_t when = to_date_time({{1996, 4, 7}, 20, 19});
    EXPECT_EQ(iso_date_text(when), "1996-04-07");
    EXPECT_EQ(caller_date_text(when), "07 Apr 1996");
    EXPECT_EQ(time_text(when), "20:19");
    // This moment is the count -1, which must read as the last minute of a day and not as a
    // negative time.
    EXPECT_EQ(time_text(to_date_time({{1979, 12, 31}, 23, 59})), "23:59");
}

TEST(Calendar, DateTextsPadLikePrintfOverTheWholeRange) {
    struct Case {
        CivilTime t;
        const char* iso;
        const char* caller;
        const char* time;
    };
    // The sign counts toward the four places of the year, as with printf's %04d: -5 becomes -005,
    // while -2100 needs five places and is not cut.
    const Case cases[] = {
        {{{1996, 4, 7}, 9, 5}, "1996-04-07", "07 Apr 1996", "09:05"},
        {{{12, 1, 1}, 0, 0}, "0012-01-01", "01 Jan 0012", "00:00"},
        {{{-5, 12, 31}, 23, 59}, "-005-12-31", "31 Dec -005", "23:59"},
        {{{-2100, 6, 30}, 12, 0}, "-2100-06-30", "30 Jun -2100", "12:00"},
        {{{6000, 2, 29}, 1, 1}, "6000-02-29", "29 Feb 6000", "01:01"},
    };
    for (const Case& c : cases) {
        int32_t when = to_date_time(c.t);
        EXPECT_EQ(iso_date_text(when), c.iso);
        EXPECT_EQ(caller_date_text(when), c.caller);
        EXPECT_EQ(time_text(when), c.time);
    }
}

TEST(Calendar, ParsesOnlyRealMoments) {
    EXPECT_EQ(parse_date_time("1996-04-07 20:19"), to_date_time({{1996, 4, 7}, 20, 19}));
    EXPECT_EQ(parse_date_time("1996-02-29"), to_date_time({{1996, 2, 29}, 0, 0}));
    // The whole text must fit the pattern and name a real moment: 1995 has no 29 February, hour 24
    // does not exist, and a missing zero, a sign or a trailing blank is refused too.
    for (const char* bad : {"1995-02-29", "1996-13-01", "1996-04-07 24:00", "1996-4-7",
                            "1996-04-07T20:19", "", "+996-04-07", "1996-04-07 20:19 "}) {
        EXPECT_FALSE(parse_date_time(bad)) << bad;
    }
}

TEST(Money, CentsAsDollars) {
    EXPECT_EQ(money_text(0), "$0.00");
    EXPECT_EQ(money_text(5), "$0.05");
    EXPECT_EQ(money_text(123456), "$1,234.56");
    EXPECT_EQ(money_text(-25), "-$0.25");
    // The positive of INT32_MIN does not fit in 32 bits, so negating it in place would overflow.
    EXPECT_EQ(money_text(INT32_MIN), "-$21,474,836.48");
}

} // namespace
} // namespace board
