/*
 * Supplies what a run needs around its daily samples: the calculation switches and zodiac set in
 * the shared context, the month bounds as Julian days, and the progress figure.
 */
#include "ephemeris/ephemeris_run.h"

#include "core/legacy_numeric.h"
#include "core/time_calendar.h"
#include "data/chart_calculation.h"
#include "data/chart_options.h"

#include <algorithm>
#include <cmath>

namespace velmorak {

void set_daily_switches(CalculationState& state) { state.calculation_switches = {-1, -1, -1, -1, 0, -1, 1}; }

bool set_up_run_zodiac(EphemerisContext& c) {
    return select_zodiac(c.options.current_zodiac, c.zodiac_lookup, nullptr, c.zodiac, c.calculation.messages) !=
           ZodiacSelection::missing;
}

double first_of_month(std::int32_t year, std::int32_t month, const std::string& calendar) {
    // A year the day count cannot hold raises overflow.
    return julian_day(1, to_int16(month), to_int16(year), calendar, 0.0);
}

double first_of_next_month(std::int32_t year, std::int32_t month, const std::string& calendar) {
    return month >= 12 ? first_of_month(year + 1, 1, calendar) : first_of_month(year, month + 1, calendar);
}

int run_progress(double middle, double start, double end) {
    // With start 0 and end 60 the whole way is 90 days, so a middle of 45 gives 50. The clamp
    // holds the figure at 100 for samples beyond the end.
    const double p = std::fabs((middle - start) / (end + 30.0 - start) * 100.0);
    return static_cast<int>(std::clamp(p, 0.0, 100.0));
}

}  // namespace velmorak
