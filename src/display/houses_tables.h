#pragma once
// The ruled table of the twelve house cusps beside a single chart.

#include "display/position_tables.h"
#include "display/side_tables.h"

#include <string>

namespace velmorak {

// " 1" .. " 9", "10", "11", "12".
std::string house_number_text(int house);

// Draws nothing at all when the chart has no cusps (house system "None" or "Asc. MC
// only"); table_right_edge then keeps the value of the table drawn before.
void draw_single_houses_table(SideTableContext& t, float x, float top, float bottom, float factor);

// The cusps of a bi-wheel's outer and inner chart side by side, each column drawn
// when its chart is drawn; a chart without cusps leaves its cells empty under its
// "Houses" heading. A table too wide for the room before t.right_limit is drawn in a
// smaller font in the same rows. The lists and cusps hold the inner chart afterwards.
void draw_houses_table(SideTableContext& t, TwoCharts& charts, float x, float top, float bottom, float factor);

}  // namespace velmorak
