/*
 * Plots the paths of the ticked bodies by stepping a date, calculating the positions and joining
 * each body's new point to its previous one. display_planets_motion drives the work: parts_for
 * gathers what the ticks need calculated, view_list picks the lists of the view,
 * motion_body_of_glyph ties a list entry to a tick, and motion_plotting_distance turns its
 * distance into a radius on the disc. The positions travel through the shared calculation state,
 * which is recalculated at every step, so a list is read only after that call and, in the 3-D
 * view, after the rotation.
 */
#include "display/planetary_motion.h"

#include "core/constant_tables.h"
#include "core/coordinates.h"
#include "core/time_calendar.h"
#include "display/zodiac_ring.h"

#include <cmath>

namespace velmorak {

namespace {

constexpr float kEndCircle = 15.0f;  // radius of the start and end marks, drawing units
// Steps between two progress calls: 51.2 days of the chart at the 0.4-day step, 1280 days at the
// 10-day step.
constexpr std::int64_t kProgressEvery = 128;

using enum MotionBody;

// The glyph of each body, in MotionBody order.
constexpr std::array<GlyphCode, kMotionBodies> kBodyGlyphs = {
    glyph_bodies[0],    glyph_bodies[1],    glyph_bodies[10],   glyph_bodies[2],
    glyph_bodies[3],    glyph_bodies[4],    glyph_bodies[5],    glyph_bodies[6],
    glyph_bodies[7],    glyph_bodies[8],    glyph_bodies[9],    glyph_chiron,
    glyph_vesta,        glyph_juno,         glyph_ceres,        glyph_pallas,
};

// What each body needs calculated in the view: the lemnicentric views need the Moon.
ChartParts parts_for(const MotionSettings& settings) {
    const std::string_view view = motion_world_view(settings.view);
    ChartParts parts = kChartCore;
    for (int k = 0; k < kMotionBodies; ++k) {
        if (!settings.ticks[static_cast<std::size_t>(k)]) continue;
        parts = combine(parts, chart_parts_for(view, glyph_text(kBodyGlyphs[static_cast<std::size_t>(k)])));
    }
    // The Moon is set whatever its tick: these views never plot it, yet their positions depend on
    // it.
    if (view == "Lemnicentric") {
        parts.lemnicentric = true;
        parts.moon = true;
    }
    return parts;
}

// Borrowed pointers into the position lists, not copies. They hold only while those arrays stay
// where they are, so the drawing loop builds a new one at every step. Entries are read from 1 to
// count.
struct ViewList {
    int count;
    const double* longitudes;
    const double* latitudes;
    const double* distances;
    const std::string* glyphs;
};

ViewList view_list(const PositionLists& l, MotionView view) {
    switch (view) {
    case MotionView::geocentric:
        return {l.geo_count, l.geo_longitudes.data(), l.geo_latitudes.data(), l.geo_distances.data(),
                l.geo_glyphs.data()};
    case MotionView::heliocentric:
        return {l.helio_count, l.helio_longitudes.data(), l.helio_latitudes.data(), l.helio_distances.data(),
                l.helio_glyphs.data()};
    case MotionView::lemnicentric:
    case MotionView::lemnicentric_3d:
        break;
    }
    return {l.lemni_count, l.lemni_longitudes.data(), l.lemni_latitudes.data(), l.lemni_distances.data(),
            l.lemni_glyphs.data()};
}

}  // namespace

std::string_view motion_world_view(MotionView view) {
    switch (view) {
    case MotionView::geocentric:
        return "Geocentric";
    case MotionView::lemnicentric:
    case MotionView::lemnicentric_3d:
        return "Lemnicentric";
    case MotionView::heliocentric:
        break;
    }
    return "Heliocentric";
}

double motion_step_days(const MotionTicks& t) {
    if (ticked(t, moon)) return 0.4;
    if (ticked(t, sun) || ticked(t, mercury) || ticked(t, earth) || ticked(t, venus) || ticked(t, mars)) return 1.0;
    return 10.0;
}

std::optional<MotionBody> motion_body_of_glyph(std::string_view glyph) {
    // A body's glyph is a single character, so empty and longer texts name no body. The cast
    // through unsigned char keeps codes above 127 from turning negative where char is signed.
    if (glyph.size() != 1) return std::nullopt;
    const auto code = static_cast<GlyphCode>(static_cast<unsigned char>(glyph[0]));
    for (int k = 0; k < kMotionBodies; ++k)
        if (kBodyGlyphs[static_cast<std::size_t>(k)] == code) return static_cast<MotionBody>(k);
    return std::nullopt;
}

// Each formula is linear in d, with factors chosen per body so that near and far bodies share one
// disc. Geocentric Mars at d = 2.5 with ds = 1.0 gives 1.0 + 0.5 * 1.5 = 1.75, drawn towards the
// Sun's distance; Jupiter at 6.2 gives 1.7 + 0.08 * 1.0 = 1.78, a narrow swing about a fixed
// radius. Only the geocentric formulas use ds, and only the lemnicentric ones use b.
std::optional<float> motion_plotting_distance(MotionView view, MotionBody body, double d, double ds, double b) {
    switch (view) {
    case MotionView::geocentric:
        switch (body) {
        case sun: return static_cast<float>(d);
        // The Moon's mean distance of about 0.00257 AU becomes about 0.51; unscaled, its path
        // would shrink into the centre cross.
        case moon: return static_cast<float>(200.0 * d);
        case earth: return std::nullopt;
        case mercury:
        case venus:
        case mars: return static_cast<float>(ds + 0.5 * (d - ds));
        case jupiter: return static_cast<float>(1.7 + 0.08 * (d - 5.2));
        case saturn: return static_cast<float>(1.8 + 0.07 * (d - 9.55));
        case uranus: return static_cast<float>(1.9 + 0.03 * (d - 19.2));
        case neptune: return static_cast<float>(2.0 + 0.03 * (d - 30.09));
        case pluto: return static_cast<float>(2.0 + 0.02 * (d - 41.0));
        case chiron: return static_cast<float>(ds + 0.06 * (d - ds));
        case vesta:
        case juno:
        case ceres:
        case pallas: return static_cast<float>(ds + 0.18 * (d - ds));
        }
        break;
    case MotionView::heliocentric:
        switch (body) {
        case sun:
        case moon: return std::nullopt;
        case earth:
        case mercury:
        case venus:
        case mars: return static_cast<float>(0.3 * d);
        case jupiter: return static_cast<float>(0.22 * d);
        case saturn: return static_cast<float>(0.17 * d);
        case uranus: return static_cast<float>(0.09 * d);
        case neptune: return static_cast<float>(0.07 * d);
        case pluto: return static_cast<float>(0.045 * d);
        case chiron: return static_cast<float>(0.1 * d);
        case vesta:
        case juno:
        case ceres:
        case pallas: return static_cast<float>(0.3 * d);
        }
        break;
    case MotionView::lemnicentric:
    case MotionView::lemnicentric_3d: {
        // Only the part of the distance lying in the reference plane is plotted: a latitude of 60
        // degrees halves it.
        const double plane = d * std::cos(b);
        switch (body) {
        case moon: return std::nullopt;
        case sun:
        case earth:
        case mercury:
        case venus: return static_cast<float>(0.9 * plane);
        case mars: return static_cast<float>((view == MotionView::lemnicentric_3d ? 0.9 : 0.7) * plane);
        case jupiter: return static_cast<float>(0.3 * plane);
        case saturn: return static_cast<float>(0.18 * plane);
        case uranus: return static_cast<float>(0.085 * plane);
        case neptune: return static_cast<float>(0.06 * plane);
        case pluto: return static_cast<float>(0.042 * plane);
        case chiron: return static_cast<float>(0.1 * plane);
        case vesta:
        case juno:
        case ceres:
        case pallas: return static_cast<float>(0.5 * plane);
        }
        break;
    }
    }
    return std::nullopt;
}

MotionOutcome display_planets_motion(MotionDrawing& drawing, const MotionSettings& settings) {
    ChartContext& context = drawing.context;
    Canvas& canvas = context.canvas;
    DisplayState& display = canvas.display;
    CalculationState& state = context.calculation;
    MotionOutcome outcome;

    CalculationSwitches& sw = state.calculation_switches;
    sw.planets = -1;
    sw.sun = -1;
    sw.moon_longitude = -1;
    sw.moon_latitude = 0;
    sw.moon_distance = -1;
    sw.moon_node = 0;
    sw.series_level = 1;
    const std::string_view view_name = motion_world_view(settings.view);
    display.world_view = std::string(view_name);
    // A copy, so the caller's inputs keep their own world view and parts.
    ChartInputs inputs = drawing.inputs;
    inputs.world_view = view_name;
    inputs.parts = parts_for(settings);

    const double start_jd = julian_day(settings.start_day, settings.start_month, settings.start_year, "G", 0.0);
    const double end_jd = julian_day(settings.end_day, settings.end_month, settings.end_year, "G", 0.0);
    const double end_centuries = julian_centuries(end_jd);
    double jd = start_jd;
    calculate_positions(state, jd, inputs);

    auto& area_values = display.drawing_area;
    const float w = area_values[area::right] - area_values[area::left];
    const float h = area_values[area::bottom] - area_values[area::top];
    // The radius follows the shorter side, and the centre is measured from the left and top edges:
    // an area 400 wide and 300 high gives a radius of 150, centred 150 from both, with the spare
    // 100 left on the right.
    const float r = h > w ? w / 2.0f : h / 2.0f;
    area_values[area::radius] = r;
    const float cx = area_values[area::left] + r;
    const float cy = area_values[area::top] + r;
    const float inner = 0.9f * r;
    // Drawing units per unit of plotting distance: with r = 150, inner is 135 and k about 61.4, so
    // a distance of 2.2 lands on the inner edge at 135.
    const float k = inner / 2.2f;
    const bool three_d = settings.view == MotionView::lemnicentric_3d;
    if (three_d) {
        display_filled_circle(canvas, cx, cy, r, canvas.sources.colour("chart_background"));
    } else {
        draw_zodiac_ring(context, cx, cy, r, inner, 0.0);
    }
    display_line_width(canvas, 1.0f);
    display_line_width(canvas, 1.0f);
    const float cross = r / 80.0f;
    Colour cross_colour = display.display_background;
    display_line(canvas, cx, cx, cy + cross, cy - cross, cross_colour, 0);
    display_line(canvas, cx + cross, cx - cross, cy, cy, cross_colour, 0);

    // The sign mirrors the chart left to right, so the zodiac runs the other way round; the
    // vertical direction is the same for both settings.
    const float s = context.option_set.zodiac_direction == 1 ? 1.0f : -1.0f;
    const double step = motion_step_days(settings.ticks);
    // The extra step keeps the divisor of the progress share above zero even when the end date is
    // not after the start.
    const double span = std::max(end_jd - start_jd, 0.0) + step;
    // The last points are remembered by list index, not by body, so a list must keep its order
    // from step to step or a segment would join two different bodies.
    std::array<float, kGeoSize + 1> prev_x{}, prev_y{}, cur_x{}, cur_y{};  // the longest list
    bool first = true;
    bool last = false;
    double current = start_jd;
    while (!last) {
        sw.series_level = 3;
        // A copy is handed over, so the stepping date stays as it is whatever the call does with
        // its argument.
        double at = current;
        calculate_positions(state, at, inputs);
        // The first pass never ends the loop, so there is a second point to draw to even when the
        // end date lies before the start.
        if (!first && state.time.time_te[0] >= end_centuries) last = true;
        if (three_d) {
            float a = settings.rot_x;
            float b = settings.rot_y;
            float c = settings.rot_z;
            rotate_lemnicentric_list(state, a, b, c, 0, state.chart.fixed_point_count);
        }
        const ViewList list = view_list(state.position_lists, settings.view);
        const double ds = state.position_lists.geo_distances[1];
        // Index 0 is unused, so the highest entry that fits is one less than the array size.
        const int count = std::min<int>(list.count, static_cast<int>(cur_x.size()) - 1);
        for (int e = 1; e <= count; ++e) {
            // The old point is saved before the new one is worked out; otherwise each segment
            // would have no length.
            prev_x[e] = cur_x[e];
            prev_y[e] = cur_y[e];
            const std::optional<MotionBody> body = motion_body_of_glyph(list.glyphs[e]);
            if (!body || !ticked(settings.ticks, *body)) continue;
            const std::optional<float> p =
                motion_plotting_distance(settings.view, *body, list.distances[e], ds, list.latitudes[e]);
            if (!p) continue;
            Colour colour = 0;
            get_glyph_colour(canvas, list.glyphs[e], colour);
            const auto lambda = static_cast<float>(list.longitudes[e]);
            cur_x[e] = cx + s * k * *p * std::cos(lambda);
            cur_y[e] = cy - k * *p * std::sin(lambda);
            if (first) {
                display_circle(canvas, cur_x[e], cur_y[e], kEndCircle, colour);
            } else {
                display_line(canvas, prev_x[e], cur_x[e], prev_y[e], cur_y[e], colour, 0);
                if (last) display_circle(canvas, cur_x[e], cur_y[e], kEndCircle, colour);
            }
        }
        ++outcome.steps;
        first = false;
        current += step;
        // The last pass makes no call, so a drawing of fewer than 128 steps never reports. With
        // 1-day steps over a span of 367, the first call passes 128 / 367, about 0.35. Cancelling
        // leaves the paths without their end circles, since those belong to the last pass.
        if (!last && drawing.progress && outcome.steps % kProgressEvery == 0 &&
            !drawing.progress(std::min(1.0, (current - start_jd) / span))) {
            outcome.cancelled = true;
            break;
        }
    }
    return outcome;
}

}  // namespace velmorak
