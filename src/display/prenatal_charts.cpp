/*
 * Draws an event's prenatal period as tracks of the bodies from the epoch to the birth, either
 * inside a zodiac ring or as a tilted view. The drawings share one run: prepare writes the epoch
 * into slot 0, calculate_birth fixes the end time, then calculate_sample and step alternate until
 * at_or_past_birth holds. Each calculation writes its results into the same CalculationState,
 * which the drawings read through references, so a value needed later has to be copied out before
 * the next calculation. The sample that reaches the birth is replaced by the birth chart itself,
 * so a track ends exactly there. Slot 0 is the moving clock of the run and no longer holds the
 * epoch afterwards.
 */
#include "display/prenatal_charts.h"

#include "common/slot_columns.h"
#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/coordinates.h"
#include "core/legacy_numeric.h"
#include "display/prenatal_run.h"
#include "display/wheels.h"
#include "display/zodiac_ring.h"

#include <cmath>
#include <vector>

namespace velmorak {

// ---- The run every prenatal drawing shares ------------------------------------------

PrenatalRun::PrenatalRun(PrenatalContext& c) : context(c), state(c.chart.calculation) {
    if (c.chart_inputs) {
        inputs = c.chart_inputs();
    } else {
        // Without a source of chart inputs only the world view is taken over; the other inputs
        // keep their defaults.
        inputs.world_view = c.chart.canvas.display.world_view;
    }
}

// Has to succeed before any sample is calculated. Slot 0 is filled first because the period check
// reads the epoch from it; on false the message has been shown and the caller returns with nothing
// drawn.
bool PrenatalRun::prepare() {
    ChartSlots& slots = context.chart.chart_slots;
    prepare_prenatal_slot(slots, slots.display_slot);
    // Checked before anything is drawn: a longer period is no prenatal period (empty
    // epoch fields read as the year 0) and would step for ever.
    if (prenatal_period_days(slots, slots.display_slot) > kLongestPrenatalPeriod) {
        context.chart.canvas.messages.show("VELMORAK", kPrenatalTooLong, MessageIcon::Exclamation,
                                           MessageButtons::Ok);
        return false;
    }
    return true;
}

// The level is written into the shared switches before the calculation and stays there until the
// next call. A calculate function in the context takes the place of calculate_chart and gets the
// same arguments.
void PrenatalRun::calculate(std::int16_t slot, std::int16_t level, std::int16_t with_motion) {
    state.calculation_switches.series_level = level;
    const ChartSlotColumns& columns = context.chart.chart_slots.columns(slot);
    if (context.calculate) {
        context.calculate(state, columns, with_motion, inputs);
    } else {
        calculate_chart(state, columns, with_motion, inputs);
    }
}

// Calculates the displayed event and keeps its dynamical time as the end mark of the run. It must
// come before the first at_or_past_birth, and the body counts taken from the state rely on it too.
void PrenatalRun::calculate_birth(std::int16_t with_motion) {
    calculate(context.chart.chart_slots.display_slot, 1, with_motion);
    birth_te_ = state.time.time_te[0];
    birth_jde_ = state.time.jde;
}

void PrenatalRun::calculate_sample() { calculate(0, 3, 0); }

// Moves the event time stored in slot 0 itself, so the steps add up and the next calculate_sample
// sees the new moment.
void PrenatalRun::step(const DateTimeParts& parts) { add_to_event_time(context.chart.chart_slots.columns(0), parts); }

// Looks at the latest calculation, whichever slot it was for, so it is only meaningful straight
// after calculate_sample. Equality counts as reached.
bool PrenatalRun::at_or_past_birth() const { return state.time.time_te[0] >= birth_te_; }

// A star count may remain in the settings while stars are switched off; it counts as 0 then,
// because the list holds no stars to subtract.
std::int16_t PrenatalRun::chart_star_count() const {
    return inputs.stars_in_charts != 0 ? inputs.chart_stars.chart_star_count : std::int16_t{0};
}

// The loops run from 1 to this number, which relies on the bodies standing at the front of the
// list, before the stars and fixed points. With 20 entries, 3 stars and 5 fixed points it gives
// 12.
int PrenatalRun::lemni_bodies() const {
    return state.position_lists.lemni_count - chart_star_count() - state.chart.fixed_point_count;
}

// Only the first byte of the glyph decides, so a suffix such as the "B" or "E" of the point table
// would not change the result.
PrenatalBody prenatal_body(std::string_view glyph) {
    if (glyph.empty()) return PrenatalBody::other;
    // The cast is needed because plain char may be signed: byte 161 would then read as -95 and
    // match no case.
    switch (static_cast<unsigned char>(glyph[0])) {
    case 161: return PrenatalBody::sun;
    case 162: return PrenatalBody::moon;
    case 163: return PrenatalBody::mercury;
    case 164: return PrenatalBody::venus;
    case 165: return PrenatalBody::mars;
    case 166: return PrenatalBody::jupiter;
    case 167: return PrenatalBody::saturn;
    case 168: return PrenatalBody::uranus;
    case 169: return PrenatalBody::neptune;
    case 170: return PrenatalBody::pluto;
    case 171: return PrenatalBody::earth;
    case glyph_chiron: return PrenatalBody::chiron;
    case glyph_ceres: return PrenatalBody::ceres;
    case glyph_pallas: return PrenatalBody::pallas;
    case glyph_vesta: return PrenatalBody::vesta;
    case glyph_juno: return PrenatalBody::juno;
    default: return PrenatalBody::other;
    }
}

// Turns slot 0 into an event of its own that takes place at the epoch; its former contents are
// lost. The other columns keep the event's values.
void prepare_prenatal_slot(ChartSlots& slots, std::int16_t from_slot) {
    using namespace slot_column;
    // Taken by value, so that writing slot 0 cannot alter the source, even when from_slot is 0.
    const SlotColumns event = slots.columns(from_slot);
    SlotColumns& epoch = slots.columns(0);
    for (int c = 1; c <= 54; ++c) epoch[c] = event[c];
    epoch[F_Place] = event[F_epoch_place];
    // Here and below the degree, day and hour columns are only the first of a run of neighbours
    // (four, three and four), so both the event and the epoch fields must keep the same order in
    // the column numbering.
    for (int k = 0; k < 4; ++k) epoch[F_Lat_deg + k] = event[F_epoch_lat_deg + k];
    for (int k = 0; k < 4; ++k) epoch[F_long_deg + k] = event[F_epoch_long_deg + k];
    for (int k = 0; k < 3; ++k) epoch[F_day + k] = event[F_epoch_day + k];
    for (int k = 0; k < 4; ++k) epoch[F_hours + k] = event[F_epoch_hours + k];
    // Zone, meridian and summer time were copied from the event above. They are reset so that the
    // epoch's clock time is not shifted by the event's own zone.
    epoch[F_lz] = "Z";
    epoch[F_med_deg] = "0";
    epoch[F_med_ew] = "W";
    epoch[F_med_min] = "0";
    epoch[F_dst] = "0";
}

// Needs the epoch still unstepped in slot 0, so it is called right after prepare_prenatal_slot.
// The result is negative when the epoch is later than the event.
double prenatal_period_days(const ChartSlots& slots, std::int16_t event_slot) {
    return event_julian_day(event_time_fields(slots.columns(event_slot))) -
           event_julian_day(event_time_fields(slots.columns(0)));
}

namespace {

// Degrees in a radian; the latitudes come in radians while the divisors below are in degrees.
constexpr double kDegrees = 57.29577951308238;
// One tenth of the sidereal month, to the second, and two days.
constexpr DateTimeParts kTenthMonth{0, 0, 2, 17, 34, 19, 0};
constexpr DateTimeParts kTwoDays{0, 0, 2, 0, 0, 0, 0};
constexpr DateTimeParts kOneDay{0, 0, 1, 0, 0, 0, 0};

// The last two places of one body on the page. After the first move_to the previous point is still
// 0, 0, which is why the first sample draws no line.
struct TrackPoint {
    float previous_x = 0.0f, previous_y = 0.0f;
    float x = 0.0f, y = 0.0f;
    void move_to(float new_x, float new_y) {
        previous_x = x;
        previous_y = y;
        x = new_x;
        y = new_y;
    }
};

// Takes the line point by point, whereas display_line wants both x values before both y values.
void line(Canvas& canvas, float x1, float y1, float x2, float y2, Colour colour, int style = 0) {
    display_line(canvas, x1, x2, y1, y2, colour, style);
}

// On paper: the scale of the page and the header, the drawing area's top moved below it.
void prenatal_header(ChartContext& context, const std::string& caption, float page_units) {
    // On screen it does nothing. On paper it must run before wheel_square, which reads the lowered
    // top and would otherwise place the wheel over the header.
    DisplayState& display = context.canvas.display;
    if (!display.print_to_printer) return;
    auto& da = display.drawing_area;
    display.chart_scale = (da[area::page_right] - da[area::page_left]) / page_units;
    float y = da[area::top];
    display_chart_header(context, y, 2, caption, da[area::page_left], da[area::page_right], true);
    da[area::top] = y;
}

// R is the outer radius, cx and cy the centre, and r = 0.9 R the radius the track scales are
// derived from.
struct Square {
    float R, cx, cy, r;
};

// The largest square at the top left of the drawing area; its radius is stored.
Square wheel_square(DisplayState& display) {
    // The shorter side decides. An area 800 wide and 600 high gives R = 300 and r = 270, with the
    // centre 300 right of and 300 below its top left corner.
    auto& da = display.drawing_area;
    const float w = da[area::right] - da[area::left];
    const float h = da[area::bottom] - da[area::top];
    const float R = (h <= w ? h : w) / 2.0f;
    da[area::radius] = R;
    return {R, da[area::left] + R, da[area::top] + R, 0.9f * R};
}

// Besides the values plotted, the choice sets the list read (geocentric or lemnicentric), the time
// step and the scale of the tracks.
enum class Graph { distances, latitudes, lemni_distances };

// The scaled distance of a geocentric body: the Sun's distance S, the inner planets and
// the asteroids part of the way from it, the outer planets near fixed rings.
double geo_scaled_distance(PrenatalBody body, double D, double S, double before) {
    // With the Sun at 1.0, Mars at 2.5 gives 1 + 0.5 * 1.5 = 1.75, and Jupiter at 6.2 gives 1.7 +
    // 0.08 = 1.78. Bodies without a case, the Moon among them, repeat the value of the entry
    // before them, so the order of the list matters.
    switch (body) {
    case PrenatalBody::sun: return S;
    case PrenatalBody::mercury:
    case PrenatalBody::venus:
    case PrenatalBody::mars: return S + 0.5 * (D - S);
    case PrenatalBody::juno:
    case PrenatalBody::vesta:
    case PrenatalBody::ceres:
    case PrenatalBody::pallas: return S + 0.2 * (D - S);
    case PrenatalBody::jupiter: return 1.7 + 0.08 * (D - 5.2);
    case PrenatalBody::saturn: return 1.8 + 0.07 * (D - 9.55);
    case PrenatalBody::uranus:
    case PrenatalBody::chiron: return 1.9 + 0.03 * (D - 19.2);
    case PrenatalBody::neptune: return 2.0 + 0.03 * (D - 30.09);
    case PrenatalBody::pluto: return 2.0 + 0.02 * (D - 39.5);
    default: return before;
    }
}

// The latitude's share of the track scale: 18 degrees make a whole scale for the
// planets, more for the bodies that stray further from the ecliptic.
double latitude_divisor(PrenatalBody body) {
    // A divisor of 18 puts a body 9 degrees north at 1.5 times the scale and one 9 degrees south
    // at half of it. The 0 tells the caller to keep the value of the entry before.
    switch (body) {
    case PrenatalBody::mercury:
    case PrenatalBody::venus:
    case PrenatalBody::mars:
    case PrenatalBody::jupiter:
    case PrenatalBody::saturn:
    case PrenatalBody::uranus:
    case PrenatalBody::neptune: return 18.0;
    case PrenatalBody::chiron:
    case PrenatalBody::juno:
    case PrenatalBody::vesta:
    case PrenatalBody::ceres: return 72.0;
    case PrenatalBody::pallas: return 144.0;
    case PrenatalBody::pluto: return 36.0;
    default: return 0.0;
    }
}

// The factor of a body's distance from the Moon; 0 for a body that takes the value of
// the entry before it.
double lemni_factor(PrenatalBody body, bool sun_and_earth_only) {
    // Distances are pressed together so that near and far bodies fit one scale: Jupiter at 5.2
    // becomes 1.56 and Saturn at 9.5 becomes 1.71. When only two tracks are drawn, the factor 2.0
    // lets them use the room the planets leave.
    switch (body) {
    case PrenatalBody::sun:
    case PrenatalBody::earth:
    case PrenatalBody::mercury:
    case PrenatalBody::venus: return sun_and_earth_only ? 2.0 : 0.8;
    case PrenatalBody::mars: return 0.7;
    case PrenatalBody::jupiter: return 0.3;
    case PrenatalBody::saturn: return 0.18;
    case PrenatalBody::uranus: return 0.09;
    case PrenatalBody::neptune:
    case PrenatalBody::pluto: return 0.05;
    case PrenatalBody::chiron: return 0.1;
    case PrenatalBody::juno:
    case PrenatalBody::vesta: return 0.5;
    case PrenatalBody::ceres: return 0.45;
    case PrenatalBody::pallas: return 0.4;
    default: return 0.0;
    }
}

// A stroke at right angles to the last line of a track, on the right of its direction
// on the page; nothing when the track did not move.
void month_tick(Canvas& canvas, const TrackPoint& p, float s, Colour colour) {
    // These point backwards, from the new place to the previous one. For a track moving right by
    // 10, dx is -10 and dy 0, so the stroke ends 0.02 s below the point, as y grows downwards.
    const double dx = static_cast<double>(p.previous_x) - p.x;
    const double dy = static_cast<double>(p.previous_y) - p.y;
    const double L = std::sqrt(dx * dx + dy * dy);
    // Avoids dividing by zero, and written this way it also turns away a length that is not a
    // number.
    if (!(L > 0.0)) return;
    line(canvas, p.x, p.y, static_cast<float>(p.x + 0.02 * s * dy / L), static_cast<float>(p.y - 0.02 * s * dx / L),
         colour);
}

// Thirteen dotted spokes just outside the Sun's track dividing its arc from the epoch
// to the birth, forward through 0 degrees, into twelve sectors.
void epoch_birth_sectors(ChartContext& context, float cx, float cy, float s, double epoch_sun, double birth_sun,
                         Colour colour) {
    // An arc through 0 degrees needs the birth one turn further on. With the epoch at 300 degrees
    // and the birth at 30, b becomes 390 and a sector 7.5 degrees wide.
    const double e = modulo_two_pi(epoch_sun);
    double b = modulo_two_pi(birth_sun);
    if (b < e) b += 2.0 * kPi;
    const double w = (b - e) / 12.0;
    const double d = context.option_set.zodiac_direction;
    for (int i = 1; i <= 13; ++i) {
        // The two ends are used as they are, so rounding in the twelfths cannot move the first and
        // last spoke off the epoch and the birth.
        const double a = i == 1 ? e : i == 13 ? b : e + (i - 1) * w;
        line(context.canvas, static_cast<float>(cx + s * std::cos(a) * d), static_cast<float>(cy - s * std::sin(a)),
             static_cast<float>(cx + 1.5 * s * std::cos(a) * d), static_cast<float>(cy - 1.5 * s * std::sin(a)),
             colour, 2);
    }
}

// One routine for the three flat graphs. It collects the birth points, draws the ring, then walks
// from the epoch to the birth; the first pass also plots both sets of points, and later passes add
// one line per body.
void circular_graph(PrenatalContext& prenatal, Graph graph) {
    ChartContext& context = prenatal.chart;
    Canvas& canvas = context.canvas;
    DisplayState& display = canvas.display;
    CalculationState& state = context.calculation;
    const PositionLists& lists = state.position_lists;
    const bool lemni = graph == Graph::lemni_distances;
    set_calculation_switches(state, true, true, true, lemni, lemni, false);
    PrenatalRun run(prenatal);
    if (!run.prepare()) return;
    // The birth comes before the header, so that the header shows this event's values.
    run.calculate_birth(-1);
    // Copied now, because the first sample overwrites the list it comes from.
    const double birth_sun = lists.geo_longitudes[1];
    prenatal_header(context,
                    lemni                          ? std::string("Prenatal Lemnicentric - Planetary Distances")
                    : graph == Graph::distances ? "Prenatal " + display.world_view + " Planetary Distances"
                                                   : "Prenatal " + display.world_view + " Planetary Latitudes",
                    1100.0f);

    // The birth block, the Ascendant, then the epoch block once the epoch is known.
    const int n = lemni ? run.lemni_bodies() : lists.geo_base_count;
    ChartPointTable& table = context.drawing.chart_points;
    table.clear();
    for (int k = 1; k <= n; ++k) {
        table.set(k, (lemni ? lists.lemni_glyphs[k] : lists.geo_glyphs[k]) + "B",
                  lemni ? lists.lemni_longitudes[k] : lists.geo_longitudes[k], 0.0);
    }
    if (!lemni) table.set(n + 1, "AS", state.houses.ascendant, 0.0);
    // The epoch block follows the birth block without a gap. With n = 12 the geocentric table has
    // the birth in 1 to 12, the Ascendant in 13 and the epoch in 14 to 25; the lemnicentric one
    // has no Ascendant and starts the epoch at 13.
    const int epoch_block = lemni ? n + 1 : n + 2;

    const Square sq = wheel_square(display);
    draw_zodiac_ring(context, sq.cx, sq.cy, sq.R, sq.r, 0.0);
    display_line_width(canvas, 1.0f);
    // In the distance graphs a scaled distance of 2.2 falls on the circle of radius r. In the
    // latitude graph latitude 0 lies at r / 1.5, so with a divisor of 18 a latitude of 9 degrees
    // north reaches r.
    const float s = graph == Graph::latitudes ? sq.r / 1.5f : sq.r / 2.2f;
    if (!lemni) {
        const float c = sq.R / 80.0f;
        const Colour inside = display.display_background;
        line(canvas, sq.cx, sq.cy + c, sq.cx, sq.cy - c, inside);
        line(canvas, sq.cx + c, sq.cy, sq.cx - c, sq.cy, inside);
    }
    set_effective_display_options(canvas, 0, 0);

    const DateTimeParts& step = graph == Graph::latitudes ? kTwoDays : kTenthMonth;
    const double direction = context.option_set.zodiac_direction;
    // Lists count from 1, so element 0 stays unused. The size comes from the birth calculation and
    // holds for every sample.
    std::vector<TrackPoint> tracks(static_cast<std::size_t>(n) + 1);
    double epoch_sun = 0.0;
    Colour sun_colour = 0;
    int count = 0;
    bool first = true;
    bool done = false;
    while (!done) {
        run.calculate_sample();
        if (first) {
            // Only the first sample stands at the epoch, so the Sun's longitude and the epoch
            // points are taken here, before the step moves slot 0 on.
            epoch_sun = lists.geo_longitudes[1];
            for (int k = 1; k <= n; ++k) {
                table.set(epoch_block + k - 1, (lemni ? lists.lemni_glyphs[k] : lists.geo_glyphs[k]) + "E",
                          lemni ? lists.lemni_longitudes[k] : lists.geo_longitudes[k], 0.0);
            }
            // Waits until now because birth and epoch points are plotted together from one table.
            plot_planets(canvas, table, context.drawing.plot, context.plot_settings(), sq.cx, sq.cy, sq.r,
                         0.003f * sq.r, 0.0, 1);
            // The minus sign makes the outline's own x axis point to the Sun's longitude at the
            // epoch, in the same sense as the tracks.
            if (!lemni) draw_embryo_outline(context, sq.cx, sq.cy, s, -epoch_sun);
        } else if (run.at_or_past_birth()) {
            // The sample lies on or beyond the birth, so the birth chart replaces it and the last
            // line is usually shorter than a full step.
            run.calculate(context.chart_slots.display_slot, 1, 0);
            done = true;
        }
        // Declared outside the body loop on purpose: an entry with no scale of its own reuses what
        // the entry before it left here. It starts from 0 again at each sample.
        double value = 0.0;  // scaled distance, or distance from the centre in the latitude graph
        for (int k = 1; k <= n; ++k) {
            const std::string& glyph = lemni ? lists.lemni_glyphs[k] : lists.geo_glyphs[k];
            const PrenatalBody body = prenatal_body(glyph);
            double lambda = 0.0;
            double radius = 0.0;
            if (graph == Graph::distances) {
                value = geo_scaled_distance(body, lists.geo_distances[k], lists.geo_distances[1], value);
                lambda = lists.geo_longitudes[k];
                radius = s * value;
            } else if (graph == Graph::latitudes) {
                if (body == PrenatalBody::sun) {
                    value = s;
                } else if (const double divisor = latitude_divisor(body); divisor > 0.0) {
                    value = s * (1.0 + lists.geo_latitudes[k] * kDegrees / divisor);
                }
                lambda = lists.geo_longitudes[k];
                radius = value;
            } else {
                if (const double f = lemni_factor(body, false); f > 0.0) value = f * lists.lemni_distances[k];
                lambda = lists.lemni_longitudes[k];
                radius = s * value;
            }
            TrackPoint& p = tracks[static_cast<std::size_t>(k)];
            // The sine is subtracted because y grows downwards on the page; the zodiac direction
            // acts on x alone, so its sign decides which way the longitudes run.
            p.move_to(static_cast<float>(sq.cx + radius * std::cos(lambda) * direction),
                      static_cast<float>(sq.cy - radius * std::sin(lambda)));
            // Comes after move_to, so the place is stored even when nothing is drawn. The
            // geocentric graphs leave out the track of the second entry, though its birth and
            // epoch points are still plotted.
            if (first || (!lemni && k == 2)) continue;
            Colour colour = 0;
            get_glyph_colour(canvas, glyph, colour);
            line(canvas, p.previous_x, p.previous_y, p.x, p.y, colour);
            if (k == 1) sun_colour = colour;
            // Ten steps of a tenth make one sidereal month, so the ticks fall on passes 10, 20, 30
            // and so on, for the first six entries only. The latitude graph steps by two days,
            // where a count of ten would mark no month.
            if (graph != Graph::latitudes && count % 10 == 0 && k < 7) month_tick(canvas, p, s, colour);
        }
        first = false;
        ++count;
        run.step(step);
    }
    // The sectors are optional: they need the callback to be present and to return true.
    if (graph == Graph::distances && prenatal.prenatal_sectors && prenatal.prenatal_sectors()) {
        epoch_birth_sectors(context, sq.cx, sq.cy, s, epoch_sun, birth_sun, sun_colour);
    }
}

}  // namespace

void display_prenatal_distances(PrenatalContext& context) { circular_graph(context, Graph::distances); }

void display_prenatal_latitudes(PrenatalContext& context) { circular_graph(context, Graph::latitudes); }

void display_lemni_prenatal_distances(PrenatalContext& context) {
    circular_graph(context, Graph::lemni_distances);
}

// Rotation is in radians, and size is the same scale the tracks use, so the outline grows with the
// wheel.
void draw_embryo_outline(ChartContext& context, float centre_x, float centre_y, float size, double rotation) {
    Canvas& canvas = context.canvas;
    // The switch is kept among the colours and read as a plain number; any value but 1 leaves the
    // outline out.
    if (canvas.sources.colour("print_embryo") != 1) return;
    const Colour colour = canvas.sources.colour("embryo_colour");
    const double f = to_single(size / 600.0 * 0.7);
    const double d = context.option_set.zodiac_direction;
    const double c = std::cos(rotation), s = std::sin(rotation);
    // Turns an outline point about the origin, scales it and places it on the page. At size 600
    // one outline unit becomes 0.7 page units, at size 120 it becomes 0.14.
    auto at = [&](int i, float& x, float& y) {
        const double ox = outline_x[static_cast<std::size_t>(i)], oy = outline_y[static_cast<std::size_t>(i)];
        x = static_cast<float>(centre_x + d * f * (ox * c + oy * s));
        y = static_cast<float>(centre_y - f * (oy * c - ox * s));
    };
    float x0 = 0.0f, y0 = 0.0f;
    at(0, x0, y0);
    // Joins each point to the next and adds no closing line, so the outline closes only if its
    // last point repeats the first.
    for (int i = 1; i < outline_point_count; ++i) {
        float x1 = 0.0f, y1 = 0.0f;
        at(i, x1, y1);
        line(canvas, x0, y0, x1, y1, colour);
        x0 = x1;
        y0 = y1;
    }
}

// Follows the same run as the flat graphs but in steps of one day, and plots no points or zodiac
// ring.
void display_lemni_prenatal_3d(PrenatalContext& prenatal, bool with_planets) {
    ChartContext& context = prenatal.chart;
    Canvas& canvas = context.canvas;
    CalculationState& state = context.calculation;
    const PositionLists& lists = state.position_lists;
    set_calculation_switches(state, true, true, true, true, true, false);
    PrenatalRun run(prenatal);
    if (!run.prepare()) return;
    run.calculate_birth(-1);
    prenatal_header(context, "Prenatal Lemnicentric - 3 Dimentional", 1100.0f);
    const Square sq = wheel_square(canvas.display);
    display_filled_circle(canvas, sq.cx, sq.cy, sq.R, canvas.sources.colour("chart_background"));
    display_line_width(canvas, 1.0f);
    const float s = sq.r / 2.2f;
    const double direction = context.option_set.zodiac_direction;
    // The ecliptic seen obliquely: turned 50 degrees about its pole, then tilted 50
    // degrees, and projected along the turned pole.
    auto turn = [&] {
        // The turn changes the lists in the state, and each calculation fills them afresh, so it
        // has to follow every calculation exactly once, the final birth one included.
        float a = 0.0f, b = 50.0f, c = 50.0f;
        rotate_lemnicentric_list(state, a, b, c, run.chart_star_count(), state.chart.fixed_point_count);
    };
    // Without planets only the first two entries of the list are tracked.
    const int n = with_planets ? run.lemni_bodies() : 2;
    std::vector<TrackPoint> tracks(static_cast<std::size_t>(n) + 1);
    bool first = true;
    bool done = false;
    while (!done) {
        run.calculate_sample();
        turn();
        if (!first && run.at_or_past_birth()) {
            run.calculate(context.chart_slots.display_slot, 1, 0);
            turn();
            done = true;
        }
        double d = 0.0;
        for (int k = 1; k <= n; ++k) {
            const std::string& glyph = lists.lemni_glyphs[k];
            if (const double f = lemni_factor(prenatal_body(glyph), !with_planets); f > 0.0) {
                // The cosine of the turned latitude flattens the distance onto the page: at
                // latitude 60 degrees, distance 1 and factor 0.8 the body is drawn at 0.4. An
                // entry with factor 0 keeps the d of the one before.
                d = std::cos(lists.lemni_latitudes[k]) * lists.lemni_distances[k] * f;
            }
            const double lambda = lists.lemni_longitudes[k];
            TrackPoint& p = tracks[static_cast<std::size_t>(k)];
            p.move_to(static_cast<float>(sq.cx + s * d * std::cos(lambda) * direction),
                      static_cast<float>(sq.cy - s * d * std::sin(lambda)));
            if (first) continue;
            Colour colour = 0;
            get_glyph_colour(canvas, glyph, colour);
            line(canvas, p.previous_x, p.previous_y, p.x, p.y, colour);
        }
        first = false;
        run.step(kOneDay);
    }
}

}  // namespace velmorak
