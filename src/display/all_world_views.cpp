/*
 * Draws the nested wheel of viewpoint rings with the geocentric chart inside it, the plain ring of
 * the plan, and a table of mutual longitudes. The wheel passes calculated positions through the
 * shared page.chart_points to the page's drawing hooks, each of which is skipped when unset. Since
 * the rings refill that one table, a ring has to be plotted before the next is filled. The
 * all-planets page draws the wheel first, because the wheel leaves its lower edge in
 * page.chart_centre[1], and the table starts there.
 */
#include "display/all_world_views.h"

#include "core/angle_text.h"
#include "core/angles.h"
#include "core/houses.h"
#include "core/legacy_numeric.h"

#include <algorithm>

namespace velmorak {
namespace {

// Takes radians and gives degrees: with rho at 90 degrees and a longitude of 315, the sum of 405
// comes down to 45.
float wheel_angle(double rho, double longitude) {
    return static_cast<float>(modulo_360((rho + longitude) * kRadToDeg));
}

void set_point(ChartPointTable& points, int element, std::string label, float angle) {
    // Elements count from 1. One outside the table is dropped, so an overlong list loses entries
    // instead of writing past the arrays.
    if (element < 1 || element > ChartPointTable::kSize) return;
    points.chart_point_labels[static_cast<std::size_t>(element)] = std::move(label);
    points.chart_point_longitudes[static_cast<std::size_t>(element)] = angle;
}

}  // namespace

void fill_viewpoint_ring(ChartPointTable& points, const SpatialView& view, const PositionLists& lists,
                         int k, double rho, int helio_elem) {
    points.clear();
    const int n = view.count;
    for (int j = 0; j < n; ++j) {
        if (j == k) continue;
        // The viewing body is left out and those after it close the gap. With k = 3 and ten
        // bodies, 0 to 2 become elements 1 to 3, while 4 to 9 keep their numbers.
        const int element = j < k ? j + 1 : j;
        // The first index is the body seen, the second the body it is seen from.
        set_point(points, element, view.glyphs[static_cast<std::size_t>(j)],
                  wheel_angle(rho, view.longitudes[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)]));
    }
    // These lists count from 1 and the view from 0, so the stars begin at entry n + 1. With ten
    // bodies the first star, entry 11, becomes element 12, and elements 10 and 11 stay empty.
    for (int i = n + 1; i <= lists.helio_count; ++i) {
        set_point(points, i + 1, lists.helio_glyphs[static_cast<std::size_t>(i)],
                  wheel_angle(rho, lists.helio_longitudes[static_cast<std::size_t>(i)]));
    }
    // Ring 3 is the Sun's. Each kind of point has its own block of elements, 25 apart: entry 4
    // fills 29 and 54 with its nodes, 79 and 104 with its apsides.
    if (k == 3 && helio_elem > 0) {
        for (int i = 1; i <= n && i <= kHelioSize; ++i) {
            const std::string& glyph = lists.helio_glyphs[static_cast<std::size_t>(i)];
            // Entry 1 gets no nodes, but its apsides are set below.
            if (i >= 2) {
                set_point(points, i + 25, std::string(1, static_cast<char>(244)) + glyph,
                          wheel_angle(rho, lists.helio_nodes[static_cast<std::size_t>(i)]));
                // The opposite point lies half a turn on; wheel_angle brings the sum back into the
                // circle.
                set_point(points, i + 50, std::string(1, static_cast<char>(245)) + glyph,
                          wheel_angle(rho, lists.helio_nodes[static_cast<std::size_t>(i)] + kPi));
            }
            set_point(points, i + 75, std::string(1, static_cast<char>(246)) + glyph,
                      wheel_angle(rho, lists.helio_perihelia[static_cast<std::size_t>(i)]));
            set_point(points, i + 100, std::string(1, static_cast<char>(247)) + glyph,
                      wheel_angle(rho, lists.helio_perihelia[static_cast<std::size_t>(i)] + kPi));
        }
    }
}

void display_all_world_views(ChartPageContext& page, int helio_elem) {
    Canvas& canvas = page.canvas;
    DisplayState& d = canvas.display;
    ChartPageHooks& hooks = page.hooks;
    set_chart_switches(page.calculation, false);
    if (d.print_to_printer) {
        // A page 1100 units wide prints at scale 1, one of 825 at 0.75.
        d.chart_scale = (d.drawing_area[area::page_right] - d.drawing_area[area::page_left]) / 1100.0f;
        if (hooks.display_chart_header) {
            hooks.display_chart_header(d.drawing_area[area::top], 3, "All World Views (Earth to Saturn)",
                                       d.drawing_area[area::page_left], d.drawing_area[area::page_right], true);
        }
    }
    // The switches are set before the calculation, and the houses that give the rotation are read
    // after it.
    page.calculate(page.chart_slots.display_slot);
    SpatialView view;
    if (hooks.helio_rectangular_list) hooks.helio_rectangular_list(view);

    const float left = d.drawing_area[area::left];
    const float top = d.drawing_area[area::top];
    const float w = d.drawing_area[area::right] - left;
    const float h = d.drawing_area[area::bottom] - top;
    // The smaller side decides the radius, and the wheel sits in the upper left corner of the
    // area, not in its middle.
    const float big_r = (h <= w ? h : w) / 2.0f;
    d.drawing_area[area::radius] = big_r;
    const float cx = left + big_r;
    const float cy = top + big_r;
    // Holds the upper and lower edge of the wheel.
    page.chart_centre = {top, top + 2.0f * big_r};

    display_line_width(canvas, 1.0f);
    const double rho = chart_rotation_angle(page.calculation.houses);
    if (hooks.draw_zodiac_ring) hooks.draw_zodiac_ring(cx, cy, big_r, 0.9f * big_r, rho);
    const float font = 0.0018f * big_r;
    float g = 0.9f * big_r;
    // Works from the outside in: a ring's points are plotted at g, then g moves to the ring's
    // inner edge, where the ticks go. With a radius of 200, ring 6 is plotted at 180 and ticked at
    // 165, and ring 1 is plotted at 105 and ticked at 90.
    for (int k = 6; k >= 1; --k) {
        fill_viewpoint_ring(page.chart_points, view, page.calculation.position_lists, k, rho, helio_elem);
        set_effective_display_options(canvas, 0, 0);
        if (hooks.plot_planets) hooks.plot_planets(page.chart_points, cx, cy, g, font, rho * kRadToDeg, 1);
        g = big_r * (0.9f + 0.075f * static_cast<float>(k - 7));
        if (hooks.draw_degree_ticks) hooks.draw_degree_ticks(cx, cy, g, rho, false);
    }
    // The inner edge of ring 1, 0.45 of the full radius, bounds the geocentric chart.
    const float r = g;
    // Cleared once and then filled by both hooks, so that houses and bodies are in the table
    // together for one plot.
    page.chart_points.clear();
    if (hooks.fill_chart_points_houses) hooks.fill_chart_points_houses(page.chart_points, rho);
    if (hooks.fill_chart_points_geo) hooks.fill_chart_points_geo(page.chart_points, rho, true);
    set_effective_display_options(canvas, 2, -1);
    if (hooks.draw_house_cusps) hooks.draw_house_cusps(page.chart_points, cx, cy, r, 0.55f * r, rho, font);
    if (hooks.plot_planets) hooks.plot_planets(page.chart_points, cx, cy, r, font, rho * kRadToDeg, 1);
    if (d.effective_chart_centre == 1) {
        if (hooks.draw_aspect_lines_geo) hooks.draw_aspect_lines_geo(rho, cx, cy, 0.55f * r, 0.003f * r);
    } else if (d.effective_chart_centre == 2) {
        if (hooks.draw_chart_centre_text) hooks.draw_chart_centre_text(cx, cy, 0.55f * r, "Sa/Ju/Ma/Su/Ve/Me/Ea");
    }
}

void display_plan(ChartPageContext& page) {
    DisplayState& d = page.canvas.display;
    const float left = d.drawing_area[area::left];
    const float top = d.drawing_area[area::top];
    const float w = d.drawing_area[area::right] - left;
    const float h = d.drawing_area[area::bottom] - top;
    const float r = h <= w ? h / 2.0f : w / 2.0f;
    d.drawing_area[area::radius] = r;
    // The ring is drawn unrotated, with rho 0, so no calculation has to come first.
    if (page.hooks.draw_zodiac_ring) page.hooks.draw_zodiac_ring(left + r, top + r, r, 0.86f * r, 0.0);
}

void display_all_planets_page(ChartPageContext& page, int helio_elem) {
    DisplayState& d = page.canvas.display;
    const float factor = 0.75f;
    measure_text_line_height(page.canvas);
    set_chart_switches(page.calculation, false);
    page.calculate(page.chart_slots.display_slot);
    d.drawing_area[area::left] = d.drawing_area[area::page_left];
    d.drawing_area[area::right] = d.drawing_area[area::page_right];
    d.drawing_area[area::top] = d.drawing_area[area::page_top];
    // The wheel may take up to 82.5 percent of the page height. On a page 700 wide and 1000 high
    // the width decides instead: the wheel ends 700 down and the table gets the other 300.
    d.drawing_area[area::bottom] =
        d.drawing_area[area::page_top] + 0.825f * (d.drawing_area[area::page_bottom] - d.drawing_area[area::page_top]);
    display_all_world_views(page, helio_elem);
    display_all_planets_table(page, d.drawing_area[area::page_left], page.chart_centre[1],
                              d.drawing_area[area::page_bottom], factor);
}

void display_all_planets_table(ChartPageContext& page, float x0, float top, float bottom, float f) {
    Canvas& canvas = page.canvas;
    DisplayState& d = canvas.display;
    SpatialView view;
    if (page.hooks.helio_rectangular_list) page.hooks.helio_rectangular_list(view);
    // Limits the cells and glyphs; the rules below are drawn for ten bodies whatever the count.
    const int bodies = std::min(view.count, 10);

    float size = row_font_size(d, (bottom - top) / 11.0f);
    // The body of column c as seen from the body of row r.
    auto position = [&](int c, int r) {
        return format_zodiac_position_dm(view.longitudes[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)],
                                         page.sign_mode);
    };
    float half_space = 0.0f;
    float cw = 0.0f;
    float rh = 0.0f;
    auto measure = [&] {
        display_font_size(canvas, size);
        float w = 0.0f;
        float h = 0.0f;
        display_symbol_text_w_h(canvas, " ", f, w, h);
        half_space = w / 2.0f;
        // A column is as wide as "WWWW" or its widest position, and half a space
        // either side.
        float widest = 0.0f;
        for (int c = 0; c < bodies; ++c) {
            for (int r = 0; r < bodies; ++r) {
                if (c == r) continue;
                display_symbol_text_w_h(canvas, position(c, r), 1.0f, w, h);
                widest = std::max(widest, w);
            }
        }
        // Measured last, because each measurement overwrites h and the row height is to be that of
        // this text.
        display_symbol_text_w_h(canvas, "WWWW", 1.0f, w, h);
        cw = std::max(w, widest) + 2.0f * half_space;
        // A row is one line of the font: the eleven rows fill the band from top to
        // bottom and no position reaches over its rules.
        rh = h;
    };
    measure();
    // Ten columns and the half column before the first rule stay on the page.
    const float page_right = d.drawing_area[area::page_right];
    // Where 1000 units are free and 10.5 columns need 1050, the size is multiplied by about 0.943,
    // which brings them to 990 if widths follow the size. The spare percent and the repeated
    // passes allow for widths that do not follow it exactly. Without room right of x0 the size is
    // left alone, as the factor would not be positive.
    for (int pass = 0; pass < 3 && page_right > x0 && x0 + 10.5f * cw > page_right; ++pass) {
        size *= (page_right - x0) / (10.5f * cw) * 0.99f;
        measure();
    }
    for (int k = 0; k < bodies; ++k) {
        // The glyph starts 0.4 of a column right of its column's left rule, which stands half a
        // column from x0.
        display_glyph_outside(canvas, x0 + static_cast<float>(k) * cw + 0.9f * cw, top,
                              view.glyphs[static_cast<std::size_t>(k)]);
    }
    for (int c = 0; c < bodies; ++c) {
        for (int r = 0; r < bodies; ++r) {
            const float y = top + static_cast<float>(r + 1) * rh;
            // Row labels are drawn in the turn of column 1, in the half column before the first
            // rule. This comes before the diagonal is skipped, or row 1 would go without its
            // label.
            if (c == 1) display_glyph_outside(canvas, x0 + 0.25f * cw, y, view.glyphs[static_cast<std::size_t>(r)]);
            if (c == r) continue;
            display_glyph_inside(canvas, x0 + static_cast<float>(c) * cw + cw / 2.0f + half_space, y, position(c, r));
        }
    }
    Colour colour = canvas.sources.colour("lines_outside");
    // Eleven rules bound ten rows, the first of them under the headings.
    for (int k = 1; k <= 11; ++k) {
        const float y = top + static_cast<float>(k) * rh;
        display_line(canvas, x0 + cw / 2.0f, x0 + cw / 2.0f + 10.0f * cw, y, y, colour, 0);
        colour = canvas.sources.colour("lines_outside");
    }
    // Eleven uprights bound the ten columns; they start below the headings, which stand free.
    for (int k = 0; k <= 10; ++k) {
        const float xv = x0 + cw / 2.0f + static_cast<float>(k) * cw;
        display_line(canvas, xv, xv, top + rh, top + 11.0f * rh, colour, 0);
        colour = canvas.sources.colour("lines_outside");
    }
}

}  // namespace velmorak
