#pragma once
// Nutation in longitude and the true obliquity of the ecliptic.

#include "core/calculation_state.h"

namespace velmorak {

// Nutation in longitude (13 terms of the IAU 1980 series) into nutation_longitude,
// and the true obliquity (Laskar's mean obliquity plus the nutation in obliquity) into
// obliquity, sin_obliquity and cos_obliquity. t is Julian centuries of dynamical time;
// the lunar arguments must have been computed for the same instant.
void calculate_nutation(CalculationState& state, const double& t);

// The apparent sidereal time (hours, not reduced) from a mean one: the equation of the
// equinoxes, nutation in longitude times the cosine of the true obliquity, added, as
// calculate_nutation left them for the instant.
double apparent_sidereal_time(const CalculationState& state, double mean_sidereal_time);

}  // namespace velmorak
