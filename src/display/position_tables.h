#pragma once
// The position tables beside a chart: one row per body of a world view, with the
// retrograde marks where the list has them; geocentric latitudes and declinations,
// heliocentric latitudes, and heliocentric nodes and perihelia.
//
// Each takes the left edge, top and bottom of its band and a size factor (callers
// pass 0.75); the width follows from the texts. The height always follows the list's
// own entry count, so the ruling ends at the bottom passed in.

#include "data/chart_slots.h"
#include "display/side_tables.h"

#include <array>
#include <cstdint>
#include <functional>

namespace velmorak {

void draw_positions_table(SideTableContext& t, float x, float top, float bottom, float factor);
void draw_helio_positions_table(SideTableContext& t, float x, float top, float bottom, float factor);
void draw_lemni_positions_table(SideTableContext& t, float x, float top, float bottom, float factor);
void draw_latitudes_declinations_table(SideTableContext& t, float x, float top, float bottom,
                                       float factor);
void draw_helio_latitudes_table(SideTableContext& t, float x, float top, float bottom, float factor);
void draw_nodes_perihelia_table(SideTableContext& t, float x, float top, float bottom, float factor);

// The two charts of a bi-wheel: the inner chart in first_chart_slot, the outer in
// second_chart_slot. A chart whose event kind begins with "Progressed" is calculated
// as a progression of the radix in predictive_slot, any other with motion.
struct TwoCharts {
    const ChartSlots& chart_slots;
    std::function<void(std::int16_t slot)> calculate_chart;
    std::function<void(std::int16_t radix_slot, std::int16_t target_slot)> calculate_progressed_event;
    // Whether the first and the second chart are drawn (the bi-wheel's houses table).
    std::array<bool, 2> double_chart_flags{true, true};
};
void calculate_bi_wheel_chart(TwoCharts& charts, std::int16_t slot);

// The positions of the outer and the inner chart side by side: the rows carry the
// glyphs of the longer list (the outer one when equal); each chart's cells follow its
// own list in order, left empty where its next body is not the row's. The lists hold
// the inner chart afterwards.
void draw_double_positions_table(SideTableContext& t, TwoCharts& charts, float x, float top, float bottom,
                                 float factor);
void draw_helio_double_positions_table(SideTableContext& t, TwoCharts& charts, float x, float top, float bottom,
                                       float factor);

}  // namespace velmorak
