/*
 * Draws the bi-wheels: two charts in concentric rings inside one zodiac ring, or the outer chart
 * alone when the first chart slot is negative. A constant BiWheelKind holds what differs between
 * the five wheels, and Wheel does the drawing from it. Wheel::draw prints the header, fixes the
 * centre and radius, draws the rings, then the centre and, on paper, the side tables. Both charts
 * pass through the same calculation and point table, so each ring must be filled and plotted
 * before the next chart is calculated. The header functions at the end also supply the titles and
 * event lines.
 */
#include "display/bi_wheels.h"

#include "core/angle_text.h"
#include "core/date_text.h"
#include "core/houses.h"
#include "core/legacy_numeric.h"
#include "display/chart_page_context.h"
#include "display/wheels.h"
#include "display/zodiac_ring.h"

#include <algorithm>
#include <cmath>

namespace velmorak {

namespace {

enum class Ring { geo, helio, lemni };

// What sets the five bi-wheels apart.
struct BiWheelKind {
    // These two rings apply when there is an inner chart. Without one, outer_chart_alone() follows
    // outer_ring only in its last branch.
    Ring inner_ring;
    Ring outer_ring;
    const char* inner_label;  // nullptr: the world view
    const char* outer_label;
    // Also widens the wheel bounds to the whole drawing area and places the wheel at the right on
    // paper.
    bool geocentric_double;    // Progressed rule, inner cusps, Tychonic outer chart, three side tables
    bool helio_tables;         // the heliocentric side tables on paper
    bool moon_distance;
    // Multiplied by r_in to give the scale for planets and cusps. For the geocentric wheel with R
    // = 500, r_in is 310 and the scale 0.0047 * 310 = 1.457; without an inner chart it is 0.0038 *
    // 310 = 1.178.
    float k_with_inner;
    float k_without_inner;
    // Used only without an inner chart; with one, r_in is 0.62 of R for every kind. At 0.88 it
    // equals r_out, which leaves no separate inner band.
    float r_in_without_inner;  // fraction of R
    bool outer_cusps;          // the outer chart's cusps when double_chart_flags(1)
    bool rotation_without_inner;  // turned by the outer chart's Ascendant when flag 1
    // The pairs asked of aspect_figure for the centre, chosen by whether an inner chart is shown.
    AspectPairs aspects_with_inner;
    AspectPairs aspects_without_inner;
    bool circle_after_lines;
};

// The one kind with no labels of its own: both rings are named after the current world view, and
// the outer one becomes "Tychonic" if the request asks for that view.
constexpr BiWheelKind kGeoDouble{Ring::geo,   Ring::geo,    nullptr, nullptr, true,  false, false, 0.0047f,
                                 0.0038f,     0.62f,        true,    true,    AspectPairs::GeoTwoCharts,
                                 AspectPairs::Geo,          false};
constexpr BiWheelKind kGeoHelioDouble{Ring::helio, Ring::geo,     "Heliocentric", "Geocentric", false, false,
                                      false,       0.0042f,       0.0038f,        0.62f,        true,  true,
                                      AspectPairs::GeoHelioTwoCharts, AspectPairs::GeoHelio, true};
constexpr BiWheelKind kHelioDouble{Ring::helio, Ring::helio,  "Heliocentric", "Heliocentric", false, true,
                                   false,       0.0049f,      0.0047f,        0.88f,          false, false,
                                   AspectPairs::HelioTwoCharts, AspectPairs::Helio, false};
constexpr BiWheelKind kHelioGeoDouble{Ring::geo, Ring::helio,   "Geocentric", "Heliocentric", false, false,
                                      false,     0.0042f,       0.0038f,      0.62f,          false, false,
                                      AspectPairs::HelioGeoTwoCharts, AspectPairs::GeoHelio, true};
constexpr BiWheelKind kLemniDouble{Ring::lemni, Ring::lemni,   "Lemnicentric", "Lemnicentric", false, false,
                                   true,        0.005f,        0.005f,         0.88f,          false, false,
                                   AspectPairs::LemniTwoCharts, AspectPairs::Lemni, false};

// True for an empty text as well as for one of spaces only.
bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// One drawing of one bi-wheel. The sizes and the rotation are zero until draw() and then
// inner_chart() or outer_chart_alone() set them, so the helpers below must not be called earlier.
// The rotation is held in radians.
struct Wheel {
    BiWheelContext& b;
    const BiWheelKind& kind;
    ChartContext& c;
    DisplayState& display;
    float cx = 0.0f, cy = 0.0f, R = 0.0f;
    float r_in = 0.0f, r_out = 0.0f, k = 0.0f;
    double rotation = 0.0;

    Wheel(BiWheelContext& context, const BiWheelKind& wheel_kind)
        : b(context), kind(wheel_kind), c(context.chart), display(context.chart.canvas.display) {}

    bool has_inner() const { return c.chart_slots.first_chart_slot >= 0; }

    // The chart of a slot: a progressed slot of the geocentric bi-wheel from the
    // radix, any other slot by the ordinary calculation.
    void calculate(std::int16_t slot, bool with_motion) {
        // A progressed slot falls back to the ordinary calculation when the progressed routine is
        // unset. with_motion matters only to the ordinary calculation.
        if (kind.geocentric_double && progressed_slot(c.chart_slots, slot) && b.calculate_progressed_event) {
            b.calculate_progressed_event(c.chart_slots.predictive_slot, slot);
        } else if (c.calculate_chart) {
            c.calculate_chart(slot, with_motion ? -1 : 0);
        }
    }
    void calculate_outer() {
        // The view must be switched before the calculation starts; the scope object lives for that
        // one call, so the inner chart is not calculated under it.
        if (kind.geocentric_double && b.request.tychonic_view) {
            WorldViewScope tychonic(display, "Tychonic");
            calculate(c.chart_slots.second_chart_slot, true);
        } else {
            calculate(c.chart_slots.second_chart_slot, true);
        }
    }

    // Adds the points of whichever chart was calculated last, turned by the current rotation. It
    // does not clear the table, so callers do that first, and house points added by cusps() stay
    // in it beside the planets.
    void fill(Ring ring) {
        ChartPointTable& table = c.drawing.chart_points;
        const PositionLists& lists = c.calculation.position_lists;
        switch (ring) {
            case Ring::geo:
                add_geocentric_points(table, lists, c.calculation.houses, rotation, true);
                break;
            case Ring::helio:
                add_heliocentric_points(table, lists, rotation, c.option_set.helio_elem,
                                        c.canvas.sources.chart_star_glyphs());
                break;
            case Ring::lemni:
                add_lemnicentric_points(table, lists, rotation);
                break;
        }
    }
    // The scale comes from r_in even when the radius is r_out, so both rings are plotted with the
    // same scale. plot_planets takes the rotation in degrees, hence the conversion.
    void plot(float radius) {
        set_effective_display_options(c.canvas, 2, -1);
        plot_planets(c.canvas, c.drawing.chart_points, c.drawing.plot, c.plot_settings(), cx, cy, radius, k * r_in,
                     rotation * kRadToDeg, 1);
    }
    // Takes the houses of the chart calculated last, so it has to run before another chart is
    // calculated. Its points go into the table ahead of the planets that fill() adds.
    void cusps(float outer, float inner, bool keep_centre) {
        add_house_points(c.drawing.chart_points, c.calculation.houses, rotation);
        display_line_width(c.canvas, 1.0f);
        draw_house_cusps(c, cx, cy, outer, inner, rotation, k * r_in, keep_centre);
    }

    void draw();
    void inner_chart();
    void outer_chart_alone();
    void centre();
    void side_tables(float wheel_top, float wheel_bottom);
};

// The order matters: the labels are stored before the header prints them, the header needs the
// wheel's right edge, and the centre height is known only once the header has moved y down.
void Wheel::draw() {
    // The ring labels the header prints after "Inner " and "Outer ".
    auto& views = c.drawing.double_chart_views;
    views[0] = kind.inner_label != nullptr ? kind.inner_label : display.world_view;
    views[1] = kind.outer_label != nullptr ? kind.outer_label : display.world_view;
    if (kind.geocentric_double && b.request.tychonic_view) views[1] = "Tychonic";

    if (kind.geocentric_double || kind.helio_tables) measure_text_line_height(c.canvas);
    const bool paper = display.print_to_printer;
    // A Tychonic outer chart gets no side tables, so its wheel keeps the full size, though on
    // paper it still stands at the right.
    const bool tables_beside = paper && (kind.helio_tables || (kind.geocentric_double && !b.request.tychonic_view));
    const float f = tables_beside ? 0.75f : 1.0f;

    auto& da = display.drawing_area;
    float y = da[area::top];
    const float w = da[area::right] - da[area::left];
    const float h = da[area::bottom] - y;
    // Half the shorter side, cut to three quarters to leave room for the tables. An area 800 wide
    // and 1000 high gives R = 300 with tables and 400 without.
    R = (h <= w ? h : w) / 2.0f * f;
    da[area::radius] = R;
    const bool at_right = paper && (kind.geocentric_double || kind.helio_tables);
    cx = at_right ? da[area::right] - R : da[area::left] + R;

    display_double_header(b, y, cx + R);

    WheelBounds& bounds = c.drawing.wheel_bounds;
    if (kind.geocentric_double) {
        bounds = {da[area::left], da[area::right], y, y + 2.0f * R};
    } else if (kind.helio_tables) {
        bounds = {da[area::left] + R, da[area::right], y, y + 2.0f * R};
    } else {
        bounds = {cx - R, cx + R, y, y + 2.0f * R};
    }
    cy = y + R;

    // Set before either chart is calculated; of the five kinds, only the lemnicentric one passes
    // true.
    set_chart_switches(c.calculation, kind.moon_distance);
    set_effective_display_options(c.canvas, 2, -1);

    if (has_inner()) {
        inner_chart();
    } else {
        outer_chart_alone();
    }
    centre();
    // The tables need the wheel's bounds and both charts, so they come last and are left out when
    // there is no inner chart, even though the wheel was already made smaller.
    if (has_inner() && tables_beside) side_tables(bounds.top, bounds.bottom);
}

// The inner ring is finished before calculate_outer() replaces the positions. The rotation is
// taken from the inner chart and kept, so that both rings are measured against the same zodiac.
void Wheel::inner_chart() {
    calculate(c.chart_slots.first_chart_slot, kind.geocentric_double);
    // With R = 500 the zodiac ring lies between 500 and 440, the outer chart's band between 440
    // and 310, and the inner chart's band inside 310.
    r_in = 0.62f * R;
    r_out = 0.88f * R;
    k = kind.k_with_inner;
    c.drawing.chart_points.clear();
    rotation = kind.geocentric_double ? chart_rotation_angle(c.calculation.houses) : 0.0;
    draw_zodiac_ring(c, cx, cy, R, r_out, rotation);
    // The inner cusps stop at 0.55 of r_in, the same radius centre() uses for its circle. With R =
    // 500 that is 170.5.
    if (kind.geocentric_double) cusps(r_in, 0.55f * r_in, false);
    ticks(c, cx, cy, r_in, rotation);
    fill(kind.inner_ring);
    plot(r_in);

    display_line_width(c.canvas, 1.0f);
    // Without this the inner chart's points would be plotted a second time on the outer ring.
    c.drawing.chart_points.clear();
    calculate_outer();
    if (kind.outer_cusps && b.request.double_chart_flags[1]) {
        if (kind.geocentric_double) {
            // The outer cusps are drawn even when the centre shows nothing.
            int& centre_mode = display.effective_chart_centre;
            const int saved = centre_mode;
            if (centre_mode == 0) centre_mode = 1;
            cusps(r_out, r_in, true);
            // Put back at once, so the raised mode serves the cusps only and does not by itself
            // switch on the circle and aspect lines.
            centre_mode = saved;
        } else {
            cusps(r_out, r_in, true);
        }
    }
    fill(kind.outer_ring);
    plot(r_out);
}

void Wheel::outer_chart_alone() {
    // For the heliocentric and lemnicentric kinds r_in becomes 0.88 of R, equal to r_out. The
    // centre circle, 0.55 of r_in, then grows from 0.341 to 0.484 of R.
    r_in = kind.r_in_without_inner * R;
    r_out = 0.88f * R;
    k = kind.k_without_inner;
    // The one chart is calculated first, so that the wheel can turn by its own
    // Ascendant when its cusps are shown.
    calculate_outer();
    // With the cusps hidden, or for a kind that never turns, the zodiac stays at its zero
    // position.
    rotation = kind.rotation_without_inner && b.request.double_chart_flags[1]
                   ? chart_rotation_angle(c.calculation.houses)
                   : 0.0;
    draw_zodiac_ring(c, cx, cy, R, r_out, rotation);
    ChartPointTable& table = c.drawing.chart_points;
    // The geocentric wheel keeps its one chart in the outer band: cusps run from r_out to r_in and
    // the planets sit at r_out.
    if (kind.geocentric_double) {
        ticks(c, cx, cy, r_in, rotation);
        display_line_width(c.canvas, 1.0f);
        table.clear();
        if (b.request.double_chart_flags[1]) {
            int& centre_mode = display.effective_chart_centre;
            const int saved = centre_mode;
            if (centre_mode == 0) centre_mode = 1;
            cusps(r_out, r_in, false);
            centre_mode = saved;
        }
        fill(Ring::geo);
        plot(r_out);
    } else if (kind.outer_cusps) {
        // The geo/helio bi-wheel shows the one chart twice: geocentric inside,
        // heliocentric outside.
        ticks(c, cx, cy, r_in, rotation);
        display_line_width(c.canvas, 1.0f);
        table.clear();
        if (b.request.double_chart_flags[1]) cusps(r_in, 0.55f * r_in, true);
        fill(Ring::geo);
        plot(r_in);
        // Both rings come from the same calculation, so only the points are cleared and nothing is
        // calculated again. The order of the rings is fixed here and is the reverse of the kind's
        // inner_ring and outer_ring.
        table.clear();
        fill(Ring::helio);
        plot(r_out);
    } else {
        // The remaining kinds show one ring of planets, without ticks or cusps.
        display_line_width(c.canvas, 1.0f);
        table.clear();
        fill(kind.outer_ring);
        plot(r_out);
    }
}

// Mode 0 or below leaves the centre empty, mode 1 draws the circle and the aspect lines, and any
// higher mode the circle alone. It relies on r_in and the rotation left by the ring drawing.
void Wheel::centre() {
    const int mode = display.effective_chart_centre;
    if (mode <= 0) return;
    const float radius = 0.55f * r_in;
    // The kinds that mix geocentric and heliocentric rings draw the circle over the ends of the
    // lines, the others beneath them.
    const bool circle_first = !kind.circle_after_lines;
    if (circle_first) centre_circle(c, cx, cy, radius);
    if (mode == 1 && c.aspect_figure) {
        AspectFigure figure;
        const AspectPairs pairs = has_inner() ? kind.aspects_with_inner : kind.aspects_without_inner;
        c.aspect_figure(pairs, figure);
        // Geo/helio pairs join two lists of bodies even when a single chart is shown, so they
        // count as two charts here.
        const bool two_charts = has_inner() || pairs == AspectPairs::GeoHelio;
        const int count_1 = figure.first_count, count_2 = figure.second_count;
        draw_aspect_lines(c, figure, rotation, cx, cy, radius, 0.003f * r_in, two_charts, count_1, count_2,
                          pairs == AspectPairs::Geo || pairs == AspectPairs::GeoTwoCharts);
    }
    if (!circle_first) centre_circle(c, cx, cy, radius);
}

void Wheel::side_tables(float wheel_top, float wheel_bottom) {
    if (!b.draw_side_table) return;
    const auto& da = display.drawing_area;
    const float x = da[area::page_left];
    const float page_bottom = da[area::page_bottom];
    // The bounds are set one diameter apart, so H is 2R and the table heights below scale with the
    // wheel.
    const float H = wheel_bottom - wheel_top;
    // Where the ring's outer circle begins beside the rows from top to bottom, less a
    // small gap; the page's right edge where the rows pass above or below the wheel.
    const auto ring_left = [&](float top, float bottom) {
        // dy is the distance from the wheel's centre to the nearest of the rows, zero if they span
        // the centre. With R = 300, cx = 500, cy = 400 and rows from 600 to 700, dy is 200, the
        // half chord about 223.6, and the limit 500 - 223.6 - 3 = 273.4.
        const float dy = cy >= top && cy <= bottom ? 0.0f : std::min(std::fabs(top - cy), std::fabs(bottom - cy));
        if (dy >= R) return da[area::page_right];
        return cx - std::sqrt(R * R - dy * dy) - 0.01f * R;
    };
    if (kind.geocentric_double) {
        const float tlh = display.text_line_height;
        const int geo_count = c.calculation.position_lists.geo_count;
        const float t1 = wheel_top - tlh;
        // The table takes 0.4 of the wheel's height for 11 bodies and 0.015 more for each further
        // one: 13 bodies give 0.43.
        const float b1 = t1 + H * (0.4f + 0.015f * static_cast<float>(geo_count - 11));
        b.draw_side_table(BiWheelTable::double_positions, x, t1, b1, 0.75f, ring_left(t1, b1));
        const float t2 = b1 + 0.5f * tlh;
        // Cut off at the wheel's bottom, because the aspect grid starts there.
        const float b2 = std::min(t2 + 0.4f * H, wheel_bottom);
        b.draw_side_table(BiWheelTable::houses, x, t2, b2, 0.75f, ring_left(t2, b2));
        b.draw_side_table(BiWheelTable::geo_cross_aspects, x, wheel_bottom, page_bottom, 0.75f,
                          ring_left(wheel_bottom, page_bottom));
    } else {
        const float b1 = wheel_top + 0.4f * H;
        b.draw_side_table(BiWheelTable::helio_double_positions, x, wheel_top, b1, 0.75f, ring_left(wheel_top, b1));
        const float half_width = (da[area::right] - da[area::left]) / 2.0f;
        // The grid gets at most half the drawing area's width in height and is held to the page
        // bottom. With a half width of 400, a wheel ending at 600 and a page ending at 1100, it
        // starts at 700 rather than 600.
        const float y0 = page_bottom - wheel_bottom > half_width ? page_bottom - half_width : wheel_bottom;
        b.draw_side_table(BiWheelTable::helio_cross_aspects, x, y0, page_bottom, 0.75f, ring_left(y0, page_bottom));
    }
}

// ---- Header ------------------------------------------------------------------------------

bool geocentric_label(const std::string& label) {
    // Decides whether the paper header names the house system; one ring with such a label is
    // enough.
    return label == "Geocentric" || label == "Tychonic" || label == "Geo/Helio";
}

void screen_header(BiWheelContext& b, float& y, float square_right) {
    ChartContext& c = b.chart;
    Canvas& canvas = c.canvas;
    const auto& da = canvas.display.drawing_area;
    const ChartSlots& slots = c.chart_slots;
    const float y0 = y;
    float size = (da[area::right] - da[area::left]) / 1400.0f;
    display_font_size(canvas, size);
    const DateClockTextOptions options = c.sources.date_clock_options();
    const auto& views = c.drawing.double_chart_views;

    // Six lines of one event; returns the y of its second line.
    auto block = [&](int slot, const std::string& label, bool right_aligned) {
        auto f = [&](int column) { return slots.at(column, slot); };
        std::string date = format_date_text(f(15), f(16), f(17), options);
        if (f(18) == "J") date += " J";
        const std::string lines[6] = {double_header_name_line(slots, slot),
                                      label,
                                      text_before_colon(f(1)),
                                      date,
                                      format_clock_time(f(19), f(20), f(21), options),
                                      double_header_zone_line(slots, slot)};
        y = y0;
        float second = y0;
        for (int i = 0; i < 6; ++i) {
            float w = 0.0f, h = 0.0f;
            display_text_w_h(canvas, lines[i], 0.8f, w, h);
            display_text_outside(canvas, right_aligned ? square_right - w : da[area::left], y, lines[i]);
            // Noted before y moves on, as this is the height the caller gets back.
            if (i == 1) second = y;
            y += h;
        }
        return second;
    };
    if (slots.second_chart_slot >= 0) y = block(slots.second_chart_slot, "Outer " + views[1], false);
    if (slots.first_chart_slot < 0) return;
    y = block(slots.first_chart_slot, "Inner " + views[0], true);
}

void paper_header(BiWheelContext& b, float& y) {
    ChartContext& c = b.chart;
    Canvas& canvas = c.canvas;
    DisplayState& display = canvas.display;
    ChartSlots& slots = c.chart_slots;
    const auto& da = display.drawing_area;
    const auto& views = c.drawing.double_chart_views;
    const std::string& kind = b.request.double_chart_kind;
    // Tested before anything is printed; an empty kind is refused too.
    if (kind != "B" && kind != "C" && kind != "T" && kind != "P") {
        fatal_error(canvas.messages, "DOUBLE HEADER", fatal_code_text("QZ61"));
    }
    const float sl = da[area::page_left], sr = da[area::page_right];
    const float cm = (sl + sr) / 2.0f;
    // The middles of the left and right halves: a page from 0 to 800 gives 200 and 600.
    const float q1 = (sl + cm) / 2.0f, q3 = (cm + sr) / 2.0f;
    float w = 0.0f, h = 0.0f;
    // Leaves the text's height in h, and the "y += h" lines after a call depend on it. It does not
    // move y itself, so two calls in a row print on one line.
    auto centred = [&](const std::string& text, float centre) {
        display_text_w_h(canvas, text, 1.0f, w, h);
        display_text_outside(canvas, centre - w / 2.0f, y, text);
    };

    display.chart_scale = (sr - sl) / 900.0f;
    display_font_size(canvas, display.chart_scale);
    centred(double_chart_title(kind, b.predictive), cm);
    display.chart_scale = (sr - sl) / 1300.0f;
    display_font_size(canvas, display.chart_scale);
    // The font is already the smaller one, but h still holds the title's height.
    y += h;

    const PredictiveOptions& p = b.predictive;
    const std::string moment =
        "Lifetime Date: " + p.transit_place_text + ", Time Zone: " + p.predictive_zone_text;
    if (kind == "B") {
        centred(moment, cm);
        y += h;
        if (p.prenatal_time_direction > 0) {
            static const char* const kDirections[4] = {"", "Epoch to Birth", "From Birth forwards", "Birth to Epoch"};
            static const char* const kRatios[6] = {"",
                                                   "Sidereal lunar month = 7 years",
                                                   "10 sidereal lunar months = 71.6 years",
                                                   "Synodic lunar month=7 years",
                                                   "9 synodic months=71.6 years",
                                                   "9 solar months=71.6 years"};
            const int d = p.prenatal_time_direction;
            // A direction above 3 prints as empty text, and so does a time ratio outside 1 to 5,
            // rather than reading beyond the tables.
            const std::string direction = d >= 1 && d <= 3 ? kDirections[d] : "";
            std::string ratio;
            for (int r = 1; r <= 5; ++r) {
                if (p.time_ratio == r) ratio = kRatios[r];
            }
            centred("Prenatal time direction: " + direction + " - Time ratio: " + ratio, cm);
            y += h;
            centred(std::string("Time projection: ") +
                        (p.time_projection == 1 ? " mean (linear)" : " true (using actual position of SUN or MOON)"),
                    cm);
            y += h;
        }
    } else if (kind == "P") {
        centred(moment + " - Time Direction: " + (p.predictive_direction == 1 ? "Forward" : "Backward"), cm);
        y += h;
    }

    if (slots.second_chart_slot >= 0) centred("Outer - " + views[1], q1);
    if (slots.first_chart_slot >= 0) centred("Inner - " + views[0], q3);
    y += h;
    const float y2 = y;
    float below = y2;
    // Each event starts again at y2, so the two stand side by side, outer at the left and inner at
    // the right. The calculation made here overwrites the shared positions, which is why Wheel
    // calculates its charts again after the header.
    auto event_header = [&](std::int16_t slot, float left, float right) {
        y = y2;
        slots.display_slot = slot;
        if (progressed_slot(slots, slot) && b.calculate_progressed_event) {
            b.calculate_progressed_event(slots.predictive_slot, slot);
        } else if (c.calculate_chart) {
            c.calculate_chart(slot, 0);
        }
        display_chart_header(c, y, 3, display.world_view, left, right, false);
        below = y;
    };
    if (slots.second_chart_slot >= 0) event_header(slots.second_chart_slot, sl, cm);
    if (slots.first_chart_slot >= 0) event_header(slots.first_chart_slot, cm, sr);
    y = below;

    std::string houses;
    // The house system is read from the chart calculated last, so this has to follow the event
    // headers.
    if (geocentric_label(views[0]) || geocentric_label(views[1])) {
        houses = "House System: " + c.calculation.houses.houses_in_use + ", ";
    }
    centred(houses + "Zodiac: " + c.option_set.current_zodiac, cm);
    y += h;
    centred(" Aspect set: " + c.aspect_set_name, cm);
    y += h;
}

}  // namespace

bool progressed_slot(const ChartSlots& slots, int slot) {
    // Only the first ten characters of column 1 count, and case matters: "Progressed 2" matches,
    // "progressed" does not.
    return slots.at(1, slot).compare(0, 10, "Progressed") == 0;
}

// Column 4 is printed in any case, the others only when not blank. Columns 3, 4, 5 and 2 holding
// "7", "Fair", "Rome" and "2" give "(7) Fair, Rome (Version 2)".
std::string double_header_name_line(const ChartSlots& slots, int slot) {
    auto f = [&](int column) { return slots.at(column, slot); };
    std::string line;
    if (!blank(f(3))) line += "(" + f(3) + ") ";
    line += f(4);
    if (!blank(f(5))) line += ", " + f(5);
    if (!blank(f(2))) line += " (Version " + f(2) + ")";
    return line;
}

// Column 24 picks the form: "L" prints a fixed word, "Z" the text of column 23, and anything else
// joins columns 25 to 27 without spaces and adds column 28 after " DST:".
std::string double_header_zone_line(const ChartSlots& slots, int slot) {
    auto f = [&](int column) { return slots.at(column, slot); };
    if (f(24) == "L") return "Local";
    if (f(24) == "Z") return f(23);
    return f(25) + f(26) + f(27) + " DST:" + f(28);
}

// Kinds B, C and T are settled first; any other kind is named by the progression method, and an
// unknown method gives an empty title. The match is exact, including case.
std::string double_chart_title(const std::string& kind, const PredictiveOptions& predictive) {
    const bool own = predictive.prenatal_or_own_chart;
    if (kind == "B") return std::string(own ? "Prenatal " : "Lifetime ") + "Astrological Biography Chart";
    if (kind == "C") return "Comparison Chart";
    if (kind == "T") return "Transit Chart";
    const std::string& method = predictive.progression_method;
    if (method == "Secondary") return own ? "Secondary Progressed Chart" : "Transits of Secondary Progressed Chart";
    if (method == "Primary") return own ? "Primary Progressed Chart" : "Transits of Primary Progressed Chart";
    if (method == "Solar Arc") return own ? "Solar Arc Directions Chart" : "Transits of Solar Arc Directions Chart";
    if (method == "OD") return own ? "OD directions Chart" : "Transits of OD Directions";
    return "";
}

// y comes in as the top of the area and goes out as the top of the wheel. The paper header spans
// the page and has no use for square_right.
void display_double_header(BiWheelContext& context, float& y, float square_right) {
    if (context.chart.canvas.display.print_to_printer) {
        paper_header(context, y);
    } else {
        screen_header(context, y, square_right);
    }
}

// Each call builds a new Wheel, so sizes and rotation never carry over from one drawing to the
// next; the ring labels and wheel bounds stay in the shared context.
void display_geo_double(BiWheelContext& context) { Wheel(context, kGeoDouble).draw(); }
void display_geo_helio_double(BiWheelContext& context) { Wheel(context, kGeoHelioDouble).draw(); }
void display_helio_double(BiWheelContext& context) { Wheel(context, kHelioDouble).draw(); }
void display_helio_geo_double(BiWheelContext& context) { Wheel(context, kHelioGeoDouble).draw(); }
void display_lemni_double(BiWheelContext& context) { Wheel(context, kLemniDouble).draw(); }

}  // namespace velmorak
