/*
 * Draws chart wheels inside a star band, working from the outside in. prepare_wheel gives the full
 * radius, the band comes first, then any cusps and the bodies at its inner edge, and last the
 * aspects or the event's data in the middle. The steps share the ChartContext, so a ring shows
 * whatever its calculation holds at that moment. The tropical/sidereal wheel relies on this: it
 * draws one ring, recalculates under the zodiac set by ZodiacScope, then draws the second. The
 * geo/helio wheel leaves its drawing to draw_geo_helio_wheel.
 */
#include "display/star_wheels.h"

#include "core/houses.h"
#include "core/legacy_numeric.h"
#include "display/chart_page_context.h"
#include "display/star_background.h"
#include "display/wheels.h"
#include "display/zodiac_ring.h"

namespace velmorak {

namespace {

// The band's outer radius in every star wheel.
constexpr float kBandOuter = 0.97f;

struct Square {
    float cx;
    float cy;
    float radius;
};

// The centre lies one radius in from the left and top of the drawing area, so the circle touches
// both edges: an area starting at (100, 200) with radius 3000 gives (3100, 3200).
Square wheel_square(const ChartContext& context, float radius) {
    const auto& da = context.canvas.display.drawing_area;
    return {da[area::left] + radius, da[area::top] + radius, radius};
}

// The geocentric chart of the last calculation on a ring: cusps from the ring
// inwards to the inner radius, the bodies and angles just inside the ring.
void geocentric_ring(ChartContext& context, const Square& s, float ring, float inner, double rotation,
                     float font) {
    display_line_width(context.canvas, 1.0f);
    ChartPointTable& table = context.drawing.chart_points;
    // The table belongs to the context and outlives this call; without the clearing, the second
    // ring of the tropical/sidereal wheel would still hold the bodies of the first.
    table.clear();
    add_house_points(table, context.calculation.houses, rotation);
    add_geocentric_points(table, context.calculation.position_lists, context.calculation.houses, rotation, true);
    set_effective_display_options(context.canvas, 2, -1);
    draw_house_cusps(context, s.cx, s.cy, ring, inner, rotation, font, false);
    // plot_planets takes the rotation in degrees, while the calls above take it in radians.
    plot_planets(context.canvas, table, context.drawing.plot, context.plot_settings(), s.cx, s.cy, ring, font,
                 rotation * kRadToDeg, 1);
}

// The aspect figure or the event's data inside the geocentric cusps.
void geocentric_centre(ChartContext& context, const Square& s, float radius, double rotation) {
    const int count = context.calculation.position_lists.display_count;
    switch (context.canvas.display.effective_chart_centre) {
        case 1:
            // 0.55 of the radius is also where the callers end the cusps of this ring, so the
            // figure fills exactly the space they leave free.
            draw_aspect_lines_geo(context, rotation, s.cx, s.cy, 0.55f * radius, 0.003f * radius, false, count,
                                  count);
            break;
        case 2:
            draw_chart_centre_text(context, s.cx, s.cy, 0.55f * radius, context.canvas.display.world_view, true);
            break;
        default:
            break;
    }
}

// "star_helio" and "star_lem": an unrotated wheel on the band, no houses.
void display_star_plain_chart(ChartContext& context, bool heliocentric) {
    Canvas& canvas = context.canvas;
    set_chart_switches(context.calculation, !heliocentric);
    const float R = prepare_wheel(context, heliocentric ? "Heliocentric" : "Lemnicentric", !heliocentric);
    const Square s = wheel_square(context, R);
    const StarBandSettings settings = context.sources.star_band_settings();
    const float r = star_wheel_factor(settings.star_zodiac_width, false) * R;
    draw_star_background(context, s.cx, s.cy, R, r, kBandOuter * R, 0.0);
    float font = r / 220.0f;
    // The band leaves its own smaller font set, so the size for the bodies has to be set after it.
    display_font_size(canvas, font);
    display_line_width(canvas, 1.0f);

    ChartPointTable& table = context.drawing.chart_points;
    table.clear();
    const PositionLists& lists = context.calculation.position_lists;
    if (heliocentric) {
        add_heliocentric_points(table, lists, 0.0, context.option_set.helio_elem,
                                canvas.sources.chart_star_glyphs());
    } else {
        add_lemnicentric_points(table, lists, 0.0);
    }
    set_effective_display_options(canvas, 2, -1);
    plot_planets(canvas, table, context.drawing.plot, context.plot_settings(), s.cx, s.cy, r, font, 0.0, 1);

    // With no house cusps to leave room for, the centre is wider than the 0.55 of the geocentric
    // wheels.
    const float centre = 0.65f * r;
    switch (canvas.display.effective_chart_centre) {
        case 1:
            if (heliocentric) {
                draw_aspect_lines_helio(context, 0.0, s.cx, s.cy, centre, 0.003f * r, false, lists.helio_count,
                                        lists.helio_count);
                centre_circle(context, s.cx, s.cy, centre);
                if (context.option_set.helio_elem > 0) {
                    draw_aspect_lines_helio_elements(context, 0.0, s.cx, s.cy, centre, 0.003f * r);
                }
            } else {
                draw_aspect_lines_lemni(context, 0.0, s.cx, s.cy, centre, 0.003f * r, false, lists.lemni_count,
                                        lists.lemni_count);
                centre_circle(context, s.cx, s.cy, centre);
            }
            break;
        case 2:
            centre_circle(context, s.cx, s.cy, centre);
            draw_chart_centre_text(context, s.cx, s.cy, centre, heliocentric ? "Heliocentric" : "Lemnicentric",
                                   false);
            break;
        default:
            break;
    }
}

}  // namespace

// The width must equal a whole number from 1 to 5 to be taken; otherwise k stays 0. So "3" gives
// 0.6 for a single wheel, while 2.5 matches no step and gives 0.65, the same factor as width 4.
float star_wheel_factor(const std::string& star_zodiac_width, bool sidereal_tropical) {
    static constexpr float kWheels[6] = {0.65f, 0.5f, 0.55f, 0.6f, 0.65f, 0.7f};
    static constexpr float kSiderealTropical[6] = {0.77f, 0.68f, 0.71f, 0.74f, 0.77f, 0.8f};
    const double width = val(star_zodiac_width);
    int k = 0;
    for (int w = 1; w <= 5; ++w) {
        if (width == w) k = w;
    }
    return sidereal_tropical ? kSiderealTropical[k] : kWheels[k];
}

ZodiacScope::ZodiacScope(ChartContext& context, const std::string& zodiac)
    : context_(context), saved_(context.option_set.current_zodiac) {
    context_.option_set.current_zodiac = zodiac;
    if (context_.apply_display_options) context_.apply_display_options();
}

// A destructor that lets an exception out ends the program, so an error from the set-up stops
// here. After an explicit restore() this does nothing.
ZodiacScope::~ZodiacScope() {
    try {
        restore();
    } catch (...) {
        // The drawing is already ending with its own error; the zodiac name is back
        // in the option set for the next set-up.
    }
}

// The flag is set before the callback runs, so a set-up that throws is not tried again by the
// destructor. The name goes back first because the callback has to work from the restored zodiac.
void ZodiacScope::restore() {
    if (restored_) return;
    restored_ = true;
    context_.option_set.current_zodiac = saved_;
    if (context_.apply_display_options) context_.apply_display_options();
}

void display_star_geo_chart(ChartContext& context) {
    Canvas& canvas = context.canvas;
    set_chart_switches(context.calculation, false);
    const float R = prepare_wheel(context, canvas.display.world_view, true);
    const Square s = wheel_square(context, R);
    const float r = star_wheel_factor(context.sources.star_band_settings().star_zodiac_width, false) * R;
    const double rotation = chart_rotation_angle(context.calculation.houses);
    draw_star_background(context, s.cx, s.cy, R, r, kBandOuter * R, rotation);
    float font = r / 220.0f;
    display_font_size(canvas, font);
    geocentric_ring(context, s, r, 0.55f * r, rotation, font);
    geocentric_centre(context, s, r, rotation);
}

void display_star_helio_chart(ChartContext& context) { display_star_plain_chart(context, true); }

void display_star_lemni_chart(ChartContext& context) { display_star_plain_chart(context, false); }

void display_star_geo_helio_chart(ChartContext& context) {
    set_chart_switches(context.calculation, false);
    const float R = prepare_wheel(context, "Geocentric/Heliocentric", true);
    const auto& da = context.canvas.display.drawing_area;
    // This call takes the top left corner of the drawing area, not the centre that wheel_square
    // gives the other wheels.
    draw_geo_helio_wheel(context, da[area::left], da[area::top], R, 1);
}

void display_star_sid_trop_chart(ChartContext& context) {
    Canvas& canvas = context.canvas;
    set_chart_switches(context.calculation, false);
    // The outer chart, in the current zodiac, is the one the header describes.
    const float R = prepare_wheel(context, canvas.display.world_view + " (Tropical/Sidereal)", true);
    const Square s = wheel_square(context, R);
    // The radii are nested: with width "1", rs is 0.68 R, ra about 0.49 R and rb about 0.44 R. The
    // outer chart lies between rs and ra, the tropical ring between ra and rb, and the inner chart
    // inside rb.
    const float rs = star_wheel_factor(context.sources.star_band_settings().star_zodiac_width, true) * R;
    const float ra = 0.72f * rs;
    const float rb = 0.9f * ra;
    const float font = 0.0049f * rb;

    double rotation = chart_rotation_angle(context.calculation.houses);
    draw_star_background(context, s.cx, s.cy, R, rs, kBandOuter * R, rotation);
    geocentric_ring(context, s, rs, ra, rotation, font);

    {
        // The inner chart in the tropical zodiac; the aspects of the centre are its own.
        ZodiacScope tropical(context, "Tropical");
        if (context.calculate_chart) context.calculate_chart(context.chart_slots.display_slot, -1);
        // The houses now come from the new calculation, so the rotation is taken again; the outer
        // value would turn the inner ring by the wrong chart.
        rotation = chart_rotation_angle(context.calculation.houses);
        draw_zodiac_ring(context, s.cx, s.cy, ra, rb, rotation);
        geocentric_ring(context, s, rb, 0.55f * rb, rotation, font);
        // Restoring here lets an error from the set-up reach the caller, which the destructor
        // would swallow. The chart is not calculated again, so the centre below still finds the
        // inner chart's positions, matching the rotation and rb passed with them.
        tropical.restore();
    }
    geocentric_centre(context, s, rb, rotation);
}

}  // namespace velmorak
