#pragma once
// Mean ascending nodes and perihelia of the planets (mean ecliptic and equinox of date).

#include "core/calculation_state.h"

namespace velmorak {

// helio_nodes 2..9 and helio_perihelia 1..9, radians in [0, 2π), zodiac offset included.
// helio_nodes(1), the Earth's, is never written.
void calculate_nodes_and_perihelia(CalculationState& state);

}  // namespace velmorak
