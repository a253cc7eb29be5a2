#pragma once
// Julian days back into calendar parts and texts: days split into days, hours,
// minutes, seconds and milliseconds; the date and clock texts of the biography pages,
// phenomenon lists and ephemeris pages; an angle split into degrees, minutes and
// seconds.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/date_text.h"

namespace velmorak {

// The three preferences the date and clock texts follow (a Null field reads False).
using DateTextOptions = DateClockTextOptions;

struct DaysHms {
    std::int16_t days = 0;
    std::int16_t hours = 0;
    std::int16_t minutes = 0;
    std::int16_t seconds = 0;
    std::int16_t milliseconds = 0;
};

// Whole days, hours, minutes and seconds (each truncated) and milliseconds (rounded)
// of |value|, all negated for a negative value. The milliseconds are rounded while
// the rest is truncated, so a remainder just short of a whole second gives 1000
// milliseconds: callers that store the parts carry them (add_date_time_parts).
// |value| must be below 32768 days.
DaysHms split_days_hms(double value);

// The date and clock texts of a Julian day.
//  weekday_mode: <= 0 none (weekday emptied), 1 the day's name cut to three letters,
//                >= 2 the full name.
//  time_mode:    <= 0 leaves clock_text as it was, 1 hours, 2 (or above 3) hours and
//                minutes, 3 hours, minutes and (by option) seconds.
//  force_24_hour: the 24-hour clock whatever option_clock_format says.
// On the 12-hour clock midnight and noon are hour 0 of their half day (" 0:30am",
// " 0:15pm").
// date_text is "15 JAN 1990" (day first) or "JAN 15,1990", numbers below 10 blank-
// filled to two characters; a year of 0 or less is written as its B.C. number with
// "BC" and year is then returned lowered by one (year 0 gives 1BC and -1).
void format_date_time(double julian_day, std::string_view calendar, std::string& weekday,
                      std::int16_t& day, std::int16_t& month, std::int16_t& year,
                      std::string& date_text, std::string& clock_text,
                      std::int16_t weekday_mode, std::int16_t time_mode, bool force_24_hour,
                      const DateTextOptions& options);

// Reduces angle (degrees) into 0..360 in place and splits it into degrees, minutes and
// seconds, the seconds rounded (60 carries into the minutes; 359.99999 gives 360 0 0).
struct Dms {
    std::int16_t degrees = 0;
    std::int16_t minutes = 0;
    std::int16_t seconds = 0;
};
Dms degrees_to_dms(double& angle);

// A whole number 0..99 in two characters: " 5", "15".
std::string two_character_number(int value);

}  // namespace velmorak
