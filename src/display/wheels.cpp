/*
 * Calculates and draws chart wheels: a zodiac ring or star band outside, one to three rings of
 * glyphs inside it, and aspect lines or a text in the centre. A display function sets the
 * calculation switches, then prepare_wheel calculates the chart, prints the header on paper and
 * returns the radius that the drawing is scaled by. The rings share one point table, so a ring is
 * cleared, filled and plotted before the next is filled. The centre comes last, because drawing
 * the house cusps can paint over the inner disc.
 */
#include "display/wheels.h"

#include "core/angle_text.h"
#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/date_text.h"
#include "core/houses.h"
#include "core/legacy_numeric.h"
#include "display/star_background.h"
#include "display/zodiac_ring.h"

#include <cmath>

namespace velmorak {

namespace {

struct Point {
    double x;
    double y;
};

// An empty string counts as blank too, there being no character other than a space to find.
bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

int whole_angle(double degrees) {
    // Rounding comes before the reduction, so 359.6 becomes 360 and then 0, and -90 becomes 270.
    // The comparison with 90 and 270 in draw_house_cusps relies on a result from 0 to 359.
    int a = static_cast<int>(round_half_even(degrees));
    while (a < 0) a += 360;
    while (a > 359) a -= 360;
    return a;
}

void geocentric_switches(CalculationState& state) {
    set_calculation_switches(state, true, true, true, true, false, true);
}
void heliocentric_switches(CalculationState& state) {
    // The Moon's longitude, latitude, distance and node are all left out; planets and Sun are
    // enough for these wheels.
    set_calculation_switches(state, true, true, false, false, false, false);
}

}  // namespace

void set_calculation_switches(CalculationState& state, bool planets, bool sun, bool moon_longitude,
                              bool moon_latitude, bool moon_distance, bool moon_node) {
    CalculationSwitches& s = state.calculation_switches;
    // A switch is -1 for on and 0 for off. The six are written together on each call, so none
    // carries over from the wheel drawn before.
    auto flag = [](bool on) { return static_cast<std::int16_t>(on ? -1 : 0); };
    s.planets = flag(planets);
    s.sun = flag(sun);
    s.moon_longitude = flag(moon_longitude);
    s.moon_latitude = flag(moon_latitude);
    s.moon_distance = flag(moon_distance);
    s.moon_node = flag(moon_node);
    s.series_level = 1;
}

float prepare_wheel(ChartContext& context, const std::string& caption, bool with_motion) {
    DisplayState& display = context.canvas.display;
    auto& da = display.drawing_area;
    // The chart is calculated before the header is written, so that the header shows
    // this event's sidereal time and houses rather than those of an earlier
    // calculation.
    if (context.calculate_chart) {
        // The second argument uses the same -1 and 0 as the switches. With no callback set, the
        // wheel is drawn from whatever the calculation state already holds.
        context.calculate_chart(context.chart_slots.display_slot, with_motion ? -1 : 0);
    }
    if (display.print_to_printer) {
        // The scale is the page width divided by 1100, so a page 2200 units wide gives 2.
        display.chart_scale = (da[area::page_right] - da[area::page_left]) / 1100.0f;
        float y = da[area::top];
        display_chart_header(context, y, 3, caption, da[area::page_left], da[area::page_right],
                             true);
        // The header has moved y below its text. Making that the new top keeps the wheel clear of
        // it, and the height is measured only afterwards, so the wheel shrinks if the header needs
        // the room.
        da[area::top] = y;
    }
    const float w = da[area::right] - da[area::left];
    const float h = da[area::bottom] - da[area::top];
    // Half the shorter side. An area 700 wide and 500 high gives a radius of 250 and bounds 500 on
    // a side, set at the left and top, with the spare 200 at the right.
    const float radius = h <= w ? h / 2.0f : w / 2.0f;
    da[area::radius] = radius;
    WheelBounds& bounds = context.drawing.wheel_bounds;
    bounds.left = da[area::left];
    bounds.right = da[area::left] + 2.0f * radius;
    bounds.top = da[area::top];
    bounds.bottom = da[area::top] + 2.0f * radius;
    return radius;
}

// One ring of glyphs: the table as filled, placed inside the circle of the radius.
void plot_ring(ChartContext& context, float cx, float cy, float radius, float font_size,
               double rotation) {
    // The table is plotted as it stands, so the caller has to clear it first or the points of the
    // ring before appear again. House cusps drawn after a ring read the effective options that
    // this call settled. plot_planets takes the rotation in degrees, whereas the wheel functions
    // keep it in radians.
    set_effective_display_options(context.canvas, 2, -1);
    plot_planets(context.canvas, context.drawing.chart_points, context.drawing.plot,
                 context.plot_settings(), cx, cy, radius, font_size, rotation * kRadToDeg, 1);
}

void ticks(ChartContext& context, float cx, float cy, float radius, double rotation) {
    draw_degree_ticks(context, cx, cy, radius, rotation, true);
    // Leaves the line width at 1, so that the circles and lines that follow do not depend on the
    // width used for the ticks.
    display_line_width(context.canvas, 1.0f);
}

void centre_circle(ChartContext& context, float cx, float cy, float radius) {
    Colour colour = context.canvas.display.display_background;
    display_circle(context.canvas, cx, cy, radius, colour);
}

namespace {

std::array<std::string, 8> star_glyphs(ChartContext& context) {
    return context.canvas.sources.chart_star_glyphs();
}

bool is_chart_star(const std::string& glyph, const std::array<std::string, 8>& stars) {
    for (const std::string& star : stars) {
        // An unused slot is an empty string; skipping it keeps a body with an empty glyph from
        // being taken for a star.
        if (!star.empty() && star == glyph) return true;
    }
    return false;
}

bool figure_of(ChartContext& context, AspectPairs pairs, AspectFigure& figure) {
    // False means that no callback is set, and the callers then draw no lines. Otherwise the
    // callback gets an empty figure to size and fill.
    if (!context.aspect_figure) return false;
    context.aspect_figure(pairs, figure);
    return true;
}

void aspect_lines_of(ChartContext& context, const AspectFigure& figure, double rotation,
                     float cx, float cy, float radius, float font_size, bool two_charts,
                     int count_1, int count_2, bool conjunction_marks, int first_j) {
    Canvas& canvas = context.canvas;
    // The size of a glyph in drawing units, 20 at font size 1. The gap in a line and the offsets
    // of the glyph are fractions of it.
    const double s = 20.0 * font_size;
    const double d = context.option_set.zodiac_direction;
    // From radius and longitude to a place on the device. The sine is subtracted because y grows
    // downwards, and zodiac_direction multiplies x alone, so a value of -1 mirrors the wheel left
    // to right. Longitudes come in degrees here, the rotation in radians.
    auto at = [&](double r, double degrees) {
        const double t = degrees * kDegToRad + rotation;
        return Point{cx + d * r * std::cos(t), cy - r * std::sin(t)};
    };
    const std::string conjunction = glyph_text(glyph_aspects[0]);
    // Within one chart a pair is taken once, with i below j: three bodies give 1-2, 1-3 and 2-3,
    // so i stops one short of the count. Between two charts each i meets each j from first_j on.
    // The figure's own sizes bound both loops as well, so a larger count does not read beyond the
    // figure.
    const int last_i = two_charts ? count_1 : count_1 - 1;
    for (int i = 1; i <= last_i && i <= figure.first_count; ++i) {
        for (int j = two_charts ? first_j : i + 1; j <= count_2 && j <= figure.second_count; ++j) {
            const std::string& g = figure.glyph(j, i);
            // An empty glyph stands for a pair without an aspect.
            if (g.empty()) continue;
            const float li = figure.first_longitudes[i];
            const float lj = figure.second_longitudes[j];
            float size = font_size;
            if (conjunction_marks && g == conjunction) {
                // The mark stands at 0.8 of the radius, one degree before the second body, and no
                // line goes with it. The signed difference carries it across 0 Aries: li = 359 and
                // lj = 2 give delta 3, and 359 + 3 - 1 = 361 is the place at 1 degree.
                const double delta = signed_difference_deg_from_single(lj, li);
                const Point mark = at(0.8 * radius, li + delta - 1.0);
                display_font_size(canvas, size);
                display_glyph_inside(canvas, static_cast<float>(mark.x - 0.4 * s),
                                     static_cast<float>(mark.y - 0.5 * s), g);
                continue;
            }
            const Point pi = at(radius, li);
            const Point pj = at(radius, lj);
            const double length = std::hypot(pi.x - pj.x, pi.y - pj.y);
            display_font_size(canvas, size);
            // This also catches a length of zero, which must not reach the division below.
            if (length <= s) {
                // The two places coincide or lie closer than the glyph: the glyph
                // stands between them and no line is drawn.
                display_glyph_inside(canvas, static_cast<float>((pi.x + pj.x) / 2.0 - 0.4 * s),
                                     static_cast<float>((pi.y + pj.y) / 2.0 - 0.5 * s), g);
                continue;
            }
            // u points from the second place to the first, so the half line from pi goes against
            // it and the one from pj along it.
            const Point u{(pi.x - pj.x) / length, (pi.y - pj.y) / length};
            const Point middle{pi.x - length / 2.0 * u.x, pi.y - length / 2.0 * u.y};
            display_glyph_inside(canvas, static_cast<float>(middle.x - 0.4 * s),
                                 static_cast<float>(middle.y - 0.5 * s), g);
            Colour colour = canvas.display.glyph_colour;
            // Leaves a gap of one glyph in the middle: with a length of 100 and s = 20, each half
            // line is 40 long and the glyph stands in the 20 between them.
            const double half = (length - s) / 2.0;
            // display_line takes the two x values first and then the two y values.
            display_line(canvas, static_cast<float>(pi.x), static_cast<float>(pi.x - half * u.x),
                         static_cast<float>(pi.y), static_cast<float>(pi.y - half * u.y), colour, 0);
            display_line(canvas, static_cast<float>(pj.x), static_cast<float>(pj.x + half * u.x),
                         static_cast<float>(pj.y), static_cast<float>(pj.y + half * u.y), colour, 0);
        }
    }
}

std::string slot_field(const ChartContext& context, int column) {
    return context.chart_slots.at(column, context.chart_slots.display_slot);
}

}  // namespace

// ---- Aspect figure ----------------------------------------------------------------

void AspectFigure::dimension(int first, int second) {
    // Bodies are numbered from 1, so the longitude arrays have one entry more and entry 0 stays
    // unused; the glyph table has no such spare row or column. Calling this again wipes the
    // earlier contents, so it has to come before anything is filled in.
    first_count = first;
    second_count = second;
    first_longitudes.assign(static_cast<std::size_t>(first) + 1, 0.0f);
    second_longitudes.assign(static_cast<std::size_t>(second) + 1, 0.0f);
    glyphs.assign(static_cast<std::size_t>(first) * static_cast<std::size_t>(second), {});
}

const std::string& AspectFigure::glyph(int j, int i) const {
    // The table holds one row of first_count glyphs for each second body: with first_count = 10, j
    // = 3 and i = 2 is element 2 * 10 + 1 = 21. at() throws when the element lies beyond the
    // table.
    return glyphs.at(static_cast<std::size_t>(j - 1) * first_count + (i - 1));
}

std::string& AspectFigure::glyph(int j, int i) {
    return glyphs.at(static_cast<std::size_t>(j - 1) * first_count + (i - 1));
}

// ---- House cusps ----------------------------------------------------------------------

void draw_house_cusps(ChartContext& context, float cx, float cy, float cusp_radius,
                      float inner_radius, double rotation, float font_size, bool keep_centre) {
    Canvas& canvas = context.canvas;
    DisplayState& display = canvas.display;
    const Houses& houses = context.calculation.houses;
    const double s = 20.0 * font_size;
    // Leaves before the centre is painted or the glyph position is touched, so a chart without
    // houses keeps all that was drawn.
    if (houses.houses_in_use == "None") return;
    // A step of 3 visits cusps 1, 4, 7 and 10, the Ascendant, the Midheaven and the points
    // opposite them.
    const int step = houses.houses_in_use == "Asc. MC only" ? 3 : 1;
    // The filled disc covers whatever was drawn inside inner_radius, so the cusps must be drawn
    // before the centre's lines or text. keep_centre is for a wheel that has another ring inside.
    if (!keep_centre) {
        display_filled_circle(canvas, cx, cy, inner_radius,
                              canvas.sources.colour("inside_background"));
        centre_circle(context, cx, cy, inner_radius);
    }
    const double d = context.option_set.zodiac_direction;
    const bool sign_mode = context.zodiac.sign_mode;
    const int detail = display.effective_plan_degs;
    const double rc = cusp_radius;
    GlyphPosition& gp = display.glyph_position;
    // Mode 1 covers the cusp labels, which are written at an angle; it goes back to 0 after the
    // loop, before the house numbers are written.
    gp.mode = 1;
    // Draws along one direction from radius r1 to r2, with the same mirroring of x and turning of
    // y as the aspect lines.
    auto line = [&](double theta, double r1, double r2) {
        const double c = d * std::cos(theta), n = std::sin(theta);
        Colour colour = display.display_background;
        display_line(canvas, static_cast<float>(cx + c * r1), static_cast<float>(cx + c * r2),
                     static_cast<float>(cy - n * r1), static_cast<float>(cy - n * r2), colour, 0);
    };
    // Bounds the loops to the twelve houses, whatever larger count the house system reports.
    const int count = houses.house_count > 12 ? 12 : houses.house_count;
    for (int k = 1; k <= count; k += step) {
        // The four angles get a double line only where intermediate cusps are drawn beside them;
        // under "Asc. MC only" the width stays 1.
        const bool angular = step == 1 && (k == 1 || k == 4 || k == 7 || k == 10);
        display_line_width(canvas, angular ? 2.0f : 1.0f);
        const double theta = houses.house_cusps[k] + rotation;
        const double c = d * std::cos(theta), n = std::sin(theta);
        const double tp = theta + 1.8 * kDegToRad, tm = theta - 2.0 * kDegToRad;
        // Detail 1 labels the cusp with its degree and 2 with degree and minute. With another
        // value the line runs unbroken from the inner circle to the rim.
        if (detail != 1 && detail != 2) {
            line(theta, inner_radius, rc);
            continue;
        }
        // The line is broken to make room for the label. Its inner part stops 3.5 glyph sizes
        // short of the rim, or 3.9 for the longer text with minutes, and the outermost 1.3 sizes
        // are drawn as a separate piece.
        line(theta, inner_radius, rc - (detail == 1 ? 3.5 : 3.9) * s);
        line(theta, rc, rc - 1.3 * s);
        float text_font = 0.6f * font_size;
        display_font_size(canvas, text_font);
        const float cusp = static_cast<float>(houses.house_cusps[k]);
        const std::string text = detail == 1
                                     ? format_zodiac_position_deg(cusp, sign_mode)
                                     : format_zodiac_position_dm(houses.house_cusps[k], sign_mode);
        Colour colour = 0;
        if (sign_mode) {
            // Picks out the sign's character to colour the label by it: the last one in the degree
            // text, the one after two leading characters in the text with minutes. An index
            // outside the text falls back to 0, which also covers an empty text, where size() - 1
            // wraps round to a huge number.
            const std::size_t at = detail == 1 ? text.size() - 1 : 2;
            get_glyph_colour(canvas, text.substr(at < text.size() ? at : 0, 1), colour);
        } else {
            get_line_colour(canvas, colour);
        }
        float w = 0.0f, h = 0.0f;
        display_symbol_text_w_h(canvas, text, 0.8f, w, h);
        int angle = whole_angle(theta * d * 180.0 / kPi);
        // Text along a cusp in the left half of the wheel would stand on its head, so it is turned
        // by 180 degrees and its starting place is chosen separately.
        const bool flipped = angle > 90 && angle < 270;
        Point p{};
        if (display.print_to_printer) {
            // On paper the label is anchored on the cusp line, 1.6 glyph sizes inside the rim, and
            // then shifted at right angles to the line. The vector (sin, cos) is at right angles
            // because y grows downwards. The shift changes sign with the turned text.
            const double shift = (detail == 1 ? 0.2 : 0.3) * w;
            const double sa = std::sin(angle * kDegToRad), ca = std::cos(angle * kDegToRad);
            p = {cx + c * (rc - 1.6 * s), cy - n * (rc - 1.6 * s)};
            if (flipped) {
                p.x -= shift * sa;
                p.y -= shift * ca;
                angle -= 180;
                gp.alignment = 0;
            } else {
                p.x += shift * sa;
                p.y += shift * ca;
                gp.alignment = 1;
            }
        } else if (flipped) {
            // On the screen the label starts 2 degrees to one side of the cusp when turned, 1.8 to
            // the other side when not. A turned text reads towards the centre and starts nearer
            // the rim; an upright one reads outwards and starts further in.
            const double r = rc - 2.4 * s + 0.7 * h;
            p = {cx + d * std::cos(tm) * r - 0.2 * h, cy - std::sin(tm) * r - 0.2 * h};
            angle -= 180;
        } else {
            const double r = rc - (detail == 1 ? 2.9 : 3.6) * s + 0.7 * h;
            p = {cx + d * std::cos(tp) * r - 0.2 * h, cy - std::sin(tp) * r - 0.2 * h};
        }
        // Turning can leave a negative angle: 200 becomes 20, but 100 becomes -80 and is stored as
        // 280.
        if (angle < 0) angle += 360;
        gp.x = static_cast<float>(p.x);
        gp.y = static_cast<float>(p.y);
        gp.angle = static_cast<std::int16_t>(angle);
        display_symbol_text_inside(canvas, gp.x, gp.y, text, colour);
    }
    gp.mode = 0;
    float number_font = 0.5f * font_size;
    display_font_size(canvas, number_font);
    // House numbers need all the cusps; with only the angles drawn there is no single house
    // between two lines.
    if (step != 1) return;
    for (int k = 1; k <= count; ++k) {
        // The last house ends at the first cusp. The signed difference keeps the middle right
        // across 0 Aries: cusps at 350 and 20 degrees differ by 30, so the number stands at 350 +
        // 15 = 365, which is 5 degrees, and not at 185.
        const int j = k == count ? 1 : k + 1;
        const double phi = houses.house_cusps[k] + rotation +
                           0.5 * signed_difference_rad(houses.house_cusps[j], houses.house_cusps[k]);
        const double r = 1.07 * inner_radius;
        // The number is moved left by about half its width, further for the two digits of houses
        // 10 to 12, and stands just outside the inner circle at 1.07 of its radius.
        const double x = cx + d * r * std::cos(phi) - (k <= 9 ? 0.45 : 0.62) * s;
        const double y = cy - r * std::sin(phi) - 0.25 * s;
        display_glyph_inside(canvas, static_cast<float>(x), static_cast<float>(y),
                             " " + std::to_string(k));
    }
}

// ---- Aspect lines ---------------------------------------------------------------------

void draw_aspect_lines(ChartContext& context, const AspectFigure& figure, double rotation,
                       float cx, float cy, float radius, float font_size, bool two_charts,
                       int count_1, int count_2, bool conjunction_marks) {
    // Starting the second chart at body 1 is the normal case; only the lines to the heliocentric
    // nodes start later.
    aspect_lines_of(context, figure, rotation, cx, cy, radius, font_size, two_charts, count_1,
                    count_2, conjunction_marks, 1);
}

void draw_aspect_lines_geo(ChartContext& context, double rotation, float cx, float cy,
                           float radius, float font_size, bool two_charts, int count_1,
                           int count_2) {
    AspectFigure figure;
    if (!figure_of(context, AspectPairs::Geo, figure)) return;
    // Of the wrappers for a kind of pair, this one alone asks for conjunction marks; in the others
    // a conjunction gets a line or, when the places are close, a glyph between them.
    draw_aspect_lines(context, figure, rotation, cx, cy, radius, font_size, two_charts, count_1,
                      count_2, true);
}

void draw_aspect_lines_geo_helio(ChartContext& context, double rotation, float cx, float cy,
                                 float radius, float font_size) {
    AspectFigure figure;
    if (!figure_of(context, AspectPairs::GeoHelio, figure)) return;
    const PositionLists& lists = context.calculation.position_lists;
    // The first chart is the display list and the second the heliocentric list, so the full grid
    // is searched and a planet can also form an aspect with its own place in the other list.
    draw_aspect_lines(context, figure, rotation, cx, cy, radius, font_size, true,
                      lists.display_count, lists.helio_count, false);
}

void draw_aspect_lines_helio(ChartContext& context, double rotation, float cx, float cy,
                             float radius, float font_size, bool two_charts, int count_1,
                             int count_2) {
    AspectFigure figure;
    if (!figure_of(context, AspectPairs::Helio, figure)) return;
    draw_aspect_lines(context, figure, rotation, cx, cy, radius, font_size, two_charts, count_1,
                      count_2, false);
}

void draw_aspect_lines_lemni(ChartContext& context, double rotation, float cx, float cy,
                             float radius, float font_size, bool two_charts, int count_1,
                             int count_2) {
    AspectFigure figure;
    if (!figure_of(context, AspectPairs::Lemni, figure)) return;
    draw_aspect_lines(context, figure, rotation, cx, cy, radius, font_size, two_charts, count_1,
                      count_2, false);
}

void draw_aspect_lines_helio_elements(ChartContext& context, double rotation, float cx,
                                      float cy, float radius, float font_size) {
    const int count = context.calculation.position_lists.helio_count;
    AspectFigure nodes;
    if (figure_of(context, AspectPairs::HelioNodes, nodes)) {
        // The Earth, the first heliocentric body, has no node.
        aspect_lines_of(context, nodes, rotation, cx, cy, radius, font_size, true, count, count,
                        false, 2);
    }
    AspectFigure perihelia;
    if (figure_of(context, AspectPairs::HelioPerihelia, perihelia)) {
        // Here the second list holds the perihelia of the same bodies, and it starts at 1, since
        // the Earth has a perihelion though no node.
        aspect_lines_of(context, perihelia, rotation, cx, cy, radius, font_size, true, count,
                        count, false, 1);
    }
}

// ---- Chart centre text ------------------------------------------------------------------

void draw_chart_centre_text(ChartContext& context, float cx, float cy, float radius,
                            const std::string& world_view_text, bool show_houses) {
    Canvas& canvas = context.canvas;
    // A circle of radius 170 gives font size 1, so the text grows and shrinks with the wheel.
    float size = radius / 170.0f;
    display_font_size(canvas, size);
    auto f = [&](int column) { return slot_field(context, column); };
    const DateClockTextOptions options = context.sources.date_clock_options();
    const bool seconds = context.sources.option_lat_long_secs();

    // The event's lines are gathered first and written in one go further down, so leaving a blank
    // field out closes the gap by itself.
    std::vector<std::string> lines;
    lines.push_back(text_before_colon(f(1)) + " of ");
    if (!blank(f(5))) lines.push_back(f(5));
    lines.push_back(blank(f(3)) ? f(4) : f(4) + " (" + f(3) + ") ");
    if (!blank(f(2))) lines.push_back(" (Version " + f(2) + ")");
    lines.push_back("At " + f(6));
    std::string lat_long = "Lat: " + f(7) + f(8) + f(9) + "'";
    if (seconds) lat_long += f(10) + "\"";
    lat_long += ", Long: " + f(11) + f(12) + f(13) + "'";
    if (seconds) lat_long += f(14) + "\"";
    lines.push_back(lat_long);
    const int weekday = static_cast<int>(round_half_even(context.calculation.time.event_day_of_week));
    // A day number outside 0 to 7 falls back to entry 0 instead of reading past the table.
    std::string date = std::string(day_names[static_cast<std::size_t>(weekday < 0 || weekday > 7 ? 0 : weekday)]) +
                       ", " + format_date_text(f(15), f(16), f(17), options);
    if (f(18) == "J") date += " J";
    lines.push_back(date);
    lines.push_back("Time: " + format_clock_time(f(19), f(20), f(21), options));
    // Column 24 tells how the clock time is meant: "L" for local time, "Z" for a zone named in
    // column 23. Anything else shows the meridian from columns 25 to 27, and daylight saving only
    // when its value is not zero.
    if (f(24) == "L") {
        lines.push_back("Local Time");
    } else if (f(24) == "Z") {
        lines.push_back("Time Zone " + f(23));
    } else {
        std::string meridian = "Meridian: " + f(25) + f(26) + f(27);
        if (val(f(28)) != 0.0) meridian += ", DST: " + f(28);
        lines.push_back(meridian);
    }
    lines.push_back(world_view_text);

    // Writing starts 0.88 of the radius above the centre, and write moves y down by the height of
    // each line after writing it.
    float y = cy - 0.88f * radius;
    float w = 0.0f, h = 0.0f;
    auto write = [&](const std::string& line) {
        display_text_w_h(canvas, line, 0.95f, w, h);
        display_text_inside(canvas, cx - w / 2.0f, y, line);
        y += h;
    };
    for (const std::string& line : lines) write(line);

    const std::string& zodiac = context.option_set.current_zodiac;
    if (zodiac == "Tropical" || zodiac == "Draconic") {
        write("Zodiac: " + zodiac);
    } else {
        write("Zodiac: " + zodiac);
        const std::string label = "Vernal Point:";
        const std::string value =
            format_zodiac_position_dms(context.calculation.zodiac_offset, context.zodiac.sign_mode);
        // Label and value need separate calls, as the value may contain sign glyphs. Their joined
        // width sets the left edge, so that the pair is centred as one line, and the label's own
        // width sets where the value begins.
        float whole = 0.0f, label_width = 0.0f;
        display_text_w_h(canvas, label + value, 0.95f, whole, h);
        display_text_w_h(canvas, label, 0.95f, label_width, h);
        const float x = cx - whole / 2.0f;
        display_text_inside(canvas, x, y, label);
        display_glyph_inside(canvas, x + label_width, y, value);
        y += h;
    }
    if (show_houses) write("Houses: " + context.calculation.houses.houses_in_use);
}

// ---- Single wheels ----------------------------------------------------------------------

void display_geo_chart(ChartContext& context) {
    Canvas& canvas = context.canvas;
    DisplayState& display = canvas.display;
    geocentric_switches(context.calculation);
    const float R = prepare_wheel(context, display.world_view, true);
    const auto& da = display.drawing_area;
    const float cx = da[area::left] + R, cy = da[area::top] + R;
    const float r = 0.85f * R;
    // Taken after prepare_wheel, which calculates the houses that the rotation comes from. Zodiac
    // ring, points and aspect lines all use this one angle, or they would not line up.
    const double rotation = chart_rotation_angle(context.calculation.houses);
    draw_zodiac_ring(context, cx, cy, R, r, rotation);
    display_line_width(canvas, 1.0f);
    ChartPointTable& table = context.drawing.chart_points;
    table.clear();
    add_house_points(table, context.calculation.houses, rotation);
    add_geocentric_points(table, context.calculation.position_lists, context.calculation.houses,
                          rotation, true);
    set_effective_display_options(canvas, 2, -1);
    // Drawn before the planets and the centre, because it fills the disc inside 0.55 r.
    draw_house_cusps(context, cx, cy, r, 0.55f * r, rotation, 0.004f * r, false);
    plot_planets(canvas, table, context.drawing.plot, context.plot_settings(), cx, cy, r,
                 0.004f * r, rotation * kRadToDeg, 1);
    const int count = context.calculation.position_lists.display_count;
    switch (display.effective_chart_centre) {
        case 1:
            draw_aspect_lines_geo(context, rotation, cx, cy, 0.55f * r, 0.003f * r, false, count,
                                  count);
            break;
        case 2:
            draw_chart_centre_text(context, cx, cy, 0.55f * r, display.world_view, true);
            break;
        default:
            break;
    }
}

namespace {

// "helio1" and "lem1": an unrotated wheel without houses.
void draw_plain_wheel(ChartContext& context, float R, bool heliocentric) {
    Canvas& canvas = context.canvas;
    DisplayState& display = canvas.display;
    const auto& da = display.drawing_area;
    const float cx = da[area::left] + R, cy = da[area::top] + R;
    const float r = 0.85f * R;
    // Without houses there is no Ascendant to turn the wheel by, so 0 Aries keeps a fixed place.
    const double rotation = 0.0;
    draw_zodiac_ring(context, cx, cy, R, r, rotation);
    display_line_width(canvas, 1.0f);
    ChartPointTable& table = context.drawing.chart_points;
    table.clear();
    const PositionLists& lists = context.calculation.position_lists;
    if (heliocentric) {
        add_heliocentric_points(table, lists, rotation, context.option_set.helio_elem,
                                star_glyphs(context));
    } else {
        add_lemnicentric_points(table, lists, rotation);
    }
    plot_ring(context, cx, cy, r, R / 260.0f, rotation);
    const float centre = 0.65f * r;
    switch (display.effective_chart_centre) {
        case 1:
            if (heliocentric) {
                draw_aspect_lines_helio(context, rotation, cx, cy, centre, 0.003f * r, false,
                                        lists.helio_count, lists.helio_count);
                centre_circle(context, cx, cy, centre);
                // Here the lines to nodes and perihelia depend on the option; the triple
                // heliocentric wheel draws them whenever aspect lines are chosen.
                if (context.option_set.helio_elem > 0) {
                    draw_aspect_lines_helio_elements(context, rotation, cx, cy, centre, 0.003f * r);
                }
            } else {
                centre_circle(context, cx, cy, centre);
                draw_aspect_lines_lemni(context, rotation, cx, cy, centre, 0.003f * r, false,
                                        lists.lemni_count, lists.lemni_count);
            }
            break;
        case 2:
            centre_circle(context, cx, cy, centre);
            draw_chart_centre_text(context, cx, cy, centre,
                                   heliocentric ? "Heliocentric" : "Lemnicentric", false);
            break;
        default:
            break;
    }
}

}  // namespace

void display_helio_chart(ChartContext& context) {
    heliocentric_switches(context.calculation);
    // Passes false for the motion, unlike the wheels with geocentric or lemnicentric points.
    const float R = prepare_wheel(context, "Heliocentric", false);
    draw_plain_wheel(context, R, true);
}

void display_lemni_chart(ChartContext& context) {
    // The wheel that also switches on the Moon's distance; the two presets above leave it off.
    set_calculation_switches(context.calculation, true, true, true, true, true, true);
    const float R = prepare_wheel(context, "Lemnicentric", true);
    draw_plain_wheel(context, R, false);
}

void display_geo_helio_chart(ChartContext& context) {
    geocentric_switches(context.calculation);
    const float R = prepare_wheel(context, "Geocentric/Heliocentric", true);
    const auto& da = context.canvas.display.drawing_area;
    // Star mode 0 puts the zodiac ring on the outside. The wheel gets its corner and radius as
    // arguments, so it can be drawn at another place too.
    draw_geo_helio_wheel(context, da[area::left], da[area::top], R, 0);
}

void display_helio_triple_chart(ChartContext& context) {
    heliocentric_switches(context.calculation);
    const float R = prepare_wheel(context, "Heliocentric (Planets/Apsides/Nodes)", false);
    const auto& da = context.canvas.display.drawing_area;
    draw_helio_triple_wheel(context, da[area::left], da[area::top], R);
}

void display_geo_triple_chart(ChartContext& context) {
    geocentric_switches(context.calculation);
    const float R = prepare_wheel(context, "Geocentric/Lemnicentric/Heliocentric", true);
    const auto& da = context.canvas.display.drawing_area;
    draw_geo_triple_wheel(context, da[area::left], da[area::top], R);
}

// ---- Composite wheels --------------------------------------------------------------------

void draw_helio_triple_wheel(ChartContext& context, float left, float top, float R) {
    Canvas& canvas = context.canvas;
    // Calculates nothing itself: the lists must already hold the chart, and the rings are placed
    // from left, top and R alone.
    const float cx = left + R, cy = top + R;
    const float r3 = 0.52f * R;
    const float font = 0.0042f * r3;
    const PositionLists& lists = context.calculation.position_lists;
    const auto stars = star_glyphs(context);
    // The cap keeps the two halves of the table apart, since the opposite point of body i is
    // stored kHelioSize entries further on.
    const int count = lists.helio_count < kHelioSize ? lists.helio_count : kHelioSize;
    ChartPointTable& table = context.drawing.chart_points;

    draw_zodiac_ring(context, cx, cy, R, 0.88f * R, 0.0);
    ticks(context, cx, cy, r3, 0.0);
    // The planets' nodes, ascending and descending, on the outer ring.
    table.clear();
    // Starts at 2 because the first body is the Earth, whose own orbital plane is the ecliptic and
    // so has no node.
    for (int i = 2; i <= count; ++i) {
        const std::string& glyph = lists.helio_glyphs[i];
        // Chart stars share the heliocentric list but have no orbit, hence neither nodes nor
        // apsides.
        if (is_chart_star(glyph, stars)) continue;
        table.set(i, element_label(glyph, glyph_points_a[2]), lists.helio_nodes[i], 0.0);
        // The descending node lies half a turn from the ascending one: a node at 50 degrees puts
        // this entry at 230.
        table.set(i + kHelioSize, element_label(glyph, glyph_points_a[3]),
                  lists.helio_nodes[i] + kPi, 0.0);
    }
    plot_ring(context, cx, cy, 0.88f * R, font, 0.0);
    // Perihelia and aphelia on the middle ring.
    table.clear();
    ticks(context, cx, cy, 0.7f * R, 0.0);
    // The Earth is included here, as its orbit has a perihelion and an aphelion.
    for (int i = 1; i <= count; ++i) {
        const std::string& glyph = lists.helio_glyphs[i];
        if (is_chart_star(glyph, stars)) continue;
        table.set(i, element_label(glyph, glyph_points_a[0]), lists.helio_perihelia[i], 0.0);
        // The aphelion is the point opposite the perihelion, stored in the upper half of the table
        // like the descending nodes.
        table.set(i + kHelioSize, element_label(glyph, glyph_points_a[1]),
                  lists.helio_perihelia[i] + kPi, 0.0);
    }
    plot_ring(context, cx, cy, 0.7f * R, font, 0.0);
    // The planets on the inner ring, chart stars and fixed points included.
    table.clear();
    for (int i = 1; i <= count; ++i) {
        table.set(i, lists.helio_glyphs[i], lists.helio_longitudes[i], 0.0);
    }
    plot_ring(context, cx, cy, r3, font, 0.0);

    const float centre = 0.65f * r3;
    switch (canvas.display.effective_chart_centre) {
        case 1:
            centre_circle(context, cx, cy, centre);
            draw_aspect_lines_helio(context, 0.0, cx, cy, centre, 0.003f * r3, false,
                                    lists.helio_count, lists.helio_count);
            draw_aspect_lines_helio_elements(context, 0.0, cx, cy, centre, 0.003f * r3);
            break;
        case 2:
            centre_circle(context, cx, cy, centre);
            draw_chart_centre_text(context, cx, cy, centre, "Heliocentric", false);
            break;
        default:
            break;
    }
}

void draw_geo_helio_wheel(ChartContext& context, float left, float top, float R, int star_mode) {
    Canvas& canvas = context.canvas;
    const float cx = left + R, cy = top + R;
    const bool stars = star_mode == 1;
    // The star band needs more room than the zodiac ring, so both inner rings shrink: with R =
    // 300, r1 and r3 are 213 and 156 with stars, 255 and 186 without.
    const float r1 = (stars ? 0.71f : 0.85f) * R;
    const float r3 = (stars ? 0.52f : 0.62f) * R;
    const float font = 0.0047f * r3;
    const double rotation = chart_rotation_angle(context.calculation.houses);
    ChartPointTable& table = context.drawing.chart_points;

    if (stars) {
        // The band shows the heliocentric bodies and none of the Earth's great circles.
        WorldViewScope heliocentric(canvas.display, "Heliocentric");
        // Stands in the same block as the scope object, so the changed view ends with the band and
        // the rest of the wheel is drawn under the view set before.
        draw_star_background(context, cx, cy, R, r1, 0.97f * R, rotation);
    } else {
        draw_zodiac_ring(context, cx, cy, R, r1, rotation);
    }
    ticks(context, cx, cy, r3, rotation);
    table.clear();
    add_heliocentric_points(table, context.calculation.position_lists, rotation,
                            context.option_set.helio_elem, star_glyphs(context));
    // Has to come before the house cusps below, which read the effective degree option that
    // plotting a ring settles.
    plot_ring(context, cx, cy, r1, font, rotation);
    table.clear();
    add_house_points(table, context.calculation.houses, rotation);
    add_geocentric_points(table, context.calculation.position_lists, context.calculation.houses,
                          rotation, true);
    // Drawn between filling the table and plotting it, so that the glyphs of the inner ring come
    // on top of the lines.
    draw_house_cusps(context, cx, cy, r3, 0.55f * r3, rotation, font, false);
    plot_ring(context, cx, cy, r3, font, rotation);
    switch (canvas.display.effective_chart_centre) {
        case 1:
            draw_aspect_lines_geo_helio(context, rotation, cx, cy, 0.55f * r3, 0.003f * r3);
            break;
        case 2:
            draw_chart_centre_text(context, cx, cy, 0.55f * r3, "Geo/Helio", true);
            break;
        default:
            break;
    }
}

void draw_geo_triple_wheel(ChartContext& context, float left, float top, float R) {
    Canvas& canvas = context.canvas;
    const float cx = left + R, cy = top + R;
    const float r3 = 0.52f * R;
    const float font = 0.0042f * r3;
    // All three rings are turned by the Ascendant of the geocentric chart, so equal longitudes
    // stand on one line from the centre.
    const double rotation = chart_rotation_angle(context.calculation.houses);
    const PositionLists& lists = context.calculation.position_lists;
    ChartPointTable& table = context.drawing.chart_points;

    draw_zodiac_ring(context, cx, cy, R, 0.88f * R, rotation);
    ticks(context, cx, cy, r3, rotation);
    table.clear();
    // From the outside in, the rings are heliocentric, lemnicentric and geocentric; the table is
    // cleared between them because one ring may have fewer points than the one before.
    add_heliocentric_points(table, lists, rotation, context.option_set.helio_elem,
                            star_glyphs(context));
    plot_ring(context, cx, cy, 0.88f * R, font, rotation);
    table.clear();
    ticks(context, cx, cy, 0.7f * R, rotation);
    add_lemnicentric_points(table, lists, rotation);
    plot_ring(context, cx, cy, 0.7f * R, font, rotation);
    table.clear();
    add_house_points(table, context.calculation.houses, rotation);
    add_geocentric_points(table, lists, context.calculation.houses, rotation, true);
    draw_house_cusps(context, cx, cy, r3, 0.55f * r3, rotation, font, false);
    plot_ring(context, cx, cy, r3, font, rotation);
    switch (canvas.display.effective_chart_centre) {
        case 1:
            // Aspects are taken among the geocentric points alone, though the wheel shows three
            // sets of places.
            draw_aspect_lines_geo(context, rotation, cx, cy, 0.55f * r3, 0.003f * r3, false,
                                  lists.display_count, lists.display_count);
            break;
        case 2:
            draw_chart_centre_text(context, cx, cy, 0.55f * r3, "Helio/Lem/Geo", true);
            break;
        default:
            break;
    }
}

}  // namespace velmorak
