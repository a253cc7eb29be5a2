#pragma once
// The arcs of the directions and their application to a calculated chart.

#include "core/calculation_state.h"

namespace velmorak {

inline constexpr double kDaysPerProgressedYear = 365.2422;

// Solar arc: the progressed Sun minus the radix Sun, in (-π, π].
double solar_arc(double progressed_sun, double radix_sun);

// One degree per 365.2422 days from the radix to the target, radians.
double one_degree_arc(double target_jd, double radix_jd);

// The radix sidereal time (hours) advanced 24 hours per 365.2422 days.
double progressed_sidereal_time(double radix_sidereal_time, double target_jd, double radix_jd);

// Adds the arc to every geocentric and display longitude, the cusps, the ascendant
// and the midheaven; nothing is reduced.
void direct_chart(CalculationState& state, double arc);

}  // namespace velmorak
