/*
 * Checks the texts made from dates, clock times, hour values and labels, as tables of inputs with
 * the exact result expected, blanks included. Most cases sit at an edge: years before 1, halves
 * that round, minutes that carry past midnight, and hours outside one day. The formatters get
 * their choices only through the options argument, so the cases are independent of each other.
 */
#include "core/date_text.h"

#include <gtest/gtest.h>

#include "platform/runtime_error.h"

namespace velmorak {
namespace {

// The three flags are positional: day before month, twelve-hour clock, seconds shown.
DateClockTextOptions opts(bool day_first, bool twelve_hour, bool seconds) {
    DateClockTextOptions o;
    o.option_date_format = day_first;
    o.option_clock_format = twelve_hour;
    o.option_time_output_secs = seconds;
    return o;
}

TEST(DateText, FromEventFields) {
    struct Case { const char *day, *month, *year, *day_first, *month_first; };
    // Year 0 is 1 B.C., so a year below 1 is shown as 1 minus the year: -43 gives 44. Day and
    // positive year keep their text, leading zeros included.
    const Case cases[] = {
        {"15", "1", "2000", "15/JAN/2000", "JAN 15, 2000"}, {"5", "3", "-43", "5/MAR/44 B.C.", "MAR 5, 44 B.C."},
        {"05", "12", "1", "05/DEC/1", "DEC 05, 1"},         {"1", "6", "0", "1/JUN/1 B.C.", "JUN 1, 1 B.C."},
        {"1", "6", "-1", "1/JUN/2 B.C.", "JUN 1, 2 B.C."},  {"1", "6", "02000", "1/JUN/02000", "JUN 1, 02000"},
        {"9", " 2.5", "1999", "9/FEB/1999", "FEB 9, 1999"},  // halves to even
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_date_text(c.day, c.month, c.year, opts(true, false, false)), c.day_first);
        EXPECT_EQ(format_date_text(c.day, c.month, c.year, opts(false, false, false)), c.month_first);
    }
}

TEST(DateText, MonthOutsideTheYearIsAnError) {
    // The month is rounded before it is checked, so 12.6 fails as 13. Text without a number fails
    // just as 0 does.
    for (const char* month : {"0", "13", "", "x", "12.6", "-1", "1e300"}) {
        // The failure line is reached only if nothing was thrown; catching the error by hand
        // allows its number to be checked.
        try {
            format_date_text("1", month, "2000", opts(true, false, false));
            ADD_FAILURE() << month;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), error_number::subscript_out_of_range) << month;
        }
    }
}

TEST(DateText, FromJulianDay) {
    struct Case { double jd; const char* cal; const char *day_first, *month_first; };
    // A Julian Day begins at noon, so midnight falls on .5: 2451544.4 is 21:36 on 31 December, and
    // 2451544.5 would already be 1 January.
    const Case cases[] = {{2451545.0, "G", " 1/ 1/2000", " 1/ 1/2000"},
                          {2451544.4, "G", "31/12/1999", "12/31/1999"},
                          {1705425.5, "J", "15/ 3/44 B.C.", " 3/15/44 B.C."},
                          {1721057.5, "J", " 1/ 1/1 B.C.", " 1/ 1/1 B.C."}};
    for (const auto& c : cases) {
        EXPECT_EQ(format_date_from_julian_day(c.jd, c.cal, opts(true, false, false)), c.day_first) << c.jd;
        EXPECT_EQ(format_date_from_julian_day(c.jd, c.cal, opts(false, false, false)), c.month_first) << c.jd;
    }
}

TEST(ClockText, TwelveAnd24HourClocksWithAndWithoutSeconds) {
    struct Case { const char *h, *m, *s; bool twelve, secs; const char* expected; };
    // Without seconds the minute is rounded, up from 30 seconds: 0:15:40 shows 0:16. Hours are
    // padded with a zero on the 24-hour clock and a blank on the other, where noon and midnight
    // are both hour 0. Fractional hours round halves to even, so 9.5 and 10.5 both give 10.
    const Case cases[] = {
        {"5", "07", "09", false, true, "05:07:09"},   {"17", "30", "00", true, true, " 5:30:00 pm"},
        {"0", "15", "40", true, false, " 0:16 am"},   {"23", "5", "29", false, false, "23: 5"},
        {"12", "0", "0", true, false, " 0: 0 pm"},    {"0", "0", "0", true, false, " 0: 0 am"},
        {"11", "0", "0", true, false, "11: 0 am"},    {"13", "0", "0", true, false, " 1: 0 pm"},
        {"0", "0", "0", false, false, "00: 0"},       {"9", "0", "0", false, false, "09: 0"},
        {"9.5", "0", "0", false, false, "10: 0"},     {"10.5", "0", "0", false, false, "10: 0"},
        {"1", "5", "30", false, false, "01: 6"},      {"1", "5", "29", false, false, "01: 5"},
        // A minute rounded up to 60 carries into the hour, the half day and past midnight.
        {"10", "59", "30", false, false, "11: 0"},    {"11", "59", "45", true, false, " 0: 0 pm"},
        {"23", "59", "30", false, false, "00: 0"},    {"23", "59", "30", true, false, " 0: 0 am"},
        {"10", "59", "30", false, true, "10:59:30"},  // seconds shown: nothing is rounded
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_clock_time(c.h, c.m, c.s, opts(false, c.twelve, c.secs)), c.expected)
            << c.h << ":" << c.m << ":" << c.s;
}

TEST(ClockText, Milliseconds) {
    // Seconds and milliseconds appear even with the seconds option off. The milliseconds always
    // fill three digits: 45 gives 045, blank gives 000, and 1234 keeps only 234.
    EXPECT_EQ(format_clock_time_ms("17", "30", "00", "45", opts(false, true, false)), " 5:30:00.045 pm");
    EXPECT_EQ(format_clock_time_ms("14", "07", "09", "5", opts(false, false, false)), "14:07:09.005");
    EXPECT_EQ(format_clock_time_ms("14", "07", "09", " 7 ", opts(false, false, false)), "14:07:09.007");
    EXPECT_EQ(format_clock_time_ms("14", "07", "09", "", opts(false, false, true)), "14:07:09.000");
    EXPECT_EQ(format_clock_time_ms("14", "07", "09", "1234", opts(false, false, true)), "14:07:09.234");
}

TEST(ClockText, SignedHoursMinutesSeconds) {
    struct Case { double hours; const char* expected; };
    // The sign has its own column, blank when not negative. 13.2625 hours is 13 h 15.75 min, so
    // 13:15:45; 1.999999 rounds up and carries through to 2: 0: 0.
    const Case cases[] = {{5.5, "  5:30: 0"},         {13.2625, " 13:15:45"}, {-0.5, "- 0:30: 0"},
                          {65 / 3600.0, "  0: 1: 5"}, {0.0, "  0: 0: 0"}, {1.999999, "  2: 0: 0"}};
    for (const auto& c : cases) EXPECT_EQ(format_signed_hms(c.hours), c.expected) << c.hours;
}

TEST(ClockText, SiderealTimeIsShownWithinOneDay) {
    struct Case { double hours; const char* expected; };
    // Whole days are taken off or added: 30.7614 becomes 6.7614, and -24.5 becomes 23.5. A value
    // that rounds up to 24 hours must show 0, not 24.
    const Case cases[] = {{30.7614, "  6:45:41"},          {-1.3106, " 22:41:22"}, {24.0, "  0: 0: 0"},
                          {23.9999999, "  0: 0: 0"},        {-24.5, " 23:30: 0"},  {13.2625, " 13:15:45"},
                          {48.0 + 65 / 3600.0, "  0: 1: 5"}, {0.0, "  0: 0: 0"}};
    for (const auto& c : cases) EXPECT_EQ(format_sidereal_time(c.hours), c.expected) << c.hours;
}

TEST(ClockText, TextBeforeColon) {
    struct Case { const char *in, *out; };
    // A colon counts only from the third character on, so "1:30" and "a:b" come back whole while
    // "ab:" is cut.
    const Case cases[] = {{"12:30", "12"}, {"1:30", "1:30"}, {"no colon", "no colon"}, {"ab:", "ab"},
                          {"a:b", "a:b"},   {"ab", "ab"},     {"Birth: natal", "Birth"},  {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(text_before_colon(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace velmorak
