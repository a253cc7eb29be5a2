#pragma once
// The rules of the window "MONTHLY EPHEMERIS WINDOW", where the period of a printed
// monthly ephemeris or star calendar is chosen: what each box accepts as it is left,
// the check PRINT runs before anything starts, and the request a run takes from the
// fields as they stand when PRINT is pressed.

#include "core/messages.h"
#include "ephemeris/ephemeris_run.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

inline constexpr const char* kMonthlyWindowCaption = "MONTHLY EPHEMERIS WINDOW";

// The fields of the window; as the window is loaded: empty months and years, "G",
// Geocentric and no phenomena.
struct MonthlyFields {
    std::string start_month, start_year, end_month, end_year;
    std::string g_j_monthly = "G";
    // "Geocentric", "Lemnicentric", "Heliocentric" or "Tychonic".
    std::string world_view = "Geocentric";
    bool phenomena = false;
};

// monthly_mode 1 prints the monthly ephemeris, 2 the star calendar: the chart key.
std::string monthly_chart_key(std::int16_t monthly_mode);

// A month box being left: an empty text passes; otherwise digits (with a leading
// minus) making a month 1..12, else its message ("Invalid month"). True when refused.
bool month_box_refused(std::string_view text, Messages& messages);
// A year box being left: an empty text passes; otherwise digits with at most a leading
// minus sign. True when refused.
bool year_box_refused(std::string_view text, Messages& messages);
// The calendar box being left: the text in capitals, which the box then shows; any
// other text than "G" or "J" (an empty one passes) gives "Enter G for Gregorian or J
// for Julian date" and `refused`.
std::string leave_calendar_box(std::string_view text, Messages& messages, bool& refused);

// The check PRINT runs: one line for each fault, in the order start month, start year,
// end month, end year; then, when all four hold, an end before the start, and a period
// that reaches beyond the months the planetary tables serve (a run needs four days
// before its first month and two after its last). No lines: the run may start.
std::vector<std::string> check_monthly_entries(const MonthlyFields& fields);

// The period and choices of a run (read as numbers rounded to whole ones).
MonthlyRequest monthly_request(const MonthlyFields& fields);

}  // namespace velmorak
