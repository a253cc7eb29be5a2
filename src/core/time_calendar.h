#pragma once
// Calendar arithmetic and time scales: Julian day from a Julian or Gregorian date and
// back, month lengths, day of the week, Delta T, the dynamical time arguments of an
// instant, Greenwich mean sidereal time, and the Universal Time Julian day of an event.
//
// Years are counted with a year 0 (0 is 1 B.C.). The calendar letter "G" marks a
// Gregorian date; any other letter a Julian one, except in jd_to_date where only "J"
// means Julian.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmorak {

// The time values of the instant last calculated.
struct TimeArguments {
    double chart_julian_day = 0.0;  // Universal Time Julian day of the chart
    double time_tu = 0.0;           // Julian centuries of UT from J2000
    double delta_t = 0.0;           // TT - UT, seconds
    double jde = 0.0;               // Julian Ephemeris Day
    // time_te[0] = T_E (Julian centuries of dynamical time from J2000), then its
    // square, cube and fourth power.
    std::array<double, 4> time_te{};
    // time_tau[0] = tau = T_E / 10 (Julian millennia), then tau^2 .. tau^5.
    std::array<double, 5> time_tau{};
    double event_day_of_week = 0.0;    // 1 = Monday .. 7 = Sunday
    double local_sidereal_time = 0.0;  // hours, not reduced
};

// Julian day of a date (no check of the date). Raises overflow when y + 4716 leaves
// 16 bits.
double julian_day(std::int16_t day, std::int16_t month, std::int16_t year,
                  std::string_view calendar, double day_fraction);

// 28 or 29: divisible by 4 is a leap year; only for "G" a century year must also be
// divisible by 400. Remainders take the sign of the year.
std::int16_t february_days(std::int16_t year, std::string_view calendar);

// 28..31; month numbers outside 1..12 give 30.
std::int16_t days_in_month(std::int16_t month, std::int16_t year, std::string_view calendar);

// 1 = Monday .. 7 = Sunday.
std::int16_t day_of_week(double jd);

double julian_centuries(double jd);

// Delta T in seconds for T Julian centuries from J2000: before 948 and from 948 to
// 1620 a parabola each, from 1620 the two-yearly table, from 1992 the observed values
// of each year, and past the last of them the long-term parabola, joined to the table
// without a step.
double delta_t_seconds(double t);

// Greenwich mean sidereal time in hours, [0, 24), for T Julian centuries of UT.
double greenwich_sidereal_time(double t);

// Sets time_tu, delta_t, jde, time_te and time_tau for the UT Julian day jd (not
// chart_julian_day).
void set_time_arguments(TimeArguments& time, double jd);

// Calendar date of a Julian day. Only "J" gives a Julian date; any other letter a
// (proleptic) Gregorian one. day carries the fraction of the day.
struct CalendarDate {
    std::int16_t year = 0;
    std::int16_t month = 0;
    double day = 0.0;
};
CalendarDate jd_to_date(double jd, std::string_view calendar);

// The event fields the instant of an event is worked out from, as the texts the chart
// slot holds (a blank or non-numeric text counts as 0).
struct EventTimeFields {
    std::string F_day, F_month, F_year, F_gj;
    std::string F_hours, F_mins, F_secs, F_msecs;
    std::string F_long_deg, F_long_ew, F_long_min, F_long_sec;
    std::string F_lz;  // "Z" zone time, "M" meridian time, else local mean time
    std::string F_med_deg, F_med_ew, F_med_min;
    std::string F_dst;  // daylight saving, hours
};

// The Universal Time Julian day of an event.
double event_julian_day(const EventTimeFields& event);

// The same, written into time.chart_julian_day.
void event_julian_day(TimeArguments& time, const EventTimeFields& event);

}  // namespace velmorak
