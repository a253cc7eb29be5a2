#pragma once
// The lemnicentric list: the Sun, the Earth and the bodies of the heliocentric list
// seen from a centre that runs a figure of eight around the Sun once a year.

#include "core/calculation_state.h"

namespace velmorak {

// Half-height of the figure of eight, AU.
inline constexpr double kLemniscateHeight = 0.2;

// Entries 1 .. helio_count + 1 of the lemnicentric list from the heliocentric list.
// When the centre falls on the Sun (the Earth at 0 or 180 degrees), the Sun's entry
// is at distance 0 with latitude 0.
void calculate_lemnicentric_positions(CalculationState& state);

}  // namespace velmorak
