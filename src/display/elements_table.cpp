/*
 * Counts the displayed bodies by the mode and element of their signs and draws the counts as a
 * ruled grid, elements down and modes across. The counting comes before the layout because column
 * widths depend on the count texts. The layout is measured to fit the table to its limit, then
 * measured once more for drawing, and the right edge is left in the shared table state.
 */
#include "display/elements_table.h"

#include "core/angles.h"
#include "core/legacy_numeric.h"

#include <algorithm>

namespace velmorak {

// The search runs downwards and returns the highest boundary passed, so entries 1 to 12 must
// ascend. The comparison is strict: with boundary 2 at 30, exactly 30 degrees still gives sign 1.
// The result is 0 when no boundary is passed.
int sign_of_degrees(float degrees, const std::array<float, 13>& sign_boundaries) {
    for (int k = 12; k >= 1; --k) {
        if (degrees > sign_boundaries[k]) return k;
    }
    return 0;
}

void find_body_signs(SideTableContext& t) {
    auto& counts = t.tables.element_mode_counts;
    // The counts live in the shared state, so they are zeroed first or repeated drawing would add
    // up.
    for (auto& row : counts) row.fill(0);
    const PositionLists& p = t.calculation.position_lists;
    for (int i = 1; i <= p.display_count; ++i) {
        double longitude = p.display_longitudes[i];
        while (longitude < 0.0) longitude += 6.28318530717958;
        longitude = modulo_two_pi(longitude);
        const float degrees = static_cast<float>(longitude * 57.29577951308238);
        const int sign = sign_of_degrees(degrees, t.sign_boundaries);
        // A body without a sign is left out, so the counts may total less than display_count.
        if (sign == 0) continue;
        ++counts[sign_mode_of(sign)][sign_element_of(sign)];
    }
}

void draw_elements_modes_table(SideTableContext& t, float x, float top, float bottom, float factor) {
    side_table::start_frame(t, top, bottom, factor, 5);
    const float p = side_table::measured_pitch(t);
    find_body_signs(t);
    // The empty first entry lets the texts use the same numbers from 1 as the count rows and
    // columns.
    static const char* const elements[] = {"", "Fire", "Ear", "Air", "Wat"};
    static const char* const modes[] = {"", "Ca", "Fi", "Mu"};
    auto count_text = [&](int mode, int e) {
        return " " + std::to_string(t.tables.element_mode_counts[mode][e]);
    };
    // Left edges of the label column and the three mode columns, and the right edge.
    auto layout = [&] {
        const float inset = t.tables.table_line_offset;
        std::array<float, 5> lines{};
        lines[0] = x;
        // The label column is never narrower than this symbol text, however short the element
        // names are.
        float label_width = side_table::symbol_width(t, "ABC", factor);
        for (int e = 1; e <= 4; ++e) {
            label_width = std::max(label_width, side_table::text_width(t, elements[e], factor) + inset);
        }
        float c = x + label_width + inset;
        for (int mode = 1; mode <= 3; ++mode) {
            lines[static_cast<std::size_t>(mode)] = c;
            float width = side_table::text_width(t, modes[mode], factor) + inset;
            // A column takes the wider of its heading and its widest count, each measured in the
            // font it is drawn in.
            for (int e = 1; e <= 4; ++e) width = std::max(width, side_table::symbol_width(t, count_text(mode, e), factor));
            c += width + inset;
        }
        lines[4] = c;
        return lines;
    };
    side_table::fit_to_limit(t, x, factor, [&] { return layout()[4]; });
    // The edges are taken only after the fitting, since layout reads x and factor by reference and
    // must see their final values.
    const std::array<float, 5> lines = layout();
    const float inset = t.tables.table_line_offset;
    for (int e = 1; e <= 4; ++e) side_table::heading(t, x + inset, top + static_cast<float>(e) * p, elements[e]);
    for (int mode = 1; mode <= 3; ++mode) {
        const float c = lines[static_cast<std::size_t>(mode)];
        side_table::heading(t, c + inset, top, modes[mode]);
        for (int e = 1; e <= 4; ++e) {
            side_table::cell(t, c + inset, top + static_cast<float>(e) * p, count_text(mode, e));
        }
    }
    const float c = lines[4];
    const float right = c;
    // Five rows are one of headings and four of elements. With top 100 and a pitch of 10 the table
    // ends at 150, and the six rules lie at 100, 110 and so on to 150.
    const float ruled_bottom = top + 5.0f * p;
    for (float edge : lines) side_table::rule(t, edge, edge, top, ruled_bottom);
    for (int k = 0; k <= 5; ++k) {
        const float y = top + static_cast<float>(k) * p;
        side_table::rule(t, x, right, y, y);
    }
    t.tables.table_right_edge = right;
}

}  // namespace velmorak
