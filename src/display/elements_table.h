#pragma once
// The table of the chart's bodies counted by element and mode of the signs they
// stand in.

#include "display/side_tables.h"

namespace velmorak {

// Mode (1 cardinal, 2 fixed, 3 mutable) and element (1 fire, 2 earth, 3 air, 4 water)
// of sign k (1 Aries .. 12 Pisces).
inline int sign_mode_of(int sign) { return (sign - 1) % 3 + 1; }
inline int sign_element_of(int sign) { return (sign - 1) % 4 + 1; }

// The sign (1..12) a longitude in degrees falls in: the last sign whose start lies
// below it, so a body exactly on a boundary belongs to the sign that ends there; 0
// when it is not above the start of the first sign.
int sign_of_degrees(float degrees, const std::array<float, 13>& sign_boundaries);

// Clears and fills element_mode_counts from the display list.
void find_body_signs(SideTableContext& t);

void draw_elements_modes_table(SideTableContext& t, float x, float top, float bottom, float factor);

}  // namespace velmorak
