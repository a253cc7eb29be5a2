/*
 * Lays out the chart pages: a wheel in the upper part, with tables and an aspect grid fitted
 * around it. Each page function calls prepare, narrows the working area, has the wheel drawn
 * through a hook, and then takes the wheel's top and bottom from chart_centre to scale the rest.
 * Tables in a row are chained through table_right_edge, which the next table reads for its own
 * left edge, so the order of the draw calls is part of the layout. Where tables stand to the right
 * of a grid, their widths are measured first and taken off the grid's right limit.
 */
#include "display/page_layouts.h"

#include "display/elements_table.h"
#include "display/houses_tables.h"
#include "display/position_tables.h"

#include <algorithm>

namespace velmorak {
namespace {

// Passed to the tables, the grids and the width measurements alike; a width measured with another
// factor would not fit the table drawn later.
constexpr float kFactor = 0.75f;

struct PageRect {
    float left, right, top, bottom;
    float width() const { return right - left; }
    float height() const { return bottom - top; }
};

// Reads the page_ entries, which set_working does not write, so the full page stays known after
// the working area is narrowed.
PageRect saved_page(const DisplayState& d) {
    return {d.drawing_area[area::page_left], d.drawing_area[area::page_right], d.drawing_area[area::page_top],
            d.drawing_area[area::page_bottom]};
}

void set_working(DisplayState& d, float left, float right, float top, float bottom) {
    d.drawing_area[area::left] = left;
    d.drawing_area[area::right] = right;
    d.drawing_area[area::top] = top;
    d.drawing_area[area::bottom] = bottom;
}

// Measures the line height, sets the switches and calculates the displayed chart.
void prepare(ChartPageContext& page, bool moon_distance) {
    // The switches must be set before calculate, which works on the same calculation state.
    measure_text_line_height(page.canvas);
    set_chart_switches(page.calculation, moon_distance);
    page.calculate(page.chart_slots.display_slot);
}

// A null routine, from a kind the page does not know, or an unset hook draws no wheel; the tables
// are still placed, from whatever chart_centre holds.
void wheel(ChartPageContext& page, const char* routine) {
    if (routine != nullptr && page.hooks.draw_wheel) page.hooks.draw_wheel(routine);
}

void caption(ChartPageContext& page, float x, float y, const std::string& text, float page_width) {
    // The font size follows the page width: a page 1800 wide gives 2.0, one 900 wide gives 1.0.
    float size = page_width / 900.0f;
    display_font_size(page.canvas, size);
    display_text_outside(page.canvas, x, y, text);
}

float abc_height(ChartPageContext& page) {
    float w = 0.0f;
    float h = 0.0f;
    display_symbol_text_w_h(page.canvas, "ABC", kFactor, w, h);
    return h;
}

}  // namespace

void display_geo_page(ChartPageContext& page, const std::string& kind) {
    DisplayState& d = page.canvas.display;
    prepare(page, false);
    const PageRect pg = saved_page(d);
    // Read after prepare, which measures the line height.
    const float tlh = d.text_line_height;
    // The left 15 percent of the width is kept for the tables and the lower quarter of the height
    // for the grid: on a page from 0 to 800 across, the wheel's area starts at 120.
    set_working(d, pg.left + 0.15f * pg.width(), pg.right, pg.top, pg.top + 0.75f * pg.height());
    wheel(page, kind == "Standard" ? "display_geo_chart" : kind == "Star" ? "display_star_geo_chart" : nullptr);
    const float wt = page.chart_centre[0];
    const float wb = page.chart_centre[1];
    const float diameter = wb - wt;
    const float below = pg.bottom - wb;
    SideTableContext t = page.side_tables();
    const int geo_count = page.calculation.position_lists.geo_count;

    // The height grows by 0.015 of the diameter for each list entry above 11. With a diameter of
    // 600 and 13 entries it is 600 * 0.43 = 258.
    const float bottom1 = pg.top + diameter * (0.4f + 0.015f * static_cast<float>(geo_count - 11));
    draw_positions_table(t, pg.left, pg.top, bottom1, kFactor);
    const float top2 = bottom1 + tlh / 2.0f;
    const float bottom2 = top2 + 0.3f * diameter;
    // The space down to bottom2 stays reserved even when the chart has no cusps and nothing is
    // drawn here.
    draw_single_houses_table(t, pg.left, top2, bottom2, kFactor);
    // The grid may start beside the lower part of the wheel, but not above the end of the houses
    // table. With the page bottom at 1000 and the wheel's at 700, below is 300 and the grid would
    // start at 595; a bottom2 of 600 and a line height of 12 push it to 612.
    const float top3 = std::max(bottom2 + tlh, pg.bottom - 1.35f * below);
    // The grid leaves room on the page for the two tables to its right.
    const float elements_width = side_table::table_width(t, 0.0f, [&](SideTableContext& m) {
        draw_elements_modes_table(m, 0.0f, pg.bottom - 0.2f * below, pg.bottom, kFactor);
    });
    const float latitudes_width = side_table::table_width(t, 0.0f, [&](SideTableContext& m) {
        draw_latitudes_declinations_table(m, 0.0f, pg.bottom - 0.6f * below, pg.bottom, kFactor);
    });
    SideTableContext grid = t;
    // Half a line height covers the two gaps of a quarter line left before the tables drawn next.
    // The limit is set on a copy made for the grid.
    grid.right_limit = pg.right - elements_width - latitudes_width - tlh / 2.0f;
    draw_geo_aspect_grid(grid, page.aspects, pg.left, top3, pg.bottom, kFactor);
    // table_right_edge now belongs to the grid; after this call it belongs to this table, which
    // places the next one.
    draw_elements_modes_table(t, page.tables.table_right_edge + tlh / 4.0f, pg.bottom - 0.2f * below, pg.bottom,
                              kFactor);
    draw_latitudes_declinations_table(t, page.tables.table_right_edge + tlh / 4.0f, pg.bottom - 0.6f * below,
                                      pg.bottom, kFactor);
}

void display_geo_helio_page(ChartPageContext& page, const std::string& kind) {
    DisplayState& d = page.canvas.display;
    prepare(page, false);
    const PageRect pg = saved_page(d);
    const float tlh = d.text_line_height;
    set_working(d, pg.left + 0.15f * pg.width(), pg.right, pg.top, pg.top + 0.75f * pg.height());
    wheel(page, kind == "Standard" ? "display_geo_helio_chart"
                : kind == "Star"   ? "display_star_geo_helio_chart"
                                   : nullptr);
    // The wheel's area began 15 percent in, while the captions and tables below start at the
    // page's left edge.
    d.drawing_area[area::left] = pg.left;
    const float wt = page.chart_centre[0];
    const float wb = page.chart_centre[1];
    const float diameter = wb - wt;
    const float below = pg.bottom - wb;
    SideTableContext t = page.side_tables();

    const float h1 = abc_height(page);
    caption(page, pg.left, wt, "GEOCENTRIC", pg.width());
    // Two text heights are left for the caption. The three tables under it take 0.33, 0.3 and 0.25
    // of the diameter, together 528 of a diameter of 600, so the stack stays roughly level with
    // the wheel.
    const float top2 = wt + 2.0f * h1;
    const float bottom2 = top2 + 0.33f * diameter;
    draw_positions_table(t, pg.left, top2, bottom2, kFactor);
    const float top3 = bottom2 + tlh / 4.0f;
    const float bottom3 = top3 + 0.3f * diameter;
    draw_single_houses_table(t, pg.left, top3, bottom3, kFactor);
    const float top4 = bottom3 + tlh / 4.0f;
    const float bottom4 = top4 + 0.25f * diameter;
    draw_latitudes_declinations_table(t, pg.left, top4, bottom4, kFactor);
    // Shares its bottom edge with the latitudes table to its left.
    draw_elements_modes_table(t, page.tables.table_right_edge + tlh / 4.0f, bottom4 - 0.1f * diameter, bottom4,
                              kFactor);
    // The tops and bottoms given here repeat those of the draw calls below; change them together,
    // or the reserved width may no longer fit.
    const float beside = side_table::table_width(t, 0.0f, [&](SideTableContext& m) {
                             draw_helio_latitudes_table(m, 0.0f, pg.bottom - 0.44f * below, pg.bottom, kFactor);
                         }) +
                         side_table::table_width(t, 0.0f, [&](SideTableContext& m) {
                             draw_helio_positions_table(m, 0.0f, pg.bottom - 0.5f * below, pg.bottom, kFactor);
                         }) +
                         side_table::table_width(t, 0.0f, [&](SideTableContext& m) {
                             draw_nodes_perihelia_table(m, 0.0f, pg.bottom - 0.5f * below, pg.bottom, kFactor);
                         });
    SideTableContext grid = t;
    // Three gaps of a quarter line, one before each of the three tables.
    grid.right_limit = pg.right - beside - 0.75f * tlh;
    draw_geo_helio_aspect_grid(grid, page.aspects, pg.left, wb + tlh / 1.5f, pg.bottom, kFactor);
    draw_helio_latitudes_table(t, page.tables.table_right_edge + tlh / 4.0f, pg.bottom - 0.44f * below, pg.bottom,
                               kFactor);
    // Kept because drawing the table moves table_right_edge, and the caption above it needs the
    // same left edge.
    const float x8 = page.tables.table_right_edge + tlh / 4.0f;
    draw_helio_positions_table(t, x8, pg.bottom - 0.5f * below, pg.bottom, kFactor);
    const float h2 = abc_height(page);
    caption(page, x8, pg.bottom - 0.5f * below - 2.0f * h2, "HELIOCENTRIC", pg.width());
    draw_nodes_perihelia_table(t, page.tables.table_right_edge + tlh / 4.0f, pg.bottom - 0.5f * below, pg.bottom,
                               kFactor);
}

void display_helio_page(ChartPageContext& page, const std::string& kind) {
    DisplayState& d = page.canvas.display;
    prepare(page, true);
    const PageRect pg = saved_page(d);
    const float tlh = d.text_line_height;
    // No table stands beside this wheel, so it gets the full page width and more of the height
    // than on the other pages.
    set_working(d, pg.left, pg.right, pg.top, pg.top + 0.825f * pg.height());
    wheel(page, kind == "Standard" ? "display_helio_chart"
                : kind == "Star"   ? "display_star_helio_chart"
                : kind == "Triple" ? "display_helio_triple_chart"
                                   : nullptr);
    d.drawing_area[area::left] = pg.left;
    const float wt = page.chart_centre[0];
    const float wb = page.chart_centre[1];
    const float diameter = wb - wt;
    SideTableContext t = page.side_tables();

    const float beside = side_table::table_width(t, 0.0f, [&](SideTableContext& m) {
                             draw_helio_latitudes_table(m, 0.0f, wb, pg.bottom, kFactor);
                         }) +
                         side_table::table_width(t, 0.0f, [&](SideTableContext& m) {
                             draw_nodes_perihelia_table(m, 0.0f, wb, pg.bottom, kFactor);
                         }) +
                         side_table::table_width(t, 0.0f, [&](SideTableContext& m) {
                             draw_helio_positions_table(m, 0.0f, wb, pg.bottom, kFactor);
                         });
    SideTableContext grid = t;
    // The gaps are half a line here, so three of them make 1.5 line heights.
    grid.right_limit = pg.right - beside - 1.5f * tlh;
    draw_helio_aspect_grid(grid, page.aspects, pg.left, wb - 0.1f * diameter, pg.bottom, kFactor);
    draw_helio_latitudes_table(t, page.tables.table_right_edge + tlh / 2.0f, wb, pg.bottom, kFactor);
    draw_nodes_perihelia_table(t, page.tables.table_right_edge + tlh / 2.0f, wb, pg.bottom, kFactor);
    draw_helio_positions_table(t, page.tables.table_right_edge + tlh / 2.0f, wb, pg.bottom, kFactor);
}

void display_lemni_page(ChartPageContext& page, const std::string& kind) {
    DisplayState& d = page.canvas.display;
    prepare(page, true);
    const PageRect pg = saved_page(d);
    set_working(d, pg.left + 0.15f * pg.width(), pg.right, pg.top, pg.top + 0.75f * pg.height());
    wheel(page, kind == "Standard" ? "display_lemni_chart" : kind == "Star" ? "display_star_lemni_chart" : nullptr);
    const float wt = page.chart_centre[0];
    const float wb = page.chart_centre[1];
    const float diameter = wb - wt;
    SideTableContext t = page.side_tables();
    // The table's height follows the lemnicentric list it shows.
    const int lemni_count = page.calculation.position_lists.lemni_count;
    // Nine entries give a quarter of the diameter; twelve give 0.295 of it, or 177 for a diameter
    // of 600.
    draw_lemni_positions_table(t, pg.left, wt, wt + diameter * (0.25f + 0.015f * static_cast<float>(lemni_count - 9)),
                               kFactor);
    // Nothing is drawn to the right of this grid, so it takes t with its limit unchanged.
    draw_lemni_aspect_grid(t, page.aspects, pg.left, wb, pg.bottom, kFactor);
}

}  // namespace velmorak
