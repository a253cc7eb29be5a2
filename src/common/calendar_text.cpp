/*
 * Turns Julian days into calendar parts and display texts, and angles into degrees, minutes and
 * seconds. format_date_time gets the calendar date first, then has split_days_hms divide the
 * fractional day of the month into day and clock time. Clock parts are cut off rather than
 * rounded, while the seconds of an angle are rounded and carried.
 */
#include "common/calendar_text.h"

#include <cmath>

#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"

namespace velmorak {

std::string two_character_number(int value) {
    std::string digits = std::to_string(value);
    // Longer numbers pass unshortened, so 123 stays three characters.
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), ' ');
    return digits;
}

DaysHms split_days_hms(double value) {
    // Splitting the absolute value and restoring the sign at the end keeps the parts consistent:
    // -1.25 gives -1 day and -6 hours.
    double rest = std::fabs(value);
    const double days = vb_fix(rest);
    rest = 24.0 * (rest - days);
    const double hours = vb_fix(rest);
    rest = 60.0 * (rest - hours);
    const double minutes = vb_fix(rest);
    rest = 60.0 * (rest - minutes);
    const double seconds = vb_fix(rest);
    const double milliseconds = vb_fix(1000.0 * (rest - seconds) + 0.5);
    const double sign = value < 0.0 ? -1.0 : 1.0;
    DaysHms parts;
    parts.days = to_int16(sign * days);
    parts.hours = to_int16(sign * hours);
    parts.minutes = to_int16(sign * minutes);
    parts.seconds = to_int16(sign * seconds);
    parts.milliseconds = to_int16(sign * milliseconds);
    return parts;
}

void format_date_time(double julian_day, std::string_view calendar, std::string& weekday,
                      std::int16_t& day, std::int16_t& month, std::int16_t& year,
                      std::string& date_text, std::string& clock_text,
                      std::int16_t weekday_mode, std::int16_t time_mode, bool force_24_hour,
                      const DateTextOptions& options) {
    const CalendarDate date = jd_to_date(julian_day, calendar);
    // The day of the month carries the time as its fraction: 15.25 is day 15 at 6 hours.
    const DaysHms parts = split_days_hms(date.day);
    day = parts.days;
    month = date.month;
    year = date.year;

    if (weekday_mode >= 1) {
        const std::string_view name = day_names.at(day_of_week(julian_day));
        weekday = std::string(weekday_mode == 1 ? name.substr(0, 3) : name);
    } else {
        weekday.clear();
    }

    std::string year_text;
    if (year >= 1) {
        year_text = std::to_string(year);
    } else {
        // The year is lowered before its text is made, so -4 becomes -5 and is written 5BC.
        year = static_cast<std::int16_t>(year - 1);
        year_text = std::to_string(-year) + "BC";
    }
    const std::string month_text(month_abbreviations.at(month));
    const std::string day_text = two_character_number(day);
    if (options.option_date_format) {
        date_text = day_text + " " + month_text + " " + year_text;
    } else {
        date_text = month_text + " " + day_text + "," + year_text;
    }

    if (time_mode >= 1) {
        const bool twelve_hour = options.option_clock_format && !force_24_hour;
        int hours = parts.hours;
        std::string suffix;
        if (twelve_hour) {
            if (hours >= 12) {
                hours -= 12;
                suffix = "pm";
            } else {
                suffix = "am";
            }
        }
        std::string text = two_character_number(hours);
        // Minutes and seconds are blank-filled like the hours, so five past nine reads " 9: 5".
        if (time_mode >= 2) text += ":" + two_character_number(parts.minutes);
        if (time_mode == 3 && options.option_time_output_secs) {
            text += ":" + two_character_number(parts.seconds);
        }
        clock_text = text + suffix;
    }
}

Dms degrees_to_dms(double& angle) {
    // Infinity would keep the loop below running for ever, since taking 360 off leaves it
    // unchanged. The angle itself is returned as it came.
    if (!std::isfinite(angle)) return {};
    while (angle >= 360.0) angle -= 360.0;
    while (angle < 0.0) angle += 360.0;
    std::int32_t total_minutes = to_int32(vb_int(60.0 * angle));
    std::int16_t seconds = to_int16(vb_int(60.0 * (60.0 * angle - total_minutes) + 0.5));
    // Degrees are worked out only after this carry. For 29.99999 the whole minutes are 1799 and
    // the seconds round to 60, so the total becomes 1800 and the result 30 0 0; angle itself keeps
    // its unrounded value.
    if (seconds == 60) {
        seconds = 0;
        ++total_minutes;
    }
    Dms dms;
    dms.degrees = to_int16(vb_int(total_minutes / 60.0));
    dms.minutes = static_cast<std::int16_t>(total_minutes - 60 * dms.degrees);
    dms.seconds = seconds;
    return dms;
}

}  // namespace velmorak
