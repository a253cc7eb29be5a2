#pragma once
// All series bodies of one instant given in dynamical time: the Earth and the Sun,
// the Moon with its distance, Mercury to Saturn (with light-time for apparent
// positions), the planets' nodes and perihelia, the Moon's node and perigee and the
// nutation. For tools, checks and benchmarks that work from a Julian Ephemeris Day;
// charts go through the chart calculation.

#include "core/calculation_state.h"

namespace velmorak {

// Fills the fixed entries of the position lists for jde at the state's series_level
// and zodiac_offset. actual_position true gives geometric positions; false corrects
// the planets for light-time and the Sun for aberration.
void evaluate_series_bodies(CalculationState& state, double jde, bool actual_position);

}  // namespace velmorak
