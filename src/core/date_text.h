#pragma once
// Dates, clock times and hour values as text in the user's chosen formats.

#include <string>
#include <string_view>

namespace velmorak {

// The three program preferences the texts follow, read by the caller from the option
// record at each call (a Null field counts as false).
struct DateClockTextOptions {
    bool option_date_format = false;       // true: day before month
    bool option_clock_format = false;      // true: 12-hour clock with am and pm
    bool option_time_output_secs = false;  // true: seconds shown
};

// "15/JAN/2000" or "JAN 15, 2000" from the day, month and year texts of an event. The
// day and a year above 0 are written as given; a year y of 0 or less as "1-y B.C.".
// A month that does not round to 1..12 raises the subscript-out-of-range error.
std::string format_date_text(std::string_view day, std::string_view month, std::string_view year,
                             const DateClockTextOptions& options);

// " 1/ 1/2000" (day and month blank-filled to two characters) from a Julian day;
// calendar "J" is Julian, anything else Gregorian.
std::string format_date_from_julian_day(double julian_day, std::string_view calendar,
                                        const DateClockTextOptions& options);

// "14:07:09", "05:07" or " 2:07 pm". The 12-hour clock writes midnight and noon as hour
// 0 of their half day (" 0:30 am", " 0:15 pm"). Without seconds the minutes are rounded
// with the seconds, and a minute rounded up to 60 carries into the hour (and am/pm).
std::string format_clock_time(std::string_view hours, std::string_view minutes,
                              std::string_view seconds, const DateClockTextOptions& options);

// "14:07:09.005": always with seconds, milliseconds zero-filled to three digits.
std::string format_clock_time_ms(std::string_view hours, std::string_view minutes,
                                 std::string_view seconds, std::string_view milliseconds,
                                 const DateClockTextOptions& options);

// The hour of the day (0 to 23) that an hours text and its am/pm text give, as the text an
// event stores: with "pm" the hours' leading number (0 when none) plus 12, written as a
// plain number; with "am" or "pm" an hour of 12 counts as 0 (the 12-hour clock writes
// midnight as 0 am and noon as 0 pm); with any other am/pm text (the 24-hour clock, an
// empty box) the hours text unchanged. The entry window's hours and am/pm boxes are read
// through this wherever their hour is used: the save, the slot, the search key and the
// check of the dates the tables serve.
std::string hour_of_day(std::string_view hours, std::string_view am_pm);

// Sign (blank or "-"), hours, minutes and seconds, each two characters: " 13:15:45".
std::string format_signed_hms(double hours);

// A sidereal time as every text shows it: reduced to 0 h <= t < 24 h (the calculation
// keeps it unreduced), then as format_signed_hms; a time that rounds to 24 h shows as 0.
std::string format_sidereal_time(double hours);

// The part before the first colon when that colon stands at position 3 or later;
// otherwise the text unchanged ("12:30" -> "12", "1:30" stays).
std::string text_before_colon(std::string_view text);

}  // namespace velmorak
