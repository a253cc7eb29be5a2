/*
 * Turns a run of position calculations into lines on a canvas: one calculation at the start feeds
 * the glyphs, then a loop steps the time, calculates again and joins each entry's new place to its
 * last one. Every calculation refills the same position lists in the shared state, so a sample has
 * to be used up before the next one, and the switches have to be set before each calculation. The
 * helpers pick the list that belongs to the view, and wheel_track_distance turns a real distance
 * into one that fits the ring.
 */
#include "ephemeris/ephemeris_wheels.h"

#include "display/chart_context.h"
#include "display/zodiac_ring.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmorak {

namespace {

constexpr float kRingInner = 0.86f;
constexpr float kTrackScale = 2.2f;
constexpr float kGlyphFont = 0.004f;
// Each arm of the centre cross is the radius divided by this: a radius of 160 gives arms of 2.
constexpr float kCrossPart = 80.0f;
constexpr Colour kTrackColour = 0;  // black, or the monochrome colour

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// The pointer reaches into the lists themselves, so what it shows changes with the next
// calculation. The drawing loop indexes it from 1.
const double* list_longitudes(const PositionLists& p, WheelView view) {
    switch (view) {
    case WheelView::geocentric: return p.geo_longitudes.data();
    case WheelView::heliocentric: return p.helio_longitudes.data();
    case WheelView::lemnicentric: return p.lemni_longitudes.data();
    }
    return p.geo_longitudes.data();
}

const double* list_distances(const PositionLists& p, WheelView view) {
    switch (view) {
    case WheelView::geocentric: return p.geo_distances.data();
    case WheelView::heliocentric: return p.helio_distances.data();
    case WheelView::lemnicentric: return p.lemni_distances.data();
    }
    return p.geo_distances.data();
}

// The cap keeps the indices inside the two point arrays of the drawing loop, and the list's own
// count keeps them from running past its entries.
int tracked_entries(const PositionLists& p, WheelView view) {
    switch (view) {
    case WheelView::geocentric: return std::min<int>(kWheelTracks, p.geo_count);
    case WheelView::heliocentric: return std::min<int>(kWheelTracks, p.helio_count);
    case WheelView::lemnicentric: return std::min<int>(kWheelTracks, p.lemni_count);
    }
    return 0;
}

// Only the last switch varies: 1 selects the full series, 3 the coarse one.
void set_switches(CalculationState& state, std::int16_t level) {
    state.calculation_switches = {-1, -1, -1, -1, -1, -1, level};
}

}  // namespace

double wheel_track_distance(WheelView view, int entry, double d, double sun_distance, double previous) {
    switch (view) {
    case WheelView::geocentric:
        switch (entry) {
        case 1: return d;
        case 2: return -1.0;
        // Halving the difference keeps a body on its own side of the Sun's distance: with the Sun
        // at 1.0, 0.4 becomes 0.7 and 1.8 becomes 1.4.
        case 3:
        case 4:
        case 5: return sun_distance + 0.5 * (d - sun_distance);
        // A fixed base plus a small share of the deviation: 5.2 gives 1.7 and 6.2 gives 1.78.
        case 6: return 1.7 + 0.08 * (d - 5.2);
        case 7: return 1.8 + 0.07 * (d - 9.55);
        case 8: return 1.8 + 0.03 * (d - 19.2);
        case 9: return 1.9 + 0.03 * (d - 30.09);
        default: return 2.0 + 0.02 * (d - 39.5);
        }
    case WheelView::heliocentric:
        switch (entry) {
        case 1:
        case 2:
        case 3:
        case 4: return d;
        // Plain proportion, which keeps the shape of the orbit: 5.2 gives 1.6 and 5.46 gives 1.68.
        case 5: return 1.6 * d / 5.2;
        case 6: return 1.7 * d / 9.5;
        case 7: return 1.8 * d / 19.2;
        case 8: return 1.9 * d / 30.0;
        case 9: return 2.0 * d / 39.0;
        default: return previous;
        }
    case WheelView::lemnicentric:
        switch (entry) {
        case 1:
        case 2:
        case 3:
        case 4: return 0.9 * d;
        case 5: return 0.85 * d;
        case 6: return 0.3 * d;
        case 7: return 0.18 * d;
        case 8: return 0.085 * d;
        default: return 0.06 * d;
        }
    }
    // Reached only by a view value outside the enumeration, which then gets no track.
    return -1.0;
}

void draw_ephemeris_wheel(ChartContext& c, WheelView view, const ChartInputs& inputs, float left, float right,
                          float top, double start, double end, float step) {
    Canvas& canvas = c.canvas;
    CalculationState& state = c.calculation;
    const PositionLists& lists = state.position_lists;

    // The glyphs show the places at start, with the full series.
    set_switches(state, 1);
    // The calculation is handed a copy, so start keeps its value for the track loop.
    double jd = start;
    calculate_positions(state, jd, inputs);

    const float radius = (right - left) / 2.0f;
    canvas.display.drawing_area[area::radius] = radius;
    const float cx = left + radius;
    const float cy = top + radius;
    const float inner = kRingInner * radius;
    draw_zodiac_ring(c, cx, cy, radius, inner, 0.0);

    ChartPointTable& table = c.drawing.chart_points;
    // The table belongs to the context and outlasts this call, so points left in it are removed
    // first.
    table.clear();
    switch (view) {
    case WheelView::geocentric: add_geocentric_points(table, lists, state.houses, 0.0, false); break;
    case WheelView::heliocentric:
        add_heliocentric_points(table, lists, 0.0, c.option_set.helio_elem, canvas.sources.chart_star_glyphs());
        break;
    case WheelView::lemnicentric: add_lemnicentric_points(table, lists, 0.0); break;
    }
    set_effective_display_options(canvas, 0, 0);
    plot_planets(canvas, table, c.drawing.plot, c.plot_settings(), cx, cy, inner, kGlyphFont * inner, 0.0, 1);

    display_line_width(canvas, 1.0f);
    const float cross = radius / kCrossPart;
    Colour lines = canvas.sources.colour("lines_outside");
    display_line(canvas, cx, cx, cy + cross, cy - cross, lines, 0);
    lines = canvas.sources.colour("lines_outside");
    display_line(canvas, cx + cross, cx - cross, cy, cy, lines, 0);

    const double scale = static_cast<double>(inner) / kTrackScale;
    const double direction = c.option_set.zodiac_direction;
    // Indexed from 1 like the lists, hence the extra element; the places must survive from one
    // turn of the loop to the next.
    std::array<Point, kWheelTracks + 1> previous{};
    std::array<Point, kWheelTracks + 1> current{};
    double t = start;
    bool first = true;
    for (;;) {
        set_switches(state, 3);
        double at = t;
        calculate_positions(state, at, inputs);
        // A step that does not move the time on ends the tracks here, with the places
        // of this sample taken from the full series.
        const bool stalled = !first && !(t > start);
        // With a step of 0 the second sample is again at start; without this stop t would never
        // pass end.
        if (stalled) {
            set_switches(state, 1);
            at = t;
            calculate_positions(state, at, inputs);
        }
        const double* longitudes = list_longitudes(lists, view);
        const double* distances = list_distances(lists, view);
        const int tracks = tracked_entries(lists, view);
        double scaled = 0.0;
        for (int k = 1; k <= tracks; ++k) {
            const auto e = static_cast<std::size_t>(k);
            // The value carries over between entries because heliocentric entry 10 reuses that of
            // entry 9.
            scaled = wheel_track_distance(view, k, distances[e], lists.geo_distances[1], scaled);
            if (scaled < 0.0) continue;
            previous[e] = current[e];
            // With inner at 220 the scale is 100, so a scaled distance of 1.5 at longitude 0 lands
            // 150 from the centre, to the right when direction is 1. The canvas y grows downwards,
            // hence the minus below.
            current[e].x = static_cast<float>(cx + scale * scaled * std::cos(longitudes[e]) * direction);
            current[e].y = static_cast<float>(cy - scale * scaled * std::sin(longitudes[e]));
            // The first sample has nothing to join yet and only fills current.
            if (!first) {
                Colour colour = kTrackColour;
                display_line(canvas, previous[e].x, current[e].x, previous[e].y, current[e].y, colour, 0);
            }
        }
        first = false;
        if (stalled) break;
        t = t + static_cast<double>(step);
        // The negated test also ends the loop when the time is not a number.
        if (!(t <= end)) break;
    }
}

}  // namespace velmorak
