#pragma once
// The position tables beside a chart: one row per body of a world view, with the
// retrograde marks where the list has them; geocentric latitudes and declinations,
// heliocentric latitudes, and heliocentric nodes and perihelia.
//
// Each takes the left edge, top and bottom of its band and a size factor (callers
// pass 0.75); the width follows from the texts. The height always follows the list's
// own entry count, so the ruling ends at the bottom passed in.

#include "display/side_tables.h"

namespace velmorak {

void draw_positions_table(SideTableContext& t, float x, float top, float bottom, float factor);
void draw_helio_positions_table(SideTableContext& t, float x, float top, float bottom, float factor);
void draw_lemni_positions_table(SideTableContext& t, float x, float top, float bottom, float factor);
void draw_latitudes_declinations_table(SideTableContext& t, float x, float top, float bottom,
                                       float factor);
void draw_helio_latitudes_table(SideTableContext& t, float x, float top, float bottom, float factor);
void draw_nodes_perihelia_table(SideTableContext& t, float x, float top, float bottom, float factor);

}  // namespace velmorak
