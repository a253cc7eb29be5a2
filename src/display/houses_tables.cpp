/*
 * Draws the side tables of the twelve house cusps, one for a single chart and one with a column
 * for each chart shown of a pair. Both set up a frame of 13 rows, turn the cusps into texts, fit
 * the table to the room it has, and only then measure the final widths, write the cells and rule
 * the lines. The right edge reached is left in the shared table state. That order matters because
 * widths depend on the font size, which the fitting may change.
 */
#include "display/houses_tables.h"

#include "core/angle_text.h"
#include "core/houses.h"
#include "core/legacy_numeric.h"

#include <algorithm>

namespace velmorak {

// Keeps the last two characters, so that one-digit and two-digit numbers line up. It relies on str
// giving at least two, a leading place before a single digit included.
std::string house_number_text(int house) {
    const std::string text = str(static_cast<long long>(house));
    return text.substr(text.size() - 2);
}

void draw_single_houses_table(SideTableContext& t, float x, float top, float bottom, float factor) {
    const Houses& houses = t.calculation.houses;
    // Without cusps nothing is drawn, and table_right_edge keeps the value it had.
    if (houses.houses_in_use == house_system_name::none ||
        houses.houses_in_use == house_system_name::asc_mc_only) {
        return;
    }
    side_table::start_frame(t, top, bottom, factor, 13);
    const float p = side_table::measured_pitch(t);
    std::array<std::string, 13> cusps;
    for (int i = 1; i <= 12; ++i) cusps[i] = format_zodiac_position_dm(houses.house_cusps[i], t.sign_mode);
    // A function and not a value, since it is needed during the fitting and again at the size that
    // results.
    auto cusp_width = [&] {
        float width = 2.0f * t.tables.table_line_offset + side_table::text_width(t, "Houses", factor);
        for (int i = 1; i <= 12; ++i) width = std::max(width, side_table::symbol_width(t, " " + cusps[i], factor));
        return width;
    };
    side_table::fit_to_limit(t, x, factor,
                             [&] { return x + side_table::symbol_width(t, " 12", factor) + cusp_width(); });
    const float inset = t.tables.table_line_offset;
    for (int i = 1; i <= 12; ++i) {
        side_table::cell(t, x + inset, top + static_cast<float>(i) * p, house_number_text(i));
    }
    const float w1 = side_table::symbol_width(t, " 12", factor);
    const float c = x + w1;
    side_table::heading(t, c + inset, top, "Houses");
    for (int i = 1; i <= 12; ++i) side_table::cell(t, c + inset, top + static_cast<float>(i) * p, cusps[i]);
    const float width = cusp_width();
    const float right = c + width;
    // One heading row and twelve cusps make 13 rows, closed by the 14 horizontal lines below.
    const float ruled_bottom = top + 13.0f * p;
    for (float edge : {x, c - w1 / 15.0f, right}) side_table::rule(t, edge, edge, top, ruled_bottom);
    for (int k = 0; k <= 13; ++k) {
        const float y = top + static_cast<float>(k) * p;
        side_table::rule(t, x, right, y, y);
    }
    t.tables.table_right_edge = right;
}

void draw_houses_table(SideTableContext& t, TwoCharts& charts, float x, float top, float bottom, float factor) {
    side_table::start_frame(t, top, bottom, factor, 13);
    // The cusps of each chart shown (outer chart first, then the inner one); a chart
    // without houses has an empty column.
    struct Column {
        bool inner;
        std::vector<std::string> cusps;
    };
    std::vector<Column> columns;
    const std::pair<int, std::int16_t> charts_shown[] = {{1, charts.chart_slots.second_chart_slot},
                                                         {0, charts.chart_slots.first_chart_slot}};
    for (const auto& [flag, slot] : charts_shown) {
        if (!charts.double_chart_flags[static_cast<std::size_t>(flag)]) continue;
        // The cusps are turned into texts at once, because the next chart's calculation replaces
        // the houses read here.
        calculate_bi_wheel_chart(charts, slot);
        // The reference holds only until the next emplace_back, so it must not be kept beyond this
        // turn of the loop. The column is added before the houses are checked, which is what gives
        // a chart without houses its empty column.
        std::vector<std::string>& cusps = columns.emplace_back(Column{flag == 0, {}}).cusps;
        const Houses& houses = t.calculation.houses;
        if (houses.houses_in_use == house_system_name::none || houses.houses_in_use == house_system_name::asc_mc_only)
            continue;
        for (int i = 1; i <= 12; ++i) cusps.push_back(format_zodiac_position_dm(houses.house_cusps[i], t.sign_mode));
    }
    // Each column is at least as wide as its heading.
    const auto column_width = [&](const std::vector<std::string>& cusps) {
        float w = side_table::symbol_width(t, "Houses ", factor);
        for (const std::string& cusp : cusps) w = std::max(w, side_table::symbol_width(t, " " + cusp, factor));
        return w;
    };
    const auto right_at_font = [&] {
        // With no chart shown the table is just the column of house numbers.
        if (columns.empty()) return x + side_table::symbol_width(t, " 12", factor);
        float right = x + side_table::symbol_width(t, "ABC", factor);
        for (const Column& column : columns) right += column_width(column.cusps);
        return right;
    };
    const float p = side_table::measured_pitch(t);
    // The table keeps to the room before right_limit (the wheel's ring), in its rows.
    side_table::fit_to_limit(t, x, factor, right_at_font);
    const float inset = t.tables.table_line_offset;
    for (int i = 1; i <= 12; ++i) {
        side_table::cell(t, x + inset, top + static_cast<float>(i) * p, house_number_text(i));
    }
    std::vector<float> lines{x};
    // w is the width of the column before the one being drawn, first that of the house numbers.
    // From x 100 with widths 30, 80 and 80 the columns begin at 130 and 210, and the right edge is
    // 290.
    float w = side_table::symbol_width(t, "ABC", factor);
    float c = x;
    for (const Column& column : columns) {
        c += w;
        lines.push_back(c - w / 15.0f + (column.inner ? inset : 0.0f));
        side_table::heading(t, c + inset, top, "Houses");
        for (std::size_t i = 0; i < column.cusps.size(); ++i)
            side_table::cell(t, c + inset, top + static_cast<float>(i + 1) * p, column.cusps[i]);
        w = column_width(column.cusps);
    }
    // c still equals x only when no column was drawn; otherwise w holds the width of the last one.
    const float right = c + (c == x ? side_table::symbol_width(t, " 12", factor) : w);
    lines.push_back(right);
    const float ruled_bottom = top + 13.0f * p;
    for (float edge : lines) side_table::rule(t, edge, edge, top, ruled_bottom);
    for (int k = 0; k <= 13; ++k) {
        const float y = top + static_cast<float>(k) * p;
        side_table::rule(t, x, right, y, y);
    }
    t.tables.table_right_edge = right;
}

}  // namespace velmorak
