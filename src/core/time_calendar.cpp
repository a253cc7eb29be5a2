/*
 * Turns calendar dates and clock readings into one continuous day count, and that count into the
 * arguments the position calculations run on. An event's texts become a Universal Time fraction of
 * a day, which julian_day joins to the date; set_time_arguments then derives centuries, Delta T
 * and dynamical time from such a day, each from the one before. The way back to a date uses the
 * same shifted year that begins in March. Nothing is kept between calls except what is written
 * into the caller's TimeArguments.
 */
#include "core/time_calendar.h"

#include <cmath>

#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/delta_t_observed.h"
#include "core/legacy_numeric.h"

namespace velmorak {

// January and February count as months 13 and 14 of the year before, which puts the leap day at
// the end of the year. For "G", 1 January 2000 with fraction 0.5 gives y = 1999, m = 13, b = -13
// and 2452653 + 428 + 1.5 - 13 - 1524.5 = 2451545.0.
double julian_day(std::int16_t day, std::int16_t month, std::int16_t year,
                  std::string_view calendar, double day_fraction) {
    const double d = day + day_fraction;
    std::int16_t y = year;
    std::int16_t m = month;
    if (month < 3) {
        y = to_int16(static_cast<double>(year) - 1);
        m = to_int16(static_cast<double>(month) + 12);
    }
    double b = 0.0;
    if (calendar == "G") {
        const double a = vb_int(y / 100.0);
        b = vb_int(a / 4.0 + (2.0 - a));
    }
    const std::int16_t y_4716 = to_int16(static_cast<double>(y) + 4716);
    const std::int16_t m_1 = to_int16(static_cast<double>(m) + 1);
    return checked_result(vb_int(365.25 * y_4716) + vb_int(30.6001 * m_1) + d + b - 1524.5);
}

// 1900 has 29 days under the Julian rule but 28 for "G", since 19 % 4 is 3; 2000 keeps 29 in both,
// since 20 % 4 is 0.
std::int16_t february_days(std::int16_t year, std::string_view calendar) {
    std::int16_t days = (year % 4 == 0) ? 29 : 28;
    if (calendar == "G" && year % 100 == 0 && (year / 100) % 4 != 0) days = 28;
    return days;
}

std::int16_t days_in_month(std::int16_t month, std::int16_t year, std::string_view calendar) {
    switch (month) {
    case 2:
        return february_days(year, calendar);
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    default:
        return 30;
    }
}

std::int16_t day_of_week(double jd) {
    // The half day moves the change of day from noon to midnight. For 2451545.0, n is 2451545, the
    // remainder by 7 is 5 and the result 6, a Saturday.
    const std::int32_t n = to_int32(vb_int(checked_result(jd + 0.5)));
    return static_cast<std::int16_t>(n - vb_int(n / 7.0) * 7 + 1);
}

double julian_centuries(double jd) { return (jd - 2451545.0) / 36525.0; }

namespace {

// From the start of 1992 Delta T follows the observed values, interpolated between the
// years; the first step starts from the value the two-year table ends with, so the
// two join without a step.
constexpr int kObservedFromYear = 1992;

// The long-term parabola of Morrison and Stephenson (2004), seconds.
double long_term_delta_t(double year) {
    // For 2020, u is 2 and the result -20 + 32 * 4 = 108 seconds.
    const double u = (year - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u;
}

double observed_delta_t(double year) {
    const auto& table = kObservedDeltaT.seconds;
    const int first = kObservedDeltaT.first_year;
    const int last = first + static_cast<int>(table.size()) - 1;
    const auto at = [&](int y) {
        // delta_t_table holds tenths of a second, the observed table whole seconds, hence the
        // division here only.
        if (y == kObservedFromYear) return delta_t_table[delta_t_table.size() - 1] / 10.0;
        return table[static_cast<std::size_t>(y - first)];
    };
    // The strict test keeps y + 1 within the table; the last year itself goes to the branch below,
    // which yields the same end value there.
    if (year < last) {
        const int y = static_cast<int>(std::floor(year));
        return at(y) + (at(y + 1) - at(y)) * (year - y);
    }
    // Past the table the parabola takes over, shifted to the table's last value and
    // the shift let go over a century.
    const double end = at(last);
    // Falls from 1 at the last tabulated year to 0 a century later; 25 years past the end, 0.75 of
    // the shift remains.
    const double blend = (last + 100.0 - year) / 100.0;
    const double parabola = checked_result(long_term_delta_t(year));
    if (blend <= 0.0) return parabola;
    return parabola + (end - long_term_delta_t(last)) * blend;
}

}  // namespace

double delta_t_seconds(double t) {
    const double y = 100.0 * t + 2000.0;
    if (y >= kObservedFromYear) return observed_delta_t(y);
    if (y >= 1620.0) {
        std::int16_t k = to_int16(vb_int((y - 1620.0) / 2.0));
        if (k > 185) k = 185;
        // f is the share of the two-year step already passed: for 1991, k is 185 and f = 995.5 -
        // 185 - 810 = 0.5, halfway between entries 185 and 186.
        const double f = y / 2.0 - k - 810.0;
        const std::int16_t step = to_int16(static_cast<double>(delta_t_table[k + 1]) - delta_t_table[k]);
        return (delta_t_table[k] + step * f) / 10.0;
    }
    if (y >= 948.0) return 50.6 + 67.5 * t + 22.5 * t * t;
    return checked_result(2715.6 + 573.36 * t + 46.5 * t * t);
}

double greenwich_sidereal_time(double t) {
    // Works in degrees, with the daily rotation scaled to a century; dividing by 15 gives hours.
    // At t = 0 that is 280.46061837 / 15, about 18.697 hours.
    const double theta =
        280.46061837 + (360.98564736629 * 36525.0 + (0.000387933 - t / 38710000.0) * t) * t;
    return modulo_floor(theta / 15.0, 24.0);
}

void set_time_arguments(TimeArguments& time, double jd) {
    time.time_tu = julian_centuries(jd);
    time.delta_t = delta_t_seconds(time.time_tu);
    time.jde = checked_result(jd + ((time.delta_t / 60.0) / 60.0) / 24.0);
    // The factor is 1 / (86400 * 36525), turning seconds into Julian centuries.
    time.time_te[0] = time.time_tu + time.delta_t * 3.168808781402895e-10;
    for (int i = 1; i < 4; ++i) time.time_te[i] = time.time_te[i - 1] * time.time_te[0];
    time.time_tau[0] = time.time_te[0] / 10.0;
    for (int i = 1; i < 5; ++i) time.time_tau[i] = time.time_tau[i - 1] * time.time_tau[0];
}

CalendarDate jd_to_date(double jd, std::string_view calendar) {
    const std::int32_t z = to_int32(vb_int(checked_result(jd + 0.5)));
    const double f = jd + 0.5 - z;
    double a = z;
    if (calendar != "J") {
        const double alpha = vb_int((z - 1867216.25) / 36524.25);
        a = z + 1 + alpha - vb_int(alpha / 4.0);
    }
    const double b = a + 1524;
    const std::int16_t c = to_int16(vb_int((b - 122.1) / 365.25));
    const std::int32_t d = to_int32(vb_int(365.25 * c));
    const std::int16_t e = to_int16(vb_int((b - d) / 30.6001));
    CalendarDate date;
    date.day = b - d - vb_int(30.6001 * e) + f;
    // e runs from 4 for March to 15 for February, so 14 and 15 wrap to months 1 and 2, whose year
    // is one further on than c - 4716.
    date.month = static_cast<std::int16_t>(e < 14 ? e - 1 : e - 13);
    date.year = to_int16(date.month > 2 ? c - 4716.0 : c - 4715.0);
    return date;
}

double event_julian_day(const EventTimeFields& event) {
    const double clock = (val(event.F_hours) + val(event.F_mins) / 60.0 + val(event.F_secs) / 3600.0 +
                          val(event.F_msecs) / 3600000.0) /
                         24.0;
    double longitude = val(event.F_long_deg) + val(event.F_long_min) / 60.0 + val(event.F_long_sec) / 3600.0;
    // West counts as positive, because the correction is added to local time to reach Universal
    // Time. A text other than "E" is taken as west.
    if (event.F_long_ew == "E") longitude = -longitude;

    double correction = 0.0;
    if (event.F_lz == "Z" || event.F_lz == "M") {
        double meridian_hours = (val(event.F_med_deg) + val(event.F_med_min) / 60.0) / 15.0;
        if (event.F_med_ew == "E") meridian_hours = -meridian_hours;
        // A meridian of 15 degrees east with one hour of daylight saving gives (-1 - 1) / 24, so a
        // clock at 12:00 means 10:00 UT.
        correction = (meridian_hours - val(event.F_dst)) / 24.0;
    } else {
        correction = longitude / 360.0;
    }
    // May be below 0 or above 1 when UT falls on a neighbouring date; julian_day simply adds it to
    // the day, so the date needs no carry.
    const double ut_fraction = clock + correction;
    return julian_day(to_int16(val(event.F_day)), to_int16(val(event.F_month)), to_int16(val(event.F_year)),
                      event.F_gj, ut_fraction);
}

void event_julian_day(TimeArguments& time, const EventTimeFields& event) {
    time.chart_julian_day = event_julian_day(event);
}

}  // namespace velmorak
