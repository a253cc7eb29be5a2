/*
 * Draws three wheels for the displayed event, with the place of the preceding solar eclipse, and
 * of a lunar eclipse close to it, among the plotted points. A drawing forces its own zodiac,
 * houses and bodies on the shared option set, finds the eclipses, calculates the chart, prints the
 * header and draws from the outside in. The order matters because eclipse searches and chart
 * calculations write to the same calculation state: eclipse longitudes are copied out first and
 * appended once the chart's lists are filled. A scope object reloads the user's options on the way
 * out.
 */
#include "display/vav_charts.h"

#include "common/event_time.h"
#include "core/angle_text.h"
#include "core/angles.h"
#include "core/chart_points.h"
#include "core/constant_tables.h"
#include "core/houses.h"
#include "core/legacy_numeric.h"
#include "data/option_views.h"
#include "display/wheels.h"
#include "display/zodiac_ring.h"

#include <cmath>

namespace velmorak {

namespace {

// Codes that glyph_text turns into the glyph strings of the position lists; an appended point is
// known by its glyph, not by its index.
constexpr std::uint8_t kSolarPoint = 119;
constexpr std::uint8_t kLunarPoint = 120;
constexpr std::uint8_t kDraconicAries = 121;
constexpr std::uint8_t kDraconicLibra = 122;
constexpr std::uint8_t kIdentityAscendant = 117;
constexpr std::uint8_t kIdentityMidheaven = 118;
// Used to look the node up in the geocentric list, while the codes above label points that are
// added to it.
constexpr std::uint8_t kMoonNode = 176;
// Lunar eclipses further than this from the solar eclipse are not its pair.
constexpr double kEclipsePairDays = 20.0;

// The options every VAV chart is calculated with: the Moon's osculating node and no
// perigee, ordinary houses, Chiron, no asteroids, no chart stars.
void force_options(ChartContext& c, const std::string& zodiac, std::int16_t part_of_fortune,
                   std::int16_t extra_point) {
    // The changes stay in the shared option set until load_chart_options runs, so a ForcedOptions
    // object has to exist before this is called. Callers go on to set_up_zodiac before they
    // calculate anything.
    CurrentOptionSet& o = c.option_set;
    o.current_zodiac = zodiac;
    o.moon_node = 1;
    o.moon_peri = 0;
    o.house_type = -1;
    o.chiron = 1;
    o.asteroids = 0;
    o.show_part_of_fortune = part_of_fortune;
    o.stars_in_charts = 0;
    o.extra_point = extra_point;
}

void force_houses(ChartContext& c, const std::string& system) {
    // The polar system is forced along with the ordinary one, so that the user's own choice of
    // polar houses does not come into the chart.
    c.option_set.house_system = system;
    c.option_set.polar_house_system = system;
}

void set_up_zodiac(ChartContext& c) {
    if (c.apply_display_options) c.apply_display_options();
}

// The user's options and zodiac come back however the chart ends.
class ForcedOptions {
public:
    // Only the reference is kept and no option is saved: the options come back by being loaded
    // again through the context, which must therefore outlive this object.
    explicit ForcedOptions(VavContext& context) : context_(context) {}
    // Does the work on an early return or an exception, when finish has not been reached. An
    // exception leaving a destructor ends the program, so an error of the reload stops here.
    ~ForcedOptions() {
        try {
            finish();
        } catch (...) {
            // The chart is already ending with its own error.
        }
    }
    ForcedOptions(const ForcedOptions&) = delete;
    ForcedOptions& operator=(const ForcedOptions&) = delete;
    // Called at the end of a drawing so that an error of the reload reaches the caller. The flag
    // goes up before the callbacks run, so a reload that throws is not tried again by the
    // destructor. The zodiac is set up after the options are loaded, since it has to follow the
    // user's choice and not the forced one.
    void finish() {
        if (finished_) return;
        finished_ = true;
        if (context_.load_chart_options) context_.load_chart_options();
        set_up_zodiac(context_.chart);
    }

private:
    VavContext& context_;
    bool finished_ = false;
};

// The eclipse a search finds from a Universal Time Julian day.
EclipseResult eclipse_from(void (*search)(CalculationState&, EclipseResult&), CalculationState& state, double jd) {
    // One object carries the starting day in and the eclipse out: the search replaces jd with the
    // day it found.
    EclipseResult result;
    result.jd = jd;
    search(state, result);
    return result;
}

double event_jd(const ChartContext& c) {
    return event_julian_day(event_time_fields(c.chart_slots.columns(c.chart_slots.display_slot)));
}

// Recalculates the positions for the given day, so the lists afterwards belong to that day and not
// to the event. The longitude is in the zodiac set up at the time, which is why the spirit chart
// asks again after each change of zodiac.
double sun_longitude_at(VavContext& v, double jd) {
    if (v.calculate_positions) v.calculate_positions(jd);
    return v.chart.calculation.position_lists.geo_longitudes[geo_entry::sun];
}

// The sidereal time (hours) at which the Midheaven stands at longitude v.
double sidereal_time_of_midheaven(const CalculationState& calculation, double v) {
    // Right ascension of a point on the ecliptic; the two-argument form keeps the quadrant. At 15
    // degrees to the hour, v = 90 degrees gives 6 hours, and v = 270 degrees gives 18, as the
    // floor modulo also brings -6 to 18. The obliquity must already be there from an earlier
    // calculation.
    const double alpha = arc_tangent_2(std::sin(v) * calculation.cos_obliquity, std::cos(v));
    return modulo_floor(alpha * kRadToDeg / 15.0, 24.0);
}

// The event's latitude in degrees, south negative.
double slot_latitude(const ChartContext& c) {
    const ChartSlots& slots = c.chart_slots;
    const int slot = slots.display_slot;
    // Columns 7, 9 and 10 are degrees, minutes and seconds, column 8 the hemisphere. The sign goes
    // on the finished sum, so that 33 S 30 becomes -33.5 and not -32.5.
    double latitude = val(slots.at(7, slot)) + val(slots.at(9, slot)) / 60.0 + val(slots.at(10, slot)) / 3600.0;
    if (slots.at(8, slot) == "S") latitude = -latitude;
    return latitude;
}

// The identity houses: the Porphyry houses of the sidereal time that puts the
// Midheaven at the solar eclipse point moved by the Moon's elongation.
void cast_identity_houses(ChartContext& c, double solar_point) {
    // Needs the event's chart in the calculation state: the Ascendant, Sun and Moon are read from
    // there before the new houses replace the event's. A second call would start from the identity
    // Ascendant instead.
    CalculationState& calculation = c.calculation;
    const PositionLists& lists = calculation.position_lists;
    const double v = identity_midheaven(calculation.houses.ascendant, lists.geo_longitudes[geo_entry::sun],
                                        lists.geo_longitudes[geo_entry::moon], solar_point);
    const double theta = sidereal_time_of_midheaven(calculation, v);
    calculate_houses(calculation, theta, slot_latitude(c), house_options(c.option_set),
                     c.chart_slots.at(45, c.chart_slots.display_slot));
}

struct Geometry {
    float R, cx, cy;
};

Geometry wheel_geometry(ChartContext& c) {
    // The circle is the largest that fits, set against the left and top edges. An area 800 wide
    // and 600 high with its corner at (0, 0) gives R = 300 and the centre (300, 300). Measure it
    // after printed_header, which lowers the top edge on paper.
    auto& da = c.canvas.display.drawing_area;
    const float w = da[area::right] - da[area::left];
    const float h = da[area::bottom] - da[area::top];
    const float R = (h <= w ? h : w) / 2.0f;
    da[area::radius] = R;
    return {R, da[area::left] + R, da[area::top] + R};
}

void printed_header(ChartContext& c, const char* kind) {
    DisplayState& display = c.canvas.display;
    if (!display.print_to_printer) return;
    auto& da = display.drawing_area;
    // Text is sized in proportion to the page: a width of 1100 units gives scale 1, one of 2200
    // gives 2.
    display.chart_scale = (da[area::page_right] - da[area::page_left]) / 1100.0f;
    // The top edge itself is passed as y, so the header moves it down past its own text and the
    // wheel starts below.
    display_three_chart_header(c, da[area::top], 3, kind, da[area::page_left], da[area::page_right], true);
}

void add_eclipse_points(ChartContext& c, const VavEclipses& eclipses) {
    // To be called after calculate_chart, which fills the lists these points are appended to.
    append_vav_point(c, eclipses.solar_point, kSolarPoint, true);
    if (eclipses.has_lunar) append_vav_point(c, eclipses.lunar_point, kLunarPoint, true);
}

// The event and identity charts: a geocentric wheel with the eclipse points.
void vav_geocentric_chart(VavContext& v, bool identity) {
    ChartContext& c = v.chart;
    Canvas& canvas = c.canvas;
    // Stands before the first forced option, so the user's settings return even if a step below
    // throws.
    ForcedOptions forced(v);
    force_options(c, "Tropical", identity ? 0 : 1, identity ? 0 : 1);
    if (identity) force_houses(c, "Porphyry");
    set_up_zodiac(c);
    // The eclipses come before the chart because the search leaves the lists at the day of an
    // eclipse and most switches off. The switches are therefore set anew and the event calculated
    // straight after.
    const VavEclipses eclipses = vav_eclipse_points(v, event_jd(c));

    set_calculation_switches(c.calculation, true, true, true, true, false, true);
    // The chart is calculated before the header, which shows its sidereal time.
    if (c.calculate_chart) c.calculate_chart(c.chart_slots.display_slot, -1);
    printed_header(c, identity ? "identity" : "event");
    add_eclipse_points(c, eclipses);
    // Done before the rotation is taken, so that the identity wheel is turned by the identity
    // houses and not by the event's.
    if (identity) cast_identity_houses(c, eclipses.solar_point);

    const Geometry g = wheel_geometry(c);
    if (!identity) {
        const auto& da = canvas.display.drawing_area;
        c.drawing.wheel_bounds = {da[area::left], da[area::left] + 2.0f * g.R, da[area::top],
                                  da[area::top] + 2.0f * g.R};
    }
    const float r = 0.85f * g.R;
    const double rotation = chart_rotation_angle(c.calculation.houses);
    draw_zodiac_ring(c, g.cx, g.cy, g.R, r, rotation);
    display_line_width(canvas, 1.0f);
    ChartPointTable& table = c.drawing.chart_points;
    table.clear();
    add_house_points(table, c.calculation.houses, rotation);
    add_geocentric_points(table, c.calculation.position_lists, c.calculation.houses, rotation, true);
    // The cusps read effective_plan_degs and the switch further down effective_chart_centre, so
    // the effective options are settled first.
    set_effective_display_options(canvas, 2, -1);
    // With keep_centre false this fills the disc inside 0.55 r, so it has to come before the
    // aspect lines or the text drawn there.
    draw_house_cusps(c, g.cx, g.cy, r, 0.55f * r, rotation, 0.0038f * r, false);
    plot_planets(canvas, table, c.drawing.plot, c.plot_settings(), g.cx, g.cy, r, 0.0038f * r,
                 rotation * kRadToDeg, 1);
    const int count = c.calculation.position_lists.display_count;
    switch (canvas.display.effective_chart_centre) {
        case 1:
            draw_aspect_lines_geo(c, rotation, g.cx, g.cy, 0.55f * r, 0.003f * r, false, count, count);
            break;
        case 2:
            draw_chart_centre_text(c, g.cx, g.cy, 0.55f * r,
                                   identity ? std::string("VAV Identity Chart (Geo)") : canvas.display.world_view,
                                   true);
            break;
        default:
            break;
    }
    forced.finish();
}

}  // namespace

const EclipseResult* chosen_lunar_eclipse(double solar_jd, double event_jd, const EclipseResult& next,
                                          const EclipseResult& previous) {
    // The previous eclipse needs no test against the event, as it precedes a solar eclipse that
    // itself precedes the event. With the solar eclipse on day 1000 and lunar ones on days 985 and
    // 1015, an event on day 1030 lets both qualify and the magnitude decides; an event on day 1010
    // leaves only day 985.
    const bool next_qualifies = next.jd < event_jd && next.jd - solar_jd < kEclipsePairDays;
    const bool previous_qualifies = solar_jd - previous.jd < kEclipsePairDays;
    // The result points at the caller's own object and is good only as long as that object lives.
    if (next_qualifies && previous_qualifies) return next.magnitude > previous.magnitude ? &next : &previous;
    if (next_qualifies) return &next;
    if (previous_qualifies) return &previous;
    return nullptr;
}

VavEclipses vav_eclipse_points(VavContext& v, double event_jd) {
    CalculationState& calculation = v.chart.calculation;
    // These switches stay in force on return, and so do the positions of the last eclipse day
    // looked at. The caller has to set its own switches and calculate the chart afterwards.
    set_calculation_switches(calculation, false, true, true, false, false, false);
    VavEclipses e;
    const EclipseResult solar = eclipse_from(previous_solar_eclipse, calculation, event_jd);
    e.solar_jd = solar.jd;
    e.solar_point = sun_longitude_at(v, solar.jd);

    // Both lunar searches start from the solar eclipse and give its neighbours on either side; the
    // event's day is weighed only in the choice between them.
    const EclipseResult next = eclipse_from(next_lunar_eclipse, calculation, solar.jd);
    const EclipseResult previous = eclipse_from(previous_lunar_eclipse, calculation, solar.jd);
    if (const EclipseResult* lunar = chosen_lunar_eclipse(solar.jd, event_jd, next, previous)) {
        e.has_lunar = true;
        e.lunar_jd = lunar->jd;
        // The Moon stands opposite the Sun at a lunar eclipse.
        e.lunar_point = sun_longitude_at(v, lunar->jd) + kPi;
    }
    return e;
}

double identity_midheaven(double ascendant, double sun, double moon, double solar_point) {
    // In degrees, with the Sun at 40, the Moon at 70 and the eclipse point at 10: an Ascendant at
    // 100 is 60 after the Sun and gives 10 + 30 = 40, one at 350 is 50 before it and gives 10 - 30
    // = -20. Neither the elongation nor the result is reduced; whole turns fall away when the
    // caller takes sine and cosine.
    const double d = signed_difference_rad(ascendant, sun);
    return d >= 0.0 ? solar_point + (moon - sun) : solar_point - (moon - sun);
}

bool append_vav_point(ChartContext& c, double longitude, std::uint8_t glyph, bool to_display_list) {
    PositionLists& lists = c.calculation.position_lists;
    // Both limits are tested before anything is written, so a refused point leaves neither list
    // half changed.
    if (lists.geo_count >= kGeoSize || (to_display_list && lists.display_count >= kDisplaySize)) {
        c.canvas.messages.show("VELMORAK",
                               "The chart already holds " + std::to_string(kGeoSize) +
                                   " points, so an eclipse or node point of the VAV chart is left out. "
                                   "Switch off some of the optional bodies or stars in charts to see it.",
                               MessageIcon::None, MessageButtons::Ok);
        return false;
    }
    // The count is also the index of the last entry, hence the increment before use. Latitude,
    // distance and the retrograde mark are written too, so that nothing an earlier chart left in
    // the slot shows up with the new point.
    const int k = ++lists.geo_count;
    lists.geo_longitudes[k] = longitude;
    lists.geo_latitudes[k] = 0.0;
    lists.geo_distances[k] = 0.0;
    lists.geo_glyphs[k] = glyph_text(glyph);
    lists.geo_retrograde[k].clear();
    if (to_display_list) {
        const int d = ++lists.display_count;
        lists.display_longitudes[d] = longitude;
        lists.display_glyphs[d] = glyph_text(glyph);
    }
    return true;
}

void display_vav_event_chart(VavContext& context) { vav_geocentric_chart(context, false); }

void display_vav_identity_chart(VavContext& context) { vav_geocentric_chart(context, true); }

void display_vav_spirit_chart(VavContext& v) {
    ChartContext& c = v.chart;
    Canvas& canvas = c.canvas;
    CalculationState& calculation = c.calculation;
    const PositionLists& lists = calculation.position_lists;
    const std::int16_t slot = c.chart_slots.display_slot;
    ForcedOptions forced(v);
    const double jd_event = event_jd(c);

    // 1. The identity angles, tropical, measured from the Moon's node.
    force_options(c, "Tropical", 0, 0);
    force_houses(c, "Porphyry");
    set_up_zodiac(c);
    set_calculation_switches(calculation, false, true, true, false, false, true);
    const EclipseResult solar = eclipse_from(previous_solar_eclipse, calculation, jd_event);
    const double solar_point = sun_longitude_at(v, solar.jd);
    if (c.calculate_chart) c.calculate_chart(slot, -1);
    cast_identity_houses(c, solar_point);
    std::int16_t node_index = 0;
    find_body_index(calculation, "Geocentric", glyph_text(kMoonNode), node_index);
    // An index of 0 counts as not found; the node is then taken as 0 and the angles keep their
    // tropical longitudes.
    const double node = node_index > 0 ? lists.geo_longitudes[node_index] : 0.0;
    // Kept in locals because later calculations overwrite the houses and the lists. Counted from
    // the node, a place is its tropical longitude less the node's: with the node at 100 degrees, 0
    // Aries falls at 360 - 100 = 260 and an identity Ascendant at 130 falls at 30.
    const double node_aries = kTwoPi - node;
    const double identity_ascendant = calculation.houses.ascendant - node;
    const double identity_midheaven_point = calculation.houses.midheaven - node;

    // 2. The header.
    printed_header(c, "spirit");

    // 3. The eclipses in the sidereal zodiac; without it the chart stops here.
    c.option_set.current_zodiac = "Sidereal SVP";
    set_up_zodiac(c);
    // The destructor of forced reloads the options on this return. On paper the header is already
    // out by then.
    if (c.zodiac.zodiac_in_force != "Sidereal SVP") return;
    // Searched again, because the solar point of step 1 is a tropical longitude.
    const VavEclipses sidereal = vav_eclipse_points(v, jd_event);

    // 4. The sidereal ring.
    force_houses(c, "Asc. MC only");
    c.option_set.show_part_of_fortune = 1;
    c.option_set.extra_point = 1;
    set_calculation_switches(calculation, true, true, true, true, false, true);
    if (c.calculate_chart) c.calculate_chart(slot, -1);
    add_eclipse_points(c, sidereal);
    const Geometry g = wheel_geometry(c);
    const float inner = 0.62f * g.R;
    const float font = 0.0044f * inner;
    // Step 6 uses this same angle, although the houses have been calculated again by then, so that
    // the two rings keep their places against each other.
    const double rotation = chart_rotation_angle(calculation.houses);
    draw_zodiac_ring(c, g.cx, g.cy, g.R, 0.85f * g.R, rotation);
    ticks(c, g.cx, g.cy, inner, rotation);
    ChartPointTable& table = c.drawing.chart_points;
    table.clear();
    add_house_points(table, calculation.houses, rotation);
    add_geocentric_points(table, lists, calculation.houses, rotation, true);
    set_effective_display_options(canvas, 2, -1);
    // Under "Asc. MC only" just cusps 1, 4, 7 and 10 are drawn, without house numbers. keep_centre
    // is true, so the space for the inner ring is not painted.
    draw_house_cusps(c, g.cx, g.cy, 0.85f * g.R, inner, rotation, font, true);
    plot_planets(canvas, table, c.drawing.plot, c.plot_settings(), g.cx, g.cy, 0.85f * g.R, font,
                 rotation * kRadToDeg, 1);
    const float centre = 0.55f * inner;
    switch (canvas.display.effective_chart_centre) {
        case 1:
            centre_circle(c, g.cx, g.cy, centre);
            draw_aspect_lines_geo_helio(c, rotation, g.cx, g.cy, centre, 0.003f * inner);
            break;
        case 2:
            // Only a label for the centre text: set_up_zodiac is not called for it, and step 5
            // replaces it. Being neither "Tropical" nor "Draconic", it also brings out the vernal
            // point line.
            c.option_set.current_zodiac = "Sidereal / Draconic";
            centre_circle(c, g.cx, g.cy, centre);
            draw_chart_centre_text(c, g.cx, g.cy, centre, "VAV Spirit Chart (Geo)", true);
            break;
        default:
            break;
    }

    // 5. The eclipses in the draconic zodiac.
    force_options(c, "Draconic", 0, 0);
    set_up_zodiac(c);
    set_calculation_switches(calculation, false, true, true, false, false, false);
    const EclipseResult draconic_solar = eclipse_from(previous_solar_eclipse, calculation, jd_event);
    const double draconic_solar_point = sun_longitude_at(v, draconic_solar.jd);
    // The lunar eclipse is searched from the event, not from the solar eclipse.
    const EclipseResult draconic_lunar = eclipse_from(previous_lunar_eclipse, calculation, jd_event);
    const double draconic_lunar_point = sun_longitude_at(v, draconic_lunar.jd);

    // 6. The draconic ring inside the sidereal one, turned as the sidereal chart.
    force_houses(c, "None");
    c.option_set.moon_node = 0;
    set_calculation_switches(calculation, true, true, true, true, false, false);
    table.clear();
    if (c.calculate_chart) c.calculate_chart(slot, -1);
    append_vav_point(c, draconic_solar_point, kSolarPoint, true);
    // Both searches started from the event, so the lunar eclipse may lie on either side of the
    // solar one; hence the absolute gap.
    if (std::fabs(draconic_solar.jd - draconic_lunar.jd) < kEclipsePairDays) {
        append_vav_point(c, draconic_lunar_point, kLunarPoint, true);
    }
    // These four points go to the geocentric list alone and leave the display list and its count
    // as they are.
    append_vav_point(c, node_aries, kDraconicAries, false);
    append_vav_point(c, node_aries + kPi, kDraconicLibra, false);
    append_vav_point(c, identity_ascendant, kIdentityAscendant, false);
    append_vav_point(c, identity_midheaven_point, kIdentityMidheaven, false);
    add_geocentric_points(table, lists, calculation.houses, rotation, true);
    set_effective_display_options(canvas, 2, -1);
    plot_planets(canvas, table, c.drawing.plot, c.plot_settings(), g.cx, g.cy, inner, font, rotation * kRadToDeg,
                 1);
    forced.finish();
}

void display_three_chart_header(ChartContext& c, float& y, int level, const std::string& kind, float left,
                                float right, bool show_view) {
    Canvas& canvas = c.canvas;
    DisplayState& display = canvas.display;
    if (!display.print_to_printer) return;
    const ChartSlots& slots = c.chart_slots;
    const int slot = slots.display_slot;
    const float half = (right - left) / 2.0f;
    float w = 0.0f, h = 0.0f;
    // Writes a line midway between left and right and leaves its height in h, but does not move y.
    // The code below adds h before the next line, so y is the top of the last line written.
    auto centred = [&](const std::string& line) {
        display_text_w_h(canvas, line, 0.9f, w, h);
        display_text_outside(canvas, left + half - w / 2.0f, y, line);
    };

    const std::string title = kind == "event"      ? "Event Chart"
                              : kind == "identity" ? "Identity Chart"
                              : kind == "spirit"   ? "Spirit Chart"
                                                   : "";
    float title_size = display.chart_scale * 1.2f;
    display_font_size(canvas, title_size);
    const std::string whole = chart_header_title(slots, slot, title, show_view);
    display_text_w_h(canvas, whole, 0.9f, w, h);
    display_name_outside(canvas, left + half - w / 2.0f, y, whole);
    // The title's height is added while h still holds it, before the lines below are measured in
    // the smaller font.
    y += h;
    float size = display.chart_scale;
    display_font_size(canvas, size);

    if (level >= 2) display_header_event_lines(c, y, left, right, 0.9f, h);
    if (level >= 3) {
        y += h;
        centred("Sidereal Time " + format_sidereal_time(c.calculation.time.local_sidereal_time));
        const std::string& zodiac = c.option_set.current_zodiac;
        if (zodiac != "Tropical" && zodiac != "Draconic") {
            y += h;
            const std::string vernal =
                "V.P." + format_zodiac_position_dms(c.calculation.zodiac_offset, c.zodiac.sign_mode);
            // The position may contain sign glyphs, so this line is measured and written by the
            // symbol routines instead of centred.
            display_symbol_text_w_h(canvas, vernal, 0.9f, w, h);
            display_glyph_outside(canvas, left + half - w / 2.0f, y, vernal);
        }
        const std::string& view = display.world_view;
        if (show_view && (view == "Geocentric" || view == "Tychonic" || view == "Geo/Helio")) {
            y += h;
            centred("House System: " + c.calculation.houses.houses_in_use);
        }
        if (show_view) {
            y += h;
            centred(" Aspect set: " + c.aspect_set_name);
        }
        // The first step passes the last line written, the second leaves an empty line above the
        // wheel.
        y += h;
        y += h;
    } else if (level == 2) {
        y += h;
    }
}

}  // namespace velmorak
