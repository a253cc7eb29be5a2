/*
 * Supplies what the shared run loop asks of each kind of biography: settings, ratio, direction,
 * start, step, end and moving chart. The methods keep their results in the BiographyRun, so order
 * counts: prepare_run sets direction and mode, after_radical_chart sets period_start from the
 * stored radical chart, and the start methods then combine these through mean_chart_time. Prenatal
 * runs add an epoch chart in a slot of its own; progressions replace or extend the moving chart at
 * each sample. Step sizes come from two shared functions, chosen by view and by the fastest body
 * ticked.
 */
#include "biography/biography_kinds.h"

#include "biography/lifetime_mapping.h"
#include "biography/sample_source.h"
#include "common/entry_validation.h"
#include "common/event_time.h"
#include "core/angles.h"
#include "core/aspect_matrices.h"
#include "core/calculation_state.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "data/chart_calculation.h"
#include "data/chart_slots.h"
#include "data/star_catalogue.h"

#include <cmath>
#include <limits>
#include <span>

namespace velmorak {

namespace {

constexpr int kEpochExistsColumn = 50;
// prepare_run writes the epoch event here; the epoch chart and the page heading are then taken
// from it.
constexpr std::int16_t kEpochSlot = 0;

// A run that starts beyond its period's start (before it going forward, after it going
// backward) starts there.
double not_before_period(const BiographyRun& run, double start) {
    // With a period start of 1000, a forward start of 990 becomes 1000, and so does a backward
    // start of 1010.
    if (run.window.direction == 1) return start < run.period_start ? run.period_start : start;
    return start > run.period_start ? run.period_start : start;
}

// The chart time of a lifetime date by the kind's mean time ratio, from the period's start.
double mean_chart_time(const BiographyRun& run, double lifetime) {
    // Needs time_ratio and period_start, so it is valid only after after_radical_chart. With birth
    // and period start at 1000 and a ratio of 365.2422, lifetime 4652.422 gives 1010 forward and
    // 990 backward; with the period starting at an epoch of 730, forward gives 740.
    return (lifetime - run.radical_julian_day) / run.time_ratio * run.window.direction + run.period_start;
}

void store_degree_precession(BiographyRun& run, const CalculationState& state) {
    // Reads the time of the chart calculated last, so it must run while the state still holds the
    // radical chart.
    run.degree_precession_days = degree_precession_days(state.time.time_te[0]);
}

}  // namespace

// ---- "B" -------------------------------------------------------------------------

bool PrenatalLifetimeKind::prepare_run(BiographyRun& run, BiographyContext& context) {
    ChartSlots& slots = context.chart_slots;
    const std::int16_t slot = slots.biography_slot;
    if (slots.at(kEpochExistsColumn, slot) != "Y") {
        context.calculation.messages.show("BIOGRAPHY", "This event has no stored epoch - calculate its epoch first",
                                          MessageIcon::Exclamation, MessageButtons::Ok);
        return false;
    }
    const BiographyParameters& p = run.parameters;
    run.compare_prenatal = p.prenatal != 0;
    // If both are set, eb wins over bf. Mode 1 runs from the epoch to the birth, mode 2 from the
    // birth forward for the same length, mode 3 from the birth back to the epoch, hence the
    // direction of -1 for it alone.
    run.prenatal_mode = p.eb != 0 ? 1 : p.bf != 0 ? 2 : 3;
    run.window.direction = run.prenatal_mode == 3 ? -1 : 1;
    run.time_projection = p.linear_time != 0 ? 1 : 2;
    // The epoch slot: the stored epoch (Greenwich time) as an event in the run's zone.
    make_epoch_slot(slots, slot, kEpochSlot);
    // An epoch stored before the tables' first day (or past their end) is the epoch's
    // fault, not the event's, whose date the tables serve: told as such, nothing drawn.
    if (!event_date_served(event_time_fields(slots.columns(kEpochSlot)))) {
        context.calculation.messages.show("BIOGRAPHY",
                                          "This event's stored epoch lies outside the dates the planetary tables "
                                          "serve: " + date_span_text(slots.at(slot_column::F_gj, kEpochSlot)) +
                                              ". Its epoch chart cannot be calculated.",
                                          MessageIcon::Exclamation, MessageButtons::Ok);
        return false;
    }
    // Done after the date check, which looks at the epoch as stored. Only the first three
    // characters of the zone text are passed on.
    convert_event_to_zone(slots.columns(kEpochSlot), p.time_zone.substr(0, 3));
    // Only the sort of ratio is chosen here. Its value depends on the degree precession, which is
    // known once the radical chart has been calculated.
    run.time_ratio_kind = chosen_time_ratio(p);
    return true;
}

void PrenatalLifetimeKind::after_radical_chart(BiographyRun& run, BiographyContext& context) {
    CalculationState& state = context.calculation.state;
    // Must precede the epoch chart below, which is calculated in the same state and replaces the
    // radical values there.
    store_degree_precession(run, state);
    run.time_ratio = prenatal_time_ratio(static_cast<int>(run.time_ratio_kind), run.degree_precession_days);
    const ChartInputs inputs = chart_inputs(context.calculation);
    calculate_chart(state, context.chart_slots.columns(kEpochSlot), -1, inputs);
    store_chart_rows(run, state, run.epoch);
    run.epoch_julian_day = run.epoch.julian_day;
    // Mode 1 starts at the epoch; modes 2 and 3 both start at the birth and differ in direction.
    run.period_start = run.prenatal_mode == 1 ? run.epoch_julian_day : run.radical_julian_day;
}

std::int16_t PrenatalLifetimeKind::heading_slot(const BiographyRun&, std::int16_t) const { return kEpochSlot; }

// A lifetime start entered before the birth is moved up to the birth, so mean_chart_time never
// gets a negative lifetime span from it.
void PrenatalLifetimeKind::adjust_lifetime_start(BiographyRun& run) const {
    if (run.lifetime_start < run.radical_julian_day) run.lifetime_start = run.radical_julian_day;
}

// The lead-in goes against the direction of the run: a forward start of 1005 becomes 1002 with
// compare_prenatal, a backward start of 995 becomes 998. The clamp comes last, so the lead-in
// cannot reach outside the period.
double PrenatalLifetimeKind::run_start_time(const BiographyRun& run) const {
    const int direction = run.window.direction;
    double start = mean_chart_time(run, run.lifetime_start);
    // With the true projection the run starts a little early (three prenatal days, or
    // one against the lifetime sky), so that the true lifetime dates reach the start.
    if (run.parameters.linear_time == 0) start -= (run.compare_prenatal ? 3.0 : 1.0) * direction;
    return not_before_period(run, start);
}

// The same place without the lead-in, so the two differ only when linear_time is 0.
double PrenatalLifetimeKind::start_chart_time(const BiographyRun& run) const {
    return not_before_period(run, mean_chart_time(run, run.lifetime_start));
}

float PrenatalLifetimeKind::window_step(const BiographyRun& run) const { return prenatal_window_step(run); }

bool PrenatalLifetimeKind::replace_window(BiographyRun& run) const {
    const double short_of_start = run.lifetime_start - run.window_lifetimes[5];
    if (!(short_of_start > 3.0)) return false;
    // Moves the start nine tenths of the shortfall, converted to chart days, which leaves a margin
    // before the wanted date. A shortfall of 1000 lifetime days at a ratio of 100 moves it by 9
    // days in the run's direction.
    run.run_time = run.run_start_time + run.window.direction * 0.9 * short_of_start / run.time_ratio;
    return true;
}

double PrenatalLifetimeKind::lifetime_time(BiographyRun& run, double chart_time, std::int16_t sample_index) const {
    // The namespace must be written out: the bare name would find this method itself and recurse
    // without end.
    return velmorak::lifetime_time(run, chart_time, sample_index);
}

// Compares chart time, not lifetime date, with the far end of each mode's period. With the epoch
// at 730 and the birth at 1000, the limits are 1000, 1270 and 730. A row exactly on the limit does
// not end the run.
bool PrenatalLifetimeKind::ends_run_at(const BiographyRun& run, const PhenomenonRecord& row) const {
    switch (run.prenatal_mode) {
        case 1: return row.time > run.radical_julian_day;
        case 2: return row.time > 2.0 * run.radical_julian_day - run.epoch_julian_day;
        default: return row.time < run.epoch_julian_day;
    }
}

// ---- "P" -------------------------------------------------------------------------

bool ProgressionsKind::prepare_run(BiographyRun& run, BiographyContext& context) {
    const BiographyParameters& p = run.parameters;
    Messages& messages = context.calculation.messages;
    // The first method set wins, in the order tested. At a ratio of 365.2422 one chart day stands
    // for a year of life; OD uses 1, so chart time passes at the pace of life and moving_chart
    // scales the arc instead.
    if (p.pr_secondary != 0) {
        run.progression_method = "Secondary";
        run.time_ratio = 365.2422;
    } else if (p.pr_primary != 0) {
        run.progression_method = "Primary";
        messages.show("PROGRESSIONS", "Primary progressions are not calculated", MessageIcon::Exclamation,
                      MessageButtons::Ok);
        return false;
    } else if (p.pr_solar_arc != 0) {
        run.progression_method = "Solar Arc";
        run.time_ratio = 365.2422;
    } else if (p.pr_od != 0) {
        run.progression_method = "OD";
        run.time_ratio = 1.0;
    } else {
        fatal_error(messages, "DISPLAY PROGRESSIONS", fatal_code_text("QZ19"));
    }
    // The progressed charts drawn for the run's phenomena use the run's method.
    context.calculation.progression_method = run.progression_method;
    run.compare_prenatal = p.prenatal != 0;
    run.window.direction = p.pr_forward != 0 ? 1 : -1;
    run.prenatal_mode = 2;
    return true;
}

// Takes the view from the progression settings, not from biography_world_view as the default does.
// The first one set wins, and Tychonic is what remains when none is.
std::string ProgressionsKind::world_view(const BiographyRun& run) const {
    const BiographyParameters& p = run.parameters;
    if (p.geo != 0) return "Geocentric";
    if (p.helio != 0) return "Heliocentric";
    if (p.geo_helio != 0) return "Geo/Helio";
    if (p.lemniscate != 0) return "Lemnicentric";
    return "Tychonic";
}

void ProgressionsKind::after_radical_chart(BiographyRun& run, BiographyContext& context) {
    const CalculationState& state = context.calculation.state;
    store_degree_precession(run, state);
    // Kept in the run because later samples overwrite the state, while progressed_angles needs the
    // birth values at each of them.
    run.base_sidereal_time = state.time.local_sidereal_time;
    run.base_latitude = slot_latitude_degrees(context.chart_slots.columns(context.chart_slots.biography_slot));
    run.period_start = run.radical_julian_day;
    if (run.progression_method != "Secondary") return;
    // The progressed Ascendant and Midheaven: two rows of the moving chart after the
    // list's, with no place in the stored charts.
    auto& rows = run.geo_rows;
    const std::span<const std::string> stars(context.calculation.star_catalogue.chart_star_glyphs);
    const GlyphCode angles[2] = {glyph_ascendant, glyph_midheaven};
    for (int a = 0; a < 2; ++a) {
        // Counted from list_rows, not from count, so a repeated new run reuses the same places.
        // With 20 list rows the Ascendant gets row 21 and the Midheaven row 22; moving_chart
        // writes to these same two.
        const int r = rows.list_rows + 1 + a;
        rows.glyphs[static_cast<std::size_t>(r)] = glyph_text(angles[a]);
        rows.orb_classes[static_cast<std::size_t>(r)] =
            static_cast<std::int16_t>(orb_class(rows.glyphs[static_cast<std::size_t>(r)], stars));
        for (StoredChart* chart : {&run.radical, &run.epoch}) {
            // NaN and an empty retrograde mark keep values left in these rows from passing for a
            // radical or epoch position.
            chart->longitudes[static_cast<std::size_t>(r)] = std::numeric_limits<double>::quiet_NaN();
            chart->retrograde[static_cast<std::size_t>(r)].clear();
        }
    }
    rows.count = static_cast<std::int16_t>(rows.list_rows + 2);
}

double ProgressionsKind::run_start_time(const BiographyRun& run) const { return start_chart_time(run); }

double ProgressionsKind::start_chart_time(const BiographyRun& run) const {
    return not_before_period(run, mean_chart_time(run, run.lifetime_start));
}

float ProgressionsKind::window_step(const BiographyRun& run) const {
    if (run.progression_method != "OD") return prenatal_window_step(run);
    // One degree a year moves a month a step; against the lifetime sky the step is a
    // transit run's.
    return run.compare_prenatal ? 30.0f : transit_window_step(run);
}

// Secondary progressions keep the calculated positions and only add the two angles. Solar Arc and
// OD overwrite the list rows with the radical longitudes, all moved by one common arc.
void ProgressionsKind::moving_chart(BiographyRun& run, const CalculationState& state, int k) const {
    const auto index = static_cast<std::size_t>(k);
    const double t = run.window.times[index];
    auto& geo = run.first.geo;
    if (run.progression_method == "Secondary") {
        const ProgressedAngles a = progressed_angles(run.base_sidereal_time, run.radical_julian_day, run.base_latitude,
                                                     t, state.cos_obliquity, state.sin_obliquity);
        const int r = run.geo_rows.list_rows;
        geo[static_cast<std::size_t>(r + 1)].set(k, a.ascendant);
        geo[static_cast<std::size_t>(r + 2)].set(k, a.midheaven);
        return;
    }
    double arc = 0.0;
    if (run.progression_method == "Solar Arc") {
        // The progressed Sun's advance on the radical Sun.
        arc = signed_difference_rad(state.position_lists.display_longitudes[1], run.radical.longitudes[1]);
    } else {
        // One degree for each 365.2422 days since birth, in radians: 3652.422 days give 10
        // degrees, and times before birth a negative arc.
        arc = (t - run.radical_julian_day) * kDegToRad / 365.2422;
    }
    // The directed longitudes are left unreduced.
    for (int r = 1; r <= run.geo_rows.list_rows; ++r) {
        const double radical = run.radical.longitudes[static_cast<std::size_t>(r)];
        if (std::isfinite(radical)) {
            geo[static_cast<std::size_t>(r)].set(k, radical + arc);
        } else {
            // A body without a radical longitude cannot be directed. Clearing the sample keeps its
            // calculated place from standing among the directed ones.
            geo[static_cast<std::size_t>(r)].clear(k);
        }
    }
}

double ProgressionsKind::lifetime_time(BiographyRun& run, double chart_time, std::int16_t sample_index) const {
    return velmorak::lifetime_time(run, chart_time, sample_index);
}

// ---- "T" -------------------------------------------------------------------------

void TransitsKind::after_radical_chart(BiographyRun& run, BiographyContext& context) {
    store_degree_precession(run, context.calculation.state);
    TransitLikeKind::after_radical_chart(run, context);
}

float TransitsKind::window_step(const BiographyRun& run) const { return transit_window_step(run); }

// ---- steps and the kind of a code -------------------------------------------------

float prenatal_window_step(const BiographyRun& run) {
    const BiographyParameters& p = run.parameters;
    const std::string& view = run.world_view;
    // The Moon and Mercury count whether ticked in the t_ or the c_ set, since either can be the
    // fast partner of a pair.
    const bool moon = ticked(p.t_moon) || ticked(p.c_moon);
    const bool mercury = ticked(p.t_mercury) || ticked(p.c_mercury);
    // Without compare_prenatal the sky of the lifetime dates takes part, and it moves time_ratio
    // days for each chart day. At 365.2422, a step of 1/300 day is about 1.2 days of life and 1/30
    // about 12.
    if (run.compare_prenatal) return view == "Lemnicentric" && moon ? 1.0f / 300.0f : 1.0f;
    if (view == "Heliocentric") return mercury ? 1.0f / 50.0f : 1.0f / 20.0f;
    if (view == "Lemnicentric") {
        // The tests run from the shortest step to the longest, so the fastest body ticked decides.
        // Reordering them would let a slower one set too coarse a step.
        if (ticked(p.t_moon)) return 1.0f / 5000.0f;
        if (ticked(p.c_moon)) return 1.0f / 300.0f;
        if (ticked(p.t_mercury)) return 1.0f / 50.0f;
        return 1.0f / 20.0f;
    }
    if (moon) return 1.0f / 300.0f;
    if (mercury) return 1.0f / 50.0f;
    return 1.0f / 30.0f;
}

float transit_window_step(const BiographyRun& run) {
    const BiographyParameters& p = run.parameters;
    const std::string& view = run.world_view;
    // The Moon or Mercury of the sky, transiting or, with the sky compared with itself,
    // aspected, sets the pace.
    const bool with_sky = ticked(p.transit_transit);
    // The sky is stepped directly here, so the values are days of life. The Moon covers about 13
    // degrees a day, thus a little over 4 in a step of 1/3 day.
    const bool moon = ticked(p.t_moon) || (with_sky && ticked(p.c_moon));
    if (view == "Heliocentric") return ticked(p.t_mercury) || (with_sky && ticked(p.c_mercury)) ? 2.0f : 5.0f;
    if (view == "Lemnicentric") return moon ? 1.0f / 50.0f : 2.0f;
    return moon ? 1.0f / 3.0f : 2.0f;
}

// Any text other than "B" or "T", an empty one included, gives progressions, so the result is
// never null. The caller owns the kind.
std::unique_ptr<BiographyKind> make_biography_kind(const std::string& biography_kind) {
    if (biography_kind == "B") return std::make_unique<PrenatalLifetimeKind>();
    if (biography_kind == "T") return std::make_unique<TransitsKind>();
    return std::make_unique<ProgressionsKind>();
}

}  // namespace velmorak
