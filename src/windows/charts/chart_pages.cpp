/*
 * Connects the chart pages to the program's state through tables of callbacks. A page is started
 * from a routine table, by name or by the batch print, and the settings in force are copied into
 * the page context before a page that uses it draws. While drawing, the page calls back through
 * its hooks to calculate a chart, draw a wheel or collect spatial positions. Calculation results
 * live in the shared program state and drawing state in the shared wheel context, so each call
 * works on what the last one left there. Bi-wheels run on a context of their own and return to the
 * page context only for their side tables.
 */
#include "windows/charts/chart_pages.h"

#include "core/spatial_list.h"
#include "data/aspect_set.h"
#include "display/all_world_views.h"
#include "display/glyph_placement.h"
#include "display/harmonics.h"
#include "display/houses_tables.h"
#include "display/page_layouts.h"
#include "display/planetary_data_page.h"
#include "display/star_wheels.h"
#include "display/wheels.h"
#include "display/zodiac_ring.h"
#include "windows/charts/chart_calculation_hooks.h"

#include <algorithm>

namespace velmorak {

// Members are initialised in the order the class declares them, so the aspect grids, table state
// and hooks exist before the page context that is built from them. Every callback set below
// captures this object's address. That is why the class cannot be copied: a copy's callbacks would
// still work on the first object.
ProgramChartPages::ProgramChartPages(Program& program, Canvas& canvas, ChartContext& wheels)
    : program_(program),
      canvas_(canvas),
      wheels_(wheels),
      aspects_(program.calculation, program.aspect_set, program.star_catalogue),
      page_{canvas, program.calculation, program.chart_slots, tables_, aspects_, hooks_},
      bi_wheels_{wheels, program.chart_request, program.predictive_options, {}, {}} {
    bi_wheels_.calculate_progressed_event = [this](std::int16_t radix, std::int16_t target) {
        calculate_progressed(radix, target);
    };
    bi_wheels_.draw_side_table = [this](BiWheelTable table, float x, float top, float bottom, float factor,
                                        float right_limit) {
        draw_bi_wheel_table(table, x, top, bottom, factor, right_limit);
    };
    hooks_.calculate_chart = [this](std::int16_t slot, bool with_motion) { calculate(slot, with_motion); };
    hooks_.draw_wheel = [this](std::string_view routine) { draw_wheel(routine); };
    hooks_.draw_zodiac_ring = [this](float cx, float cy, float outer, float inner, double rotation) {
        draw_zodiac_ring(wheels_, cx, cy, outer, inner, rotation);
    };
    hooks_.draw_degree_ticks = [this](float cx, float cy, float radius, double rotation, bool strong) {
        draw_degree_ticks(wheels_, cx, cy, radius, rotation, strong);
    };
    hooks_.plot_planets = [this](const ChartPointTable& points, float cx, float cy, float radius, float font,
                                 double rotation, int side) {
        // The page's table arrives read-only, so it is copied into the shared drawing state and
        // plotted from there. The copy replaces the chart points held before and stays in place
        // after the call.
        ChartDrawingState& d = wheels_.drawing;
        d.chart_points = points;
        plot_planets(canvas_, d.chart_points, d.plot, wheels_.plot_settings(), cx, cy, radius, font, rotation, side);
    };
    hooks_.display_chart_header = [this](float& y, int level, const std::string& caption, float left, float right,
                                         bool show_view) {
        display_chart_header(wheels_, y, level, caption, left, right, show_view);
    };
    hooks_.helio_rectangular_list = [this](SpatialView& view) { spatial_view(view); };
    hooks_.fill_chart_points_houses = [this](ChartPointTable& points, double rotation) {
        add_house_points(points, program_.calculation.houses, rotation);
    };
    hooks_.fill_chart_points_geo = [this](ChartPointTable& points, double rotation, bool with_angles) {
        add_geocentric_points(points, program_.calculation.position_lists, program_.calculation.houses, rotation,
                              with_angles);
    };
    // The point table passed in is ignored; the cusps are drawn from the wheel context alone.
    hooks_.draw_house_cusps = [this](const ChartPointTable&, float cx, float cy, float outer, float inner,
                                     double rotation, float font) {
        draw_house_cusps(wheels_, cx, cy, outer, inner, rotation, font, false);
    };
    hooks_.draw_aspect_lines_geo = [this](double rotation, float cx, float cy, float radius, float font) {
        // The display count is read at drawing time, so it belongs to the chart calculated last.
        // It is passed for both counts: with 14 displayed points the routine gets 14 and 14.
        const int n = program_.calculation.position_lists.display_count;
        draw_aspect_lines_geo(wheels_, rotation, cx, cy, radius, font, false, n, n);
    };
    hooks_.draw_chart_centre_text = [this](float cx, float cy, float radius, const std::string& caption) {
        draw_chart_centre_text(wheels_, cx, cy, radius, caption, true);
    };

    // The cross-aspect matrices are built on demand. The context is made inside the callback, so a
    // progression method changed between two calls takes effect on the next one. The heliocentric
    // matrix below is built without a progression method.
    aspects_.build_geo_cross = [this] {
        ChartCalculationContext context =
            chart_calculation_context(program_, program_.predictive_options.progression_method);
        aspect_matrix_geo_progressed(context, slot_table(program_.chart_slots), two_chart_slots(program_.chart_slots),
                                     program_.aspect_set);
    };
    aspects_.build_helio_cross = [this] {
        ChartCalculationContext context = chart_calculation_context(program_);
        aspect_matrix_helio_two_events(context, slot_table(program_.chart_slots),
                                       two_chart_slots(program_.chart_slots), program_.aspect_set);
    };

    // Reads whichever aspect set is current when the batch calls it, not the one that was current
    // at construction.
    routines_.read_aspect_set = [this] {
        read_aspect_set(program_.aspect_set, program_.messages, program_.current_option_set.current_aspect_set);
    };
    routines_.geo_page = [this](const std::string& kind) {
        refresh_settings();
        display_geo_page(page_, kind);
    };
    routines_.lemni_page = [this](const std::string& kind) {
        refresh_settings();
        display_lemni_page(page_, kind);
    };
    routines_.helio_page = [this](const std::string& kind) {
        refresh_settings();
        display_helio_page(page_, kind);
    };
    routines_.geo_helio_page = [this](const std::string& kind) {
        refresh_settings();
        display_geo_helio_page(page_, kind);
    };
    routines_.geo_harmonics = [this] {
        refresh_settings();
        display_geo_harmonics(page_);
    };
    routines_.lemni_harmonics = [this] {
        refresh_settings();
        display_lemni_harmonics(page_);
    };
    routines_.helio_harmonics = [this] {
        refresh_settings();
        display_helio_harmonics(page_);
    };
    routines_.all_planets_page = [this] {
        refresh_settings();
        display_all_planets_page(page_, program_.current_option_set.helio_elem);
    };
    // The double charts take the bi-wheel context, not the page context, so nothing is refreshed
    // here. Their side tables refresh the settings themselves in draw_bi_wheel_table.
    routines_.geo_double = [this] { display_geo_double(bi_wheels_); };
    routines_.lemni_double = [this] { display_lemni_double(bi_wheels_); };
    routines_.helio_double = [this] { display_helio_double(bi_wheels_); };
}

// The page context holds its own copies of these options, so a page drawn without this call would
// use the values of the previous refresh. Calling it again is harmless, as it only overwrites
// them.
void ProgramChartPages::refresh_settings() {
    page_.current_zodiac = program_.current_option_set.current_zodiac;
    page_.sign_mode = program_.zodiac.sign_mode;
    page_.sign_boundaries = program_.zodiac.sign_boundaries;
    page_.date_options = wheels_.sources.date_clock_options();
}

// The entries added here capture this object, so it must live as long as the table can call them.
// None of them uses the bool the driver passes.
void ProgramChartPages::add_routines(PageRoutines& routines) {
    routines["display_planetary_data"] = [this](bool) {
        refresh_settings();
        display_planetary_data(page_);
    };
    routines["display_plan"] = [this](bool) {
        refresh_settings();
        display_plan(page_);
    };
    routines["display_all_world_views"] = [this](bool) {
        refresh_settings();
        display_all_world_views(page_, program_.current_option_set.helio_elem);
    };
    auto bi_wheel = [&](const char* name, void (*routine)(BiWheelContext&)) {
        // The routine pointer is captured by value because the entry is called long after this
        // helper and its parameters are gone.
        routines[name] = [this, routine](bool) { routine(bi_wheels_); };
    };
    bi_wheel("display_geo_double", display_geo_double);
    bi_wheel("display_geo_helio_double", display_geo_helio_double);
    bi_wheel("display_helio_double", display_helio_double);
    bi_wheel("display_helio_geo_double", display_helio_geo_double);
    bi_wheel("display_lemni_double", display_lemni_double);
}

void ProgramChartPages::print_charts(const ChartPrintChoices& choices, OutputDriverWindows& windows) {
    ChartSlots& slots = program_.chart_slots;
    // The display slot is moved to the active event before the batch starts, and is not set back
    // here afterwards.
    slots.display_slot = slots.active_slot;
    BatchPrint batch{canvas_,
                     slots,
                     program_.current_option_set.current_zodiac,
                     program_.current_option_set.moon_node,
                     program_.chart_request,
                     windows,
                     routines_};
    // The namespace is needed: inside the class the plain name finds this member function, which
    // hides the free function of the same name.
    velmorak::print_charts(batch, choices);
}

TwoCharts ProgramChartPages::two_charts() {
    TwoCharts charts{program_.chart_slots, {}, {}, program_.chart_request.double_chart_flags};
    // Charts calculated for the bi-wheel tables always include motion, unlike those asked for
    // through the page hook, where the page chooses.
    charts.calculate_chart = [this](std::int16_t slot) { calculate(slot, true); };
    charts.calculate_progressed_event = [this](std::int16_t radix, std::int16_t target) {
        calculate_progressed(radix, target);
    };
    return charts;
}

void ProgramChartPages::calculate_progressed(std::int16_t radix_slot, std::int16_t target_slot) {
    ChartCalculationContext context =
        chart_calculation_context(program_, program_.predictive_options.progression_method);
    calculate_progressed_event(context, slot_table(program_.chart_slots), radix_slot, target_slot);
}

void ProgramChartPages::draw_bi_wheel_table(BiWheelTable table, float x, float top, float bottom, float factor,
                                            float right_limit) {
    // The refresh has to come before the side table context is taken from the page, or the table
    // would be drawn with old settings. The right limit is set on the local context, so it holds
    // for this one table.
    refresh_settings();
    SideTableContext t = page_.side_tables();
    t.right_limit = right_limit;
    TwoCharts charts = two_charts();
    switch (table) {
        case BiWheelTable::double_positions:
            return draw_double_positions_table(t, charts, x, top, bottom, factor);
        case BiWheelTable::houses:
            return draw_houses_table(t, charts, x, top, bottom, factor);
        // The cross-aspect grids take the aspect source in place of the two charts; its matrix
        // callbacks are set in the constructor.
        case BiWheelTable::geo_cross_aspects:
            return draw_geo_cross_aspect_grid(t, aspects_, x, top, bottom, factor);
        case BiWheelTable::helio_double_positions:
            return draw_helio_double_positions_table(t, charts, x, top, bottom, factor);
        case BiWheelTable::helio_cross_aspects:
            return draw_helio_cross_aspect_grid(t, aspects_, x, top, bottom, factor);
    }
}

void ProgramChartPages::calculate(std::int16_t slot, bool with_motion) {
    // The world view of the page decides the calculation (the Tychonic view among
    // them), so the context is taken afresh for each chart.
    ChartCalculationContext context = chart_calculation_context(program_);
    // The motion flag is passed as a number, -1 for yes and 0 for no.
    calculate_chart(context, program_.chart_slots, slot, with_motion ? -1 : 0);
    // The page keeps its own copies of these two values, so they are taken over after the
    // calculation; copied earlier, they would describe the previous chart.
    page_.values.chart_star_count = program_.star_catalogue.chart_star_count;
    page_.values.place_latitude = program_.calculation.chart.place_latitude;
}

void ProgramChartPages::draw_wheel(std::string_view routine) {
    if (routine == "display_geo_chart") {
        display_geo_chart(wheels_);
    } else if (routine == "display_helio_chart") {
        display_helio_chart(wheels_);
    } else if (routine == "display_lemni_chart") {
        display_lemni_chart(wheels_);
    } else if (routine == "display_geo_helio_chart") {
        display_geo_helio_chart(wheels_);
    } else if (routine == "display_helio_triple_chart") {
        display_helio_triple_chart(wheels_);
    } else if (routine == "display_star_geo_chart") {
        display_star_geo_chart(wheels_);
    } else if (routine == "display_star_helio_chart") {
        display_star_helio_chart(wheels_);
    } else if (routine == "display_star_lemni_chart") {
        display_star_lemni_chart(wheels_);
    } else if (routine == "display_star_geo_helio_chart") {
        display_star_geo_helio_chart(wheels_);
    } else {
        // An unknown name draws nothing and returns before the assignment below, so the page keeps
        // the centre values of the last wheel.
        return;
    }
    // Copied after the drawing routine has returned, so the page gets the bounds as that routine
    // left them.
    page_.chart_centre = {wheels_.drawing.wheel_bounds.top, wheels_.drawing.wheel_bounds.bottom};
}

void ProgramChartPages::spatial_view(SpatialView& view) {
    SpatialTables tables;
    const std::int16_t stars = program_.star_catalogue.chart_star_count;
    helio_rectangular_list(program_.calculation, stars, tables);
    // Every heliocentric body but the chart stars, and the Sun.
    const int count = std::clamp(program_.calculation.position_lists.helio_count - stars + 1, 0,
                                 std::min(SpatialView::kSize, kSpatialSlots));
    view.count = count;
    // Copies one glyph and one row of longitudes per body, a square of count by count. Entries
    // beyond the count keep their old contents, so a reader of the view must stop at its count.
    for (int j = 0; j < count; ++j) {
        view.glyphs[static_cast<std::size_t>(j)] = tables.spatial_glyphs[static_cast<std::size_t>(j)];
        for (int k = 0; k < count; ++k) {
            view.longitudes[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)] =
                tables.spatial_longitudes[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)];
        }
    }
}

}  // namespace velmorak
