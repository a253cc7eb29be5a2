#pragma once
// Delta T (TT - UT, seconds) at 1 January of each year from the IERS and USNO
// bulletins: observed values to 2023, their published extrapolation after it. The
// table is generated from the published figures by tools/gen_delta_t.

#include <span>

namespace velmorak {

struct ObservedDeltaT {
    int first_year;                  // the year of seconds[0]
    std::span<const double> seconds;  // one value a year, years without a gap
};

extern const ObservedDeltaT kObservedDeltaT;

}  // namespace velmorak
