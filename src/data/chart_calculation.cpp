/*
 * Brings the program's options, chart slots, fixed points and star catalogue together as
 * ChartInputs and runs the core calculations with them. The calculations write into one shared
 * CalculationState, so each new chart replaces the position lists of the one before. That is why
 * the progression and two-chart functions copy what they need from the first chart before they
 * calculate the second, and why the order of their calls matters. Values read from record sets are
 * kept in the context and read again after a write, during an edit or when their sources change.
 */
#include "data/chart_calculation.h"

#include "core/messages.h"
#include "core/progressions.h"
#include "data/aspect_set.h"
#include "data/chart_options.h"
#include "data/option_values.h"
#include "data/option_views.h"
#include "data/program_options.h"
#include "data/row_faults.h"
#include "data/star_catalogue.h"
#include "platform/runtime_error.h"

#include <vector>

namespace velmorak {

namespace {

// A value that is no number (another program's, told at the start) is unset, as no value is.
std::optional<double> number_or_unset(const db::Value& value) { return usable_number(value); }

// Null becomes unset, while an empty text remains a value of its own.
std::optional<std::string> text_or_unset(const db::Value& value) {
    if (value.is_null()) return std::nullopt;
    return value.as_text();
}

// Gives a reference into the slot table. A negative slot is tested before the cast, which would
// otherwise turn it into a huge index, and a bad slot ends in an error rather than a read outside
// the table.
const ChartSlotColumns& slot_columns(ChartSlotTable slots, std::int16_t slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots.size()) {
        throw RuntimeError(error_number::subscript_out_of_range, "Subscript out of range");
    }
    return slots[static_cast<std::size_t>(slot)];
}

// The columns are indexed by the event field number itself, without the minus one that the birth
// import uses for its array. The numbers are the same ones: 15 to 17 the date, 19 to 22 the time,
// 24 to 28 the zone correction. Column 23, which the birth import fills with F_time_zone, is not
// passed on.
EventTimeFields event_time_fields(const ChartSlotColumns& s) {
    EventTimeFields f;
    f.F_long_deg = s[11];
    f.F_long_ew = s[12];
    f.F_long_min = s[13];
    f.F_long_sec = s[14];
    f.F_day = s[15];
    f.F_month = s[16];
    f.F_year = s[17];
    f.F_gj = s[18];
    f.F_hours = s[19];
    f.F_mins = s[20];
    f.F_secs = s[21];
    f.F_msecs = s[22];
    f.F_lz = s[24];
    f.F_med_deg = s[25];
    f.F_med_ew = s[26];
    f.F_med_min = s[27];
    f.F_dst = s[28];
    return f;
}

// Field numbers used directly as indices, as in event_time_fields.
constexpr int kEventNameColumn = 1;
constexpr int kMoonOnAscColumn = 45;

}  // namespace

// Returns how many records were filled. Entries from that count on keep whatever an earlier
// reading left in them, so callers have to go by the count and not by the size of the array.
int read_fixed_points(db::Recordset& recordset, std::array<FixedPointRecord, kFixedPointRecords>& records) {
    int count = 0;
    // Starts from the first record wherever the record set stood, and leaves it after the last one
    // read; the caller's position is not restored.
    recordset.move_first();
    // The table is made for twelve points; any further record is left out.
    while (!recordset.eof() && count < kFixedPointRecords) {
        FixedPointRecord& r = records[static_cast<std::size_t>(count)];
        r.active = number_or_unset(recordset.get("active"));
        r.zodiac = text_or_unset(recordset.get("zodiac"));
        r.degs = number_or_unset(recordset.get("degs"));
        r.mins = number_or_unset(recordset.get("mins"));
        r.world_view = text_or_unset(recordset.get("world_view"));
        r.sigil = text_or_unset(recordset.get("sigil"));
        ++count;
        recordset.move_next();
    }
    return count;
}

// Notes values that are present but are no numbers. read_fixed_points takes such values as unset
// without a word, so this is where they become known.
void check_fixed_points(db::Recordset& recordset, RowFaults& faults) {
    int count = 0;
    recordset.move_first();
    // Stops at the same limit as read_fixed_points, so no fault is noted for a record that the
    // charts leave out.
    for (; !recordset.eof() && count < kFixedPointRecords; ++count, recordset.move_next()) {
        for (const std::string_view field : {"active", "degs", "mins"}) {
            const db::Value value = recordset.get(field);
            // Null is a permitted way of leaving the field unset and is no fault.
            if (value.is_null() || usable_number(value)) continue;
            const std::string name = shortened_text(recordset.get("Name").text_or_empty());
            // Without a name the description stays empty, and the row number has to identify the
            // record.
            faults.note({"stars.mdb", "fixed", recordset.bookmark().row,
                         name.empty() ? std::string() : "the fixed point \"" + name + "\"", std::string(field), value,
                         "a number"});
        }
    }
}

namespace {

// Reads the option fields and the fixed table into the context unless what it holds
// was read since the last write through the layer, under the same conditions.
void refresh_record_values(ChartCalculationContext& context) {
    ChartRecordValues& v = context.record_values;
    const db::Recordset* options = context.program_options.recordset.get();
    db::Recordset* fixed = context.fixed_points_recordset;
    // The fixed table is read only when the option wants stars in charts and a record set is
    // there. This is one of the conditions compared below, so switching the option on forces a
    // reading even if nothing was written.
    const bool with_fixed = context.current_option_set.stars_in_charts != 0 && fixed != nullptr;
    // A record set in an edit reads its unsaved values: those are never kept.
    const bool editing = (options != nullptr && options->editing()) || (with_fixed && fixed->editing());
    // All the conditions have to hold together. The write count reveals changed contents, and the
    // two pointers reveal that another record set was put in place. If the count was 7 at the last
    // reading and is 8 now, everything is read again.
    if (v.kept && !editing && v.write_count == db::write_count() && v.option_recordset == options &&
        v.fixed_points_recordset == fixed && v.with_fixed_points == with_fixed) {
        return;
    }
    // Cleared before the first read: if one of them throws, the half-filled values are not taken
    // for good ones at the next call.
    v.kept = false;
    const ProgramOptions& p = context.program_options;
    v.actual_position = p.field("actual_position");
    v.exclude_ascendant = p.exclude_ascendant();
    v.exclude_midheaven = p.exclude_midheaven();
    // Without fixed points the count is 0 and the array is left alone, so old records may still be
    // in it.
    v.fixed_point_count = with_fixed ? read_fixed_points(*fixed, context.fixed_points) : 0;
    // Reading can itself count as a change (a connection's first look at its file),
    // so the count is taken after it.
    v.write_count = db::write_count();
    v.option_recordset = options;
    v.fixed_points_recordset = fixed;
    v.with_fixed_points = with_fixed;
    // Values read during an edit serve the current calculation, but the next call reads them
    // again.
    v.kept = !editing;
}

}  // namespace

// The result points into the context: the star lists, the fixed points and the messages are not
// copied. The context therefore has to outlive the inputs, and a later refresh can change the
// fixed points under them.
ChartInputs chart_inputs(ChartCalculationContext& context) {
    const CurrentOptionSet& o = context.current_option_set;
    ChartInputs in;
    in.zodiac.current_zodiac = o.current_zodiac;
    in.zodiac.sidereal_reference = context.zodiac.sidereal_reference;
    in.zodiac.sidereal_reference_longitude = context.zodiac.sidereal_reference_longitude;
    in.zodiac.epoch_zodiac_offset = context.zodiac.epoch_zodiac_offset;
    in.zodiac.moon_node = o.moon_node;
    in.zodiac.moon_peri = o.moon_peri;
    in.house_options = house_options(o);
    in.world_view = context.world_view;
    in.moon_node = o.moon_node;
    in.moon_peri = o.moon_peri;
    in.chiron = o.chiron;
    in.asteroids = o.asteroids;
    in.quaoar = o.quaoar;
    in.sedna = o.sedna;
    in.stars_in_charts = o.stars_in_charts;
    in.show_part_of_fortune = o.show_part_of_fortune;
    in.extra_point = o.extra_point;
    // Has to come before the lines below, which take the option values and the number of fixed
    // points from the refreshed record_values.
    refresh_record_values(context);
    const ChartRecordValues& kept = context.record_values;
    // Null: geometric planets, but the stars' aberration applied.
    in.actual_position = !option_is_false(kept.actual_position);
    in.stars_actual_position = option_flag(kept.actual_position);
    in.exclude_ascendant = kept.exclude_ascendant;
    in.exclude_midheaven = kept.exclude_midheaven;
    const StarCatalogue& stars = context.star_catalogue;
    in.chart_stars.chart_star_count = stars.chart_star_count;
    in.chart_stars.chart_star_coordinates = &stars.chart_star_coordinates;
    in.chart_stars.chart_star_data = &stars.chart_star_data;
    in.chart_stars.chart_star_glyphs = &stars.chart_star_glyphs;
    const int fixed = kept.fixed_point_count;
    // Covers just the records that were read: with 5 fixed points the span has 5 entries, and
    // leftovers further on in the array stay out of reach.
    in.fixed_points = std::span<const FixedPointRecord>(context.fixed_points.data(), static_cast<std::size_t>(fixed));
    in.tabulated_tables = context.tabulated_tables;
    in.messages = &context.messages;
    return in;
}

void calculate_chart(ChartCalculationContext& context, ChartSlotTable slots, std::int16_t slot,
                     std::int16_t with_motion) {
    // Looked up first, so a bad slot throws before any record is read or the state is changed.
    const ChartSlotColumns& columns = slot_columns(slots, slot);
    const ChartInputs in = chart_inputs(context);
    calculate_chart(context.state, columns, with_motion, in);
}

void calculate_positions(ChartCalculationContext& context, double& jd) {
    const ChartInputs in = chart_inputs(context);
    calculate_positions(context.state, jd, in);
}

// Leaves the progressed chart in context.state. "Secondary" ends with the target slot's chart and
// houses from the progressed sidereal time; "Solar Arc" and "OD" end with the radix chart directed
// by an arc. The method names are compared exactly, and any other text ends in the fatal error.
void calculate_progressed_event(ChartCalculationContext& context, ChartSlotTable slots, std::int16_t radix_slot,
                                std::int16_t target_slot) {
    CalculationState& state = context.state;
    const std::string& method = context.progression_method;
    if (method == "Secondary") {
        calculate_chart(context, slots, radix_slot, 0);
        // The day and the sidereal time of the radix are copied, because the steps for the target
        // write to the same state.time.
        const double radix_jd = state.time.chart_julian_day;
        const double radix_sidereal_time = state.time.local_sidereal_time;
        const ChartSlotColumns& target = slot_columns(slots, target_slot);
        const double latitude = slot_latitude_degrees(target);
        // Puts the target's day into state.time, from where the next line takes it. The full
        // target chart cannot come first, as the progressed sidereal time is worked out from this
        // day.
        event_julian_day(state.time, event_time_fields(target));
        const double target_jd = state.time.chart_julian_day;
        // Stored before the target chart is calculated and read from the state again for the
        // houses, so calculate_chart must leave this value as it is.
        state.chart.progressed_sidereal_time = progressed_sidereal_time(radix_sidereal_time, target_jd, radix_jd);
        calculate_chart(context, slots, target_slot, 0);
        // Comes after the target chart, so that the houses in the state follow the progressed
        // sidereal time and not the target's own time.
        calculate_houses(state, state.chart.progressed_sidereal_time, latitude,
                         house_options(context.current_option_set), target[kMoonOnAscColumn]);
    } else if (method == "Solar Arc") {
        // The target goes first and the radix second, since direct_chart works on the chart the
        // state holds, and that has to be the radix.
        calculate_chart(context, slots, target_slot, 0);
        // Copied now, because the radix calculation puts its own Sun at this entry. The two Suns
        // together give the arc.
        const double progressed_sun = state.position_lists.geo_longitudes[geo_entry::sun];
        calculate_chart(context, slots, radix_slot, 0);
        direct_chart(state, solar_arc(progressed_sun, state.position_lists.geo_longitudes[geo_entry::sun]));
    } else if (method == "OD") {
        const double target_jd = event_julian_day(event_time_fields(slot_columns(slots, target_slot)));
        state.time.chart_julian_day = target_jd;
        // From here on chart_julian_day is the radix's day. The target's day survives in
        // target_jd, and the arc is taken between the two.
        calculate_chart(context, slots, radix_slot, 0);
        direct_chart(state, one_degree_arc(target_jd, state.time.chart_julian_day));
    } else {
        fatal_error(context.messages, "calculate progressed event", fatal_code_text("QZ12"));
    }
}

// Hands an aspect set to the core with its count cut down, where needed, to what the shortest of
// its nine lists can supply.
AspectDefinitions aspect_definitions(const AspectSet& a) {
    AspectDefinitions d;
    d.aspect_count = a.aspect_count;
    d.aspect_angles = a.aspect_angles;
    d.aspect_digraphs = a.aspect_digraphs;
    d.aspect_set_glyphs = a.aspect_set_glyphs;
    d.aspect_aspectogram = a.aspect_aspectogram;
    d.orbs_sun = a.orbs_sun;
    d.orbs_moon = a.orbs_moon;
    d.orbs_planets = a.orbs_planets;
    d.orbs_elements = a.orbs_elements;
    d.orbs_stars = a.orbs_stars;
    // A set can hold fewer entries than its count says only through a fault; never
    // read past what is there.
    std::size_t shortest = d.aspect_angles.size();
    for (std::size_t n : {d.aspect_digraphs.size(), d.aspect_set_glyphs.size(), d.aspect_aspectogram.size(),
                          d.orbs_sun.size(), d.orbs_moon.size(), d.orbs_planets.size(), d.orbs_elements.size(),
                          d.orbs_stars.size()}) {
        shortest = std::min(shortest, n);
    }
    // Entry 0 is not counted as an aspect, so a list of 9 entries serves aspects 1 to 8: a count
    // of 10 is then lowered to 8. An empty list leaves no aspects at all, and is handled apart
    // because 0 - 1 would wrap around to a huge unsigned number.
    if (shortest == 0) {
        d.aspect_count = 0;
    } else if (static_cast<std::size_t>(d.aspect_count) > shortest - 1) {
        d.aspect_count = static_cast<std::int16_t>(shortest - 1);
    }
    return d;
}

ChartStarGlyphs chart_star_glyphs(const StarCatalogue& star_catalogue) { return star_catalogue.chart_star_glyphs; }

namespace {

// The chart of a slot for the progressed geocentric matrix: a slot whose event name
// begins with "Progressed" holds the target of a progression of the radix.
void obtain_progressed_or_chart(ChartCalculationContext& context, ChartSlotTable slots, std::int16_t slot,
                                std::int16_t radix_slot) {
    const std::string& name = slot_columns(slots, slot)[kEventNameColumn];
    // The comparison respects case and looks at the first 10 characters, so "Progressed 2001"
    // counts and "progressed" does not.
    if (name.compare(0, 10, "Progressed") == 0 && name.size() >= 10) {
        calculate_progressed_event(context, slots, radix_slot, slot);
    } else {
        // An ordinary slot is calculated with with_motion at -1 here, whereas the other calls in
        // these functions pass 0.
        calculate_chart(context, slots, slot, -1);
    }
}

// Chooses which of the state's position lists a two-chart matrix is built from.
enum class TwoChartList { Display, Helio, Lemni };

// The view holds pointers into the state's lists and no copies. After the next chart calculation
// they no longer show the same chart and may not even be valid, so a view has to be used or copied
// before that.
AspectListView list_view(const PositionLists& p, TwoChartList list) {
    switch (list) {
        case TwoChartList::Display:
            return {p.display_count, p.display_longitudes.data(), p.display_glyphs.data()};
        case TwoChartList::Helio:
            return {p.helio_count, p.helio_longitudes.data(), p.helio_glyphs.data()};
        case TwoChartList::Lemni:
        default:
            return {p.lemni_count, p.lemni_longitudes.data(), p.lemni_glyphs.data()};
    }
}

// Calculates both charts of a pair one after the other in the same state and fills `matrix` with
// the aspects between them. With `progressed` set, a slot named as progressed is calculated from
// two.predictive_slot as its radix; otherwise the slots are taken as they stand.
void two_events(ChartCalculationContext& context, ChartSlotTable slots, const TwoChartSlots& two,
                const AspectSet& aspect_set, TwoChartList list, AspectMatrix& matrix, bool progressed) {
    CalculationState& state = context.state;
    AspectMatrices& am = state.aspect_matrices;
    // A copy, so that the second chart can have its own world view without changing the caller's.
    // The second chart's positions are read through `state` below, which relies on the copy still
    // referring to the same calculation state.
    ChartCalculationContext second_context = context;
    if (!two.second_world_view.empty()) second_context.world_view = two.second_world_view;
    const auto obtain = [&](std::int16_t slot, ChartCalculationContext& c) {
        if (progressed) {
            obtain_progressed_or_chart(c, slots, slot, two.predictive_slot);
        } else {
            calculate_chart(c, slots, slot, 0);
        }
    };
    obtain(two.first_chart_slot, context);
    const AspectListView first = list_view(state.position_lists, list);
    am.matrix_sizes[0] = static_cast<std::int16_t>(first.count);
    // The lists count from 1 and entry 0 is unused, so 12 positions need 13 elements.
    am.first_chart_longitudes.assign(static_cast<std::size_t>(first.count) + 1, 0.0);
    am.first_chart_glyphs.assign(static_cast<std::size_t>(first.count) + 1, std::string());
    for (int i = 1; i <= first.count; ++i) {
        am.first_chart_longitudes[static_cast<std::size_t>(i)] = first.longitudes[i];
        am.first_chart_glyphs[static_cast<std::size_t>(i)] = first.glyphs[i];
    }
    // Overwrites the lists that `first` points to. Of that view just the count may be used from
    // here on; the longitudes and glyphs come from the copies made above.
    obtain(two.second_chart_slot, second_context);
    const AspectListView second = list_view(state.position_lists, list);
    am.matrix_sizes[1] = static_cast<std::int16_t>(second.count);
    // Joins the saved count with the copied lists, so the matrix sees the first chart although the
    // state now holds the second.
    const AspectListView kept{first.count, am.first_chart_longitudes.data(), am.first_chart_glyphs.data()};
    two_chart_matrix(matrix, kept, kept.count, second, aspect_definitions(aspect_set),
                     chart_star_glyphs(context.star_catalogue), FigureRule::AngleAboveZero, false);
}

}  // namespace

// The one pair function here that honours progressed slots; either of the two slots may be one.
void aspect_matrix_geo_progressed(ChartCalculationContext& context, ChartSlotTable slots,
                                  const TwoChartSlots& two, const AspectSet& aspect_set) {
    two_events(context, slots, two, aspect_set, TwoChartList::Display, context.state.aspect_matrices.geo, true);
}

// Both slots are calculated as ordinary charts: an event name beginning with "Progressed" makes no
// difference here, nor in the lemni version.
void aspect_matrix_helio_two_events(ChartCalculationContext& context, ChartSlotTable slots,
                                    const TwoChartSlots& two, const AspectSet& aspect_set) {
    two_events(context, slots, two, aspect_set, TwoChartList::Helio, context.state.aspect_matrices.helio, false);
}

void aspect_matrix_lemni_two_events(ChartCalculationContext& context, ChartSlotTable slots,
                                    const TwoChartSlots& two, const AspectSet& aspect_set) {
    two_events(context, slots, two, aspect_set, TwoChartList::Lemni, context.state.aspect_matrices.lemni, false);
}

// Sets the display positions of one chart against the helio positions of the other. It does not
// use two_events, because the two sides come from different lists.
void aspect_matrix_geo_helio_two_events(ChartCalculationContext& context, ChartSlotTable slots,
                                        const TwoChartSlots& two, const AspectSet& aspect_set,
                                        std::int16_t swap) {
    CalculationState& state = context.state;
    // chart_a supplies the display positions and chart_b the helio ones. With slots 0 and 1 and a
    // swap of 0, slot 0 is shown against the helio positions of slot 1; any other swap turns the
    // pair round.
    const std::int16_t chart_a = swap == 0 ? two.first_chart_slot : two.second_chart_slot;
    const std::int16_t chart_b = swap == 0 ? two.second_chart_slot : two.first_chart_slot;
    calculate_chart(context, slots, chart_a, 0);
    const auto& p = state.position_lists;
    // Copied with entry 0 included, hence the + 1, so that positions keep their numbering from 1.
    // `p` is a reference to the state's lists and shows chart_b after the next calculation.
    std::vector<double> longitudes(p.display_longitudes.begin(), p.display_longitudes.begin() + p.display_count + 1);
    std::vector<std::string> glyphs(p.display_glyphs.begin(), p.display_glyphs.begin() + p.display_count + 1);
    const int a_count = p.display_count;
    calculate_chart(context, slots, chart_b, 0);
    const AspectListView columns{a_count, longitudes.data(), glyphs.data()};
    two_chart_matrix(state.aspect_matrices.geo_helio, columns, p.display_count, list_view(p, TwoChartList::Helio),
                     aspect_definitions(aspect_set), chart_star_glyphs(context.star_catalogue),
                     FigureRule::AnyAngle, true);
}

}  // namespace velmorak
