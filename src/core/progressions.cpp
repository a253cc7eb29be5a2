/*
 * Computes direction arcs from plain numbers and adds an arc to the chart held in the state, in
 * place, so a second call adds to the first.
 */
#include "core/progressions.h"

#include "core/angles.h"
#include "core/legacy_numeric.h"

namespace velmorak {

double solar_arc(double progressed_sun, double radix_sun) { return signed_difference_rad(progressed_sun, radix_sun); }

double one_degree_arc(double target_jd, double radix_jd) {
    // A target 3652.422 days after the radix gives 10 degrees, about 0.1745 rad; one before the
    // radix gives a negative arc.
    return (target_jd - radix_jd) * kDegToRad / kDaysPerProgressedYear;
}

double progressed_sidereal_time(double radix_sidereal_time, double target_jd, double radix_jd) {
    // Not reduced to 24 hours: 6 h and a target 365.2422 days later give 30 h.
    return radix_sidereal_time + (target_jd - radix_jd) * 24.0 / kDaysPerProgressedYear;
}

void direct_chart(CalculationState& state, double arc) {
    auto& p = state.position_lists;
    for (int i = 1; i <= p.geo_count; ++i) p.geo_longitudes[i] += arc;
    for (int i = 1; i <= p.display_count; ++i) p.display_longitudes[i] += arc;
    for (int i = 1; i <= 12; ++i) state.houses.house_cusps[i] += arc;
    state.houses.ascendant += arc;
    state.houses.midheaven += arc;
}

}  // namespace velmorak
