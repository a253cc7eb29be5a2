/*
 * Table-driven GoogleTest cases pin down how day counts, Julian days and angles are split into
 * parts or written as text. Each test fills a local array of inputs with expected results, runs
 * one function per row and compares the outputs, adding the input to the message so a failing row
 * can be found. The date rows build most of their Julian days with julian_day, so they also depend
 * on that conversion. Expected texts include padding spaces, which are part of the format.
 */
#include "common/calendar_text.h"

#include <gtest/gtest.h>

#include "core/time_calendar.h"

namespace velmorak {
namespace {

TEST(SplitDaysHms, TruncatesPartsRoundsMillisecondsAndKeepsTheSign) {
    struct Case {
        double value;
        DaysHms expected;
    };
    // A negative value puts the sign on every nonzero part: -1.75 is one day plus 0.75 * 24 = 18
    // hours, giving -1 and -18. In the fifth row the extra 0.4 ms rounds to 0, leaving -1 second.
    // The last row shows that 1000 ms does not carry into the seconds, so callers must accept 1000
    // as a value.
    const Case cases[] = {
        {-1.75, {-1, -18, 0, 0, 0}},
        {0.5, {0, 12, 0, 0, 0}},
        {0.0, {0, 0, 0, 0, 0}},
        {2.0 + (3 * 3600 + 4 * 60 + 5.25) / 86400.0, {2, 3, 4, 5, 250}},
        {-(1.0 / 86400.0 + 0.0004 / 86400.0), {0, 0, 0, -1, 0}},
        // A hair short of a whole second: the milliseconds round up to 1000.
        {(7 * 3600 - 1e-7) / 86400.0, {0, 6, 59, 59, 1000}},
    };
    for (const Case& c : cases) {
        const DaysHms p = split_days_hms(c.value);
        EXPECT_EQ(p.days, c.expected.days) << c.value;
        EXPECT_EQ(p.hours, c.expected.hours) << c.value;
        EXPECT_EQ(p.minutes, c.expected.minutes) << c.value;
        EXPECT_EQ(p.seconds, c.expected.seconds) << c.value;
        EXPECT_EQ(p.milliseconds, c.expected.milliseconds) << c.value;
    }
}

// One row of inputs and expected outputs. A clock_text of "kept" means the call must leave the
// caller's string alone, as happens with time_mode 0.
struct DateTimeCase {
    double jd;
    const char* calendar;
    std::int16_t weekday_mode;
    std::int16_t time_mode;
    bool force_24;
    DateTextOptions options;
    const char* weekday;
    const char* date_text;
    const char* clock_text;
    // Signed year without a year zero: julian_day takes 0 for 1 BC and -43 for 44 BC, while the
    // formatter returns -1 and -44.
    int year;
};

TEST(FormatDateTime, WritesTheDateAndClockTextsOfAJulianDay) {
    // The flags are positional: day before month, twelve-hour clock, seconds shown. The last one
    // matters only in time_mode 3; mode 4 omits seconds even with secs24.
    const DateTextOptions day_first{true, false, false};
    const DateTextOptions month_first{false, false, false};
    const DateTextOptions twelve{true, true, false};
    const DateTextOptions twelve_secs{true, true, true};
    const DateTextOptions secs24{true, false, true};
    const double march5 = julian_day(5, 3, 2001, "G", 0.0);
    const double jan15 = julian_day(15, 1, 1990, "G", 0.0);
    // Minutes are truncated, so the clock cases sit a little past the minute.
    const double at_1407 = jan15 + (14 * 60 + 7 + 0.01) / 1440.0;
    const double at_0030 = jan15 + (30 + 0.01) / 1440.0;
    const double at_1215 = jan15 + (12 * 60 + 15 + 0.01) / 1440.0;
    // The extra half second keeps the truncated result at 7 despite rounding in the large Julian
    // day value.
    const double at_0905_07 = jan15 + (9 * 3600 + 5 * 60 + 7.5) / 86400.0;
    const double sunday = julian_day(7, 1, 2001, "G", 0.5);
    // On the twelve-hour clock noon is hour 0, so 12:15 becomes " 0:15pm"; force_24 overrides that
    // option and drops the suffix.
    const DateTimeCase cases[] = {
        {march5, "G", 0, 0, false, day_first, "", " 5 MAR 2001", "kept", 2001},
        {march5, "G", 0, 0, false, month_first, "", "MAR  5,2001", "kept", 2001},
        {jan15, "G", 0, 0, false, day_first, "", "15 JAN 1990", "kept", 1990},
        {jan15, "G", 0, 0, false, month_first, "", "JAN 15,1990", "kept", 1990},
        {julian_day(15, 3, -43, "J", 0.0), "J", 0, 0, false, day_first, "", "15 MAR 44BC", "kept", -44},
        {julian_day(1, 1, 0, "J", 0.0), "J", 0, 0, false, day_first, "", " 1 JAN 1BC", "kept", -1},
        {julian_day(1, 1, 1, "J", 0.0), "J", 0, 0, false, day_first, "", " 1 JAN 1", "kept", 1},
        {sunday, "G", 1, 0, false, day_first, "Sun", " 7 JAN 2001", "kept", 2001},
        {sunday, "G", 2, 0, false, day_first, "Sunday", " 7 JAN 2001", "kept", 2001},
        {sunday + 1, "G", 2, 0, false, day_first, "Monday", " 8 JAN 2001", "kept", 2001},
        {at_1407, "G", 0, 2, false, twelve, "", "15 JAN 1990", " 2: 7pm", 1990},
        {at_0030, "G", 0, 2, false, twelve, "", "15 JAN 1990", " 0:30am", 1990},
        {at_1215, "G", 0, 2, false, twelve, "", "15 JAN 1990", " 0:15pm", 1990},
        {at_1215, "G", 0, 1, false, twelve, "", "15 JAN 1990", " 0pm", 1990},
        {at_1407, "G", 0, 2, true, twelve, "", "15 JAN 1990", "14: 7", 1990},
        {at_1407, "G", 0, 1, true, twelve, "", "15 JAN 1990", "14", 1990},
        {at_0905_07, "G", 0, 3, false, secs24, "", "15 JAN 1990", " 9: 5: 7", 1990},
        {at_0905_07, "G", 0, 3, false, twelve, "", "15 JAN 1990", " 9: 5am", 1990},
        {at_0905_07, "G", 0, 3, false, twelve_secs, "", "15 JAN 1990", " 9: 5: 7am", 1990},
        {at_0905_07, "G", 0, 4, false, secs24, "", "15 JAN 1990", " 9: 5", 1990},
        // The calendar switch of 1582 read in both calendars.
        {2299160.5, "G", 0, 0, false, day_first, "", "15 OCT 1582", "kept", 1582},
        {2299160.5, "J", 0, 0, false, day_first, "", " 5 OCT 1582", "kept", 1582},
    };
    for (const DateTimeCase& c : cases) {
        // Non-empty seeds tell clearing from leaving alone: weekday_mode 0 must erase "old", while
        // time_mode 0 must preserve "kept".
        std::string weekday = "old", date_text, clock_text = "kept";
        std::int16_t day = 0, month = 0, year = 0;
        format_date_time(c.jd, c.calendar, weekday, day, month, year, date_text, clock_text,
                         c.weekday_mode, c.time_mode, c.force_24, c.options);
        EXPECT_EQ(weekday, c.weekday) << c.jd;
        EXPECT_EQ(date_text, c.date_text) << c.jd;
        EXPECT_EQ(clock_text, c.clock_text) << c.jd;
        EXPECT_EQ(year, c.year) << c.jd;
    }
}

TEST(DegreesToDms, ReducesTheAngleAndCarriesRoundedSeconds) {
    struct Case {
        double angle;
        double reduced;
        Dms expected;
    };
    // For 359.99999 the seconds come to 59.964, round to 60 and carry through the minutes to 360
    // degrees, which is not wrapped to 0. The reduced angle itself stays unrounded.
    const Case cases[] = {
        {-30.5, 329.5, {329, 30, 0}},
        {359.99999, 359.99999, {360, 0, 0}},
        {12.5083334, 12.5083334, {12, 30, 30}},
        {720.25, 0.25, {0, 15, 0}},
        {0.0, 0.0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The function reduces its argument in place, so it gets a mutable copy and c.angle still
        // holds the original input for the messages.
        double angle = c.angle;
        const Dms dms = degrees_to_dms(angle);
        EXPECT_NEAR(angle, c.reduced, 1e-9) << c.angle;
        EXPECT_EQ(dms.degrees, c.expected.degrees) << c.angle;
        EXPECT_EQ(dms.minutes, c.expected.minutes) << c.angle;
        EXPECT_EQ(dms.seconds, c.expected.seconds) << c.angle;
    }
}

}  // namespace
}  // namespace velmorak
