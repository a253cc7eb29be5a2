/*
 * Checks calendar dates, Julian days, Delta T, sidereal time and the text fields of an event
 * against fixed values. julian_day is pinned to known day numbers and then serves as the
 * yardstick: jd_to_date must invert it, and the event tests build their expected instants with it.
 * Delta T and sidereal time take Julian centuries from 2000, so years and day numbers are
 * converted before each call. The comparison with the Swiss Ephemeris is compiled only with
 * VELMORAK_HAVE_SWE.
 */
#include "core/time_calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#ifdef VELMORAK_HAVE_SWE
#include <swephexp.h>
#endif

#include "core/calculation_state.h"
#include "platform/runtime_error.h"

namespace velmorak {
namespace {

using namespace std::string_literals;

TEST(JulianDay, CalendarSwitchYearZeroAndEpoch) {
    struct Case { std::int16_t d, m, y; const char* cal; double frac, expected; };
    // Years are counted astronomically, with a year 0 that is a leap year: its 1 January lies 366
    // days before that of year 1 (1721423.5 - 1721057.5). The calendar letter alone chooses the
    // rule, so 10 April 1987 read as Julian falls 13 days later than the Gregorian date.
    const Case cases[] = {
        {1, 1, 2000, "G", 0.5, 2451545.0},
        {4, 10, 1582, "J", 0.0, 2299159.5},   // last Julian day ...
        {15, 10, 1582, "G", 0.0, 2299160.5},  // ... and the first Gregorian one
        {1, 1, 0, "J", 0.0, 1721057.5},
        {1, 1, 1, "J", 0.0, 1721423.5},
        {1, 1, -4712, "J", 0.0, -0.5},
        {27, 1, 333, "J", 0.5, 1842713.0},
        {31, 12, 1999, "G", 1.0, 2451544.5},  // fraction carries across the day
        {10, 4, 1987, "X", 0.0, 2446895.5 + 13},  // any other letter is Julian
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(julian_day(c.d, c.m, c.y, c.cal, c.frac), c.expected) << c.d << "." << c.m << "." << c.y;
}

TEST(JulianDay, YearBeyond16BitsOverflows) {
    try {
        // The year 28052 still fits a 16-bit argument, whose limit is 32767, so the overflow has
        // to come from the calculation inside and must surface as a RuntimeError instead of
        // wrapping round.
        julian_day(1, 3, 28052, "G", 0.0);
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), error_number::overflow);
    }
    // One year earlier is the last that works, which pins the limit from both sides.
    EXPECT_NO_THROW(julian_day(1, 3, 28051, "G", 0.0));
}

TEST(Calendar, MonthLengthsAndLeapRules) {
    struct Case { std::int16_t m, y; const char* cal; std::int16_t days; };
    // Leap years follow the same astronomical count below zero: 0, -4 and -400 are Gregorian leap
    // years, -100 only a Julian one. A month outside 1 to 12 raises no error but gives 30 days.
    const Case cases[] = {{2, 1900, "G", 28}, {2, 1900, "J", 29}, {2, 2000, "G", 29}, {2, 0, "G", 29},
                          {2, -4, "G", 29},   {2, -400, "G", 29}, {2, -1, "G", 28},   {2, -100, "G", 28},
                          {2, -100, "J", 29}, {2, 2023, "G", 28}, {13, 2000, "G", 30}, {0, 2000, "G", 30},
                          {1, 2000, "G", 31}, {4, 2000, "G", 30}, {12, 2000, "G", 31}, {8, 2000, "J", 31}};
    for (const auto& c : cases)
        EXPECT_EQ(days_in_month(c.m, c.y, c.cal), c.days) << c.m << "/" << c.y << c.cal;
}

TEST(Calendar, DayOfWeekIncludingNegativeDays) {
    // Days run from 1 for Monday to 7 for Sunday and change at midnight, where the day number ends
    // in .5: 2451545.4 is still Saturday, 2451545.5 is Sunday.
    EXPECT_EQ(day_of_week(2451544.5), 6);  // Saturday 1 January 2000
    EXPECT_EQ(day_of_week(-0.5), 1);       // Monday
    EXPECT_EQ(day_of_week(2451545.4), 6);
    EXPECT_EQ(day_of_week(2451545.5), 7);
    // The run crosses day zero, where rounding toward zero instead of down would repeat or skip a
    // weekday.
    for (double jd = -20.5; jd < 20; jd += 1) {
        const int w = day_of_week(jd);
        EXPECT_GE(w, 1);
        EXPECT_LE(w, 7);
        EXPECT_EQ(day_of_week(jd + 1), w % 7 + 1);
    }
}

TEST(Calendar, JdToDateInvertsJulianDay) {
    struct Case { double jd; const char* cal; std::int16_t y, m; double day; };
    // The day comes back with its fraction, so noon on 1 January is 1.5. The same day number is 15
    // October in the Gregorian calendar and 5 October in the Julian.
    const Case cases[] = {{2451545.0, "G", 2000, 1, 1.5}, {2299160.5, "G", 1582, 10, 15},
                          {2299160.5, "J", 1582, 10, 5},  {1721423.5, "J", 1, 1, 1},
                          {1721057.5, "J", 0, 1, 1},      {2299160.5, "", 1582, 10, 15},
                          {-0.5, "J", -4712, 1, 1}};
    for (const auto& c : cases) {
        const CalendarDate d = jd_to_date(c.jd, c.cal);
        EXPECT_EQ(d.year, c.y) << c.jd;
        EXPECT_EQ(d.month, c.m) << c.jd;
        EXPECT_DOUBLE_EQ(d.day, c.day) << c.jd;
    }
    for (const char* cal : {"G", "J"})
        for (double jd = 1000000.5; jd < 2600000; jd += 12345.0) {
            // Start and step keep every day number at .5, which is midnight, so the day is whole
            // and the cast below loses nothing.
            const CalendarDate d = jd_to_date(jd, cal);
            EXPECT_DOUBLE_EQ(julian_day(static_cast<std::int16_t>(d.day), d.month, d.year, cal, 0.0), jd);
        }
}

TEST(DeltaT, TabulatedSpanEdgesAndPolynomials) {
    // Turns a year into centuries from 2000: 1900 becomes -1.
    auto at_year = [](double y) { return delta_t_seconds((y - 2000.0) / 100.0); };
    struct Case { double year, expected, tol; };
    // Up to 1992 the two-yearly table and the two parabolas before it, with their
    // steps at 1620 and 948.
    const Case cases[] = {{1992.0, 58.0, 1e-9},     {1900.0, -2.7, 1e-9},     {1620.0, 124.0, 1e-9},
                          {1619.9999, 119.0, 1e-2}, {948.0, 1830.58, 0.01},   {947.9999, 1830.03, 0.01},
                          {1901.0, -1.35, 1e-9},    {1990.0, 56.9, 1e-9},     {1991.0, 57.45, 1e-9}};
    // Odd years show the interpolation between two-yearly entries: 1991 gives (56.9 + 58.0) / 2 =
    // 57.45.
    for (const auto& c : cases) EXPECT_NEAR(at_year(c.year), c.expected, c.tol) << c.year;
}

TEST(DeltaT, ObservedValuesFrom1992) {
    auto at_year = [](double y) { return delta_t_seconds((y - 2000.0) / 100.0); };
    // Published IERS values at the start of the year; 2000 was 62.4 s and 2021 131 s
    // under the old rule, which jumped at 2000.0.
    struct Case { double year, expected; };
    const Case cases[] = {{2000.0, 63.83}, {2010.0, 66.07}, {2020.0, 69.36}, {2021.0, 69.36},
                          {1996.0, 61.63}, {2023.0, 69.18}, {2050.0, 74.58}};
    for (const auto& c : cases) EXPECT_NEAR(at_year(c.year), c.expected, 1e-9) << c.year;
    // Halfway between two years, halfway between their values.
    EXPECT_NEAR(at_year(2016.5), (68.10 + 68.59) / 2, 1e-9);
    // At the average rise of 2.24 s from 2000 to 2010, 0.0001 year adds only about 0.00002 s, so a
    // larger difference means a step.
    EXPECT_NEAR(at_year(2000.0001), 63.83, 1e-3);
}

TEST(DeltaT, NoStepWhereOneRuleHandsOverToTheNext) {
    auto at_year = [](double y) { return delta_t_seconds((y - 2000.0) / 100.0); };
    // The table to the observed values, the observed values to the long-term parabola,
    // and the end of the century the parabola takes to lose its shift.
    for (double boundary : {1992.0, 2050.0, 2150.0}) {
        // The two samples lie 2e-7 year apart. Even a slope of 10 s a year would move the value by
        // just 2e-6 s, so the tolerance of 1e-5 fails on a jump, not on steepness.
        const double before = at_year(boundary - 1e-7);
        const double after = at_year(boundary + 1e-7);
        EXPECT_NEAR(before, after, 1e-5) << boundary;
        EXPECT_NEAR(at_year(boundary), before, 1e-5) << boundary;
    }
    // Well past the table: the long-term parabola of Morrison and Stephenson itself.
    EXPECT_NEAR(at_year(2500.0), -20.0 + 32.0 * 6.8 * 6.8, 1e-6);
    // The squared factor counts centuries from 1820: (2200 - 1820) / 100 = 3.8, which gives 442.08
    // s.
    EXPECT_NEAR(at_year(2200.0), -20.0 + 32.0 * 3.8 * 3.8, 1e-6);
    // It grows all the way, never turning back below the table's last value.
    double previous = at_year(2050.0);
    for (double y = 2051.0; y <= 3100.0; y += 1.0) {
        const double value = at_year(y);
        EXPECT_GT(value, previous) << y;
        previous = value;
    }
}

#ifdef VELMORAK_HAVE_SWE
TEST(DeltaT, WithinOneSecondOfTheReferenceFrom1992To2023) {
    double worst = 0.0;
    for (double jd = 2448622.5; jd <= 2460310.5; jd += 10.0) {  // 1992-01-01 .. 2024-01-01
        const double ours = delta_t_seconds(julian_centuries(jd));
        // swe_deltat returns days, hence the factor 86400.
        worst = std::fmax(worst, std::fabs(ours - swe_deltat(jd) * 86400.0));
    }
    std::printf("Delta T 1992-2023: worst %.3f s from the reference\n", worst);
    EXPECT_LE(worst, 1.0);
}
#endif

TEST(SiderealTime, MeanSiderealTimeAtGreenwich) {
    EXPECT_NEAR(greenwich_sidereal_time(0.0), 18.697374558, 1e-8);
    const double jd0 = 2446895.5;  // 10 April 1987, 0h UT
    EXPECT_NEAR(greenwich_sidereal_time(julian_centuries(jd0)), 13.1795463, 1e-6);
    // 19h21m of UT is 19.4029786 sidereal hours. Added to 13.1795463 that makes 32.5825249, and
    // taking off a full turn of 24 leaves 8.5825249.
    EXPECT_NEAR(greenwich_sidereal_time(julian_centuries(jd0 + (19 + 21 / 60.0) / 24.0)), 8.5825249, 1e-6);
    // Far before 2000 the unreduced angle is negative, and it must still be brought into 0 to 24
    // hours.
    const double before_epoch = greenwich_sidereal_time(-20.0);
    EXPECT_GE(before_epoch, 0.0);
    EXPECT_LT(before_epoch, 24.0);
}

TEST(TimeArguments, SetTogetherForTheInstant) {
    CalculationState state;
    // A marker value, to show at the end that set_time_arguments leaves this field alone.
    state.time.chart_julian_day = 123.0;
    set_time_arguments(state.time, 2451545.0);
    const TimeArguments& t = state.time;
    EXPECT_EQ(t.time_tu, 0.0);
    // Delta T at J2000 is the observed 63.83 s (the old rule's 62.4 s came from
    // extending the 1990-1992 step of the table).
    EXPECT_DOUBLE_EQ(t.delta_t, 63.83);
    EXPECT_DOUBLE_EQ(t.jde, 2451545.0 + 63.83 / 86400.0);
    // At this instant the centuries from 2000 consist of Delta T alone, so the factor is one
    // second in Julian centuries, 1 / (36525 x 86400). Entry k of time_te holds power k + 1, and
    // time_tau does the same in millennia.
    EXPECT_DOUBLE_EQ(t.time_te[0], 63.83 * 3.168808781402895e-10);
    EXPECT_DOUBLE_EQ(t.time_te[3], std::pow(t.time_te[0], 4));
    EXPECT_DOUBLE_EQ(t.time_tau[0], t.time_te[0] / 10.0);
    EXPECT_DOUBLE_EQ(t.time_tau[4], std::pow(t.time_tau[0], 5));
    EXPECT_EQ(t.chart_julian_day, 123.0);  // only the chart calculation sets it
}

// Fills every field as text, as the event carries it. The defaults are neutral (Gregorian,
// longitude and meridian 0, no daylight saving), so a test sets only what it examines.
EventTimeFields event(const char* day, const char* month, const char* year, const char* hours,
                      const char* mins, const char* lz) {
    EventTimeFields e;
    e.F_day = std::string(day); e.F_month = std::string(month); e.F_year = std::string(year); e.F_gj = "G"s;
    e.F_hours = std::string(hours); e.F_mins = std::string(mins); e.F_secs = "0"s; e.F_msecs = "0"s;
    e.F_long_deg = "0"s; e.F_long_min = "0"s; e.F_long_sec = "0"s; e.F_long_ew = "W"s;
    e.F_lz = std::string(lz); e.F_med_deg = "0"s; e.F_med_min = "0"s; e.F_med_ew = "W"s; e.F_dst = "0"s;
    return e;
}

TEST(EventInstant, ZoneAndMeridianTimes) {
    EventTimeFields e = event("10", "4", "1987", "12", "0", "Z");
    e.F_med_deg = "75"s; e.F_dst = "1"s;
    // This is 0h of the date despite its name, so the hours added below are plain UT clock times:
    // 12 + 75/15 - 1 = 16 for a meridian 75° west with one hour of saving, and 12 - 60/15 = 8 for
    // 60° east.
    const double noon = julian_day(10, 4, 1987, "G", 0.0);
    EXPECT_NEAR(event_julian_day(e), noon + 16.0 / 24.0, 1e-9);
    e.F_med_deg = "60"s; e.F_med_ew = "E"s; e.F_dst = "0"s; e.F_lz = "M"s;
    EXPECT_NEAR(event_julian_day(e), noon + 8.0 / 24.0, 1e-9);
    e.F_med_deg = "5"s; e.F_med_min = "30"s; e.F_dst = " 0.5"s;  // half-hour meridian and saving
    EXPECT_NEAR(event_julian_day(e), noon + (12.0 - 5.5 / 15.0 - 0.5) / 24.0, 1e-9);
}

TEST(EventInstant, SecondsAndMillisecondsCount) {
    // 10 April 1987, 12:00:30.250 GMT, and 12:00:59.999 in a zone 60° east.
    EventTimeFields e = event("10", "4", "1987", "12", "0", "Z");
    e.F_secs = "30"s;
    e.F_msecs = "250"s;
    const double noon = julian_day(10, 4, 1987, "G", 0.5);
    // A double near 2.4 million days resolves about 0.00004 s, so the tolerance of 1e-4 s is close
    // to the finest possible.
    EXPECT_NEAR((event_julian_day(e) - noon) * 86400.0, 30.25, 1e-4);
    e.F_secs = "59"s;
    e.F_msecs = "999"s;
    e.F_med_deg = "60"s;
    e.F_med_ew = "E"s;
    EXPECT_NEAR((event_julian_day(e) - noon) * 86400.0, 59.999 - 4 * 3600.0, 1e-4);
}

TEST(EventInstant, LocalMeanTimeCrossesMidnight) {
    EventTimeFields e = event("31", "12", "1999", "23", "30", "L");
    // 15° west adds one hour: 23:30 becomes 0:30 on 1 January 2000, so day, month and year all
    // roll over. East subtracts it and gives 22:30 on the same day.
    e.F_long_deg = "15"s;
    e.F_med_deg = "75"s;  // ignored for local mean time
    TimeArguments t;
    event_julian_day(t, e);
    EXPECT_NEAR(t.chart_julian_day, julian_day(1, 1, 2000, "G", 0.5 / 24.0), 1e-9);
    e.F_long_ew = "E"s;
    EXPECT_NEAR(event_julian_day(e), julian_day(31, 12, 1999, "G", 22.5 / 24.0), 1e-9);
    // Hours that are not a number count as 0 and raise no error, so the instant falls back to 0h
    // of the date.
    e.F_hours = "junk"s; e.F_mins = ""s; e.F_long_deg = ""s;
    EXPECT_NEAR(event_julian_day(e), julian_day(31, 12, 1999, "G", 0.0), 1e-9);
}

TEST(EventInstant, DateFieldsRoundHalvesToEvenAndOverflow) {
    // Rounding halves up would make this the 3rd; halves to even gives the 2nd.
    EventTimeFields e = event("2.5", "4", "1987", "0", "0", "L");
    EXPECT_DOUBLE_EQ(event_julian_day(e), julian_day(2, 4, 1987, "G", 0.0));
    // 40000 exceeds the 16-bit limit of 32767, so the field is refused with an error, unlike
    // unreadable text.
    e.F_year = "40000"s;
    EXPECT_THROW(event_julian_day(e), RuntimeError);
}

}  // namespace
}  // namespace velmorak
