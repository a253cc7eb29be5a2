/*
 * Fills the position lists of a CalculationState either for an event slot or for a bare Julian
 * day. Both entry points run the same position step, then move the geocentric longitudes into the
 * chart's frame, apply the Tychonic view and append stars, fixed points and the Moon's node. The
 * chart path first turns the slot's clock and place into Universal Time, can run the position step
 * twice to find retrograde motion, and ends with the points drawn from the houses. The steps share
 * the state and its list counts, so their order matters: appended entries must come after the
 * frame shift, and each later step builds on the counts left by the one before.
 */
#include "core/chart_pipeline.h"

#include "core/angles.h"
#include "core/date_span.h"
#include "core/kepler_bodies.h"
#include "core/legacy_numeric.h"
#include "core/lemnicentric.h"
#include "core/messages.h"
#include "core/moon.h"
#include "core/nutation.h"
#include "core/planetary_nodes.h"
#include "core/planetary_series.h"
#include "core/series_time.h"
#include "core/tabulated_positions.h"
#include "core/constant_tables.h"

#include <algorithm>

namespace velmorak {

namespace {

namespace column {
inline constexpr int F_Lat_deg = 7, F_Lat_ns = 8, F_lat_min = 9, F_lat_sec = 10;
inline constexpr int F_long_deg = 11, F_long_ew = 12, F_long_min = 13, F_long_sec = 14;
inline constexpr int F_day = 15, F_month = 16, F_year = 17, F_gj = 18;
inline constexpr int F_hours = 19, F_mins = 20, F_secs = 21, F_msecs = 22;
// F_lz decides how the clock becomes Universal Time: "Z" or "M" uses the meridian and F_dst
// columns, while another value uses the longitude of the place itself.
inline constexpr int F_lz = 24, F_med_deg = 25, F_med_ew = 26, F_med_min = 27, F_dst = 28;
inline constexpr int F_moon_on_asc = 45;
}  // namespace column

// Chart adds the sidereal time, the houses and the lemnicentric positions to the shared step;
// Positions has no place and no slot to read them from.
enum class Pipeline { Chart, Positions };

// Longitude counts west as positive, as slot_longitude_degrees returns it.
struct Place {
    double latitude_deg = 0.0;
    double longitude_deg = 0.0;
};

// Steps shared by both pipelines: counts, lunar arguments, nutation, (sidereal time),
// zodiac offset, (houses), Moon, Sun and planets.
void position_step(CalculationState& state, double& jd, const ChartInputs& in, Pipeline pipeline,
                   const Place& place, const ChartSlotColumns* slot) {
    auto& p = state.position_lists;
    const auto& sw = state.calculation_switches;
    // Later steps append entries and raise these counts, so each pass starts again from the fixed
    // bodies; otherwise the second pass of a chart would append behind the entries of the first.
    p.geo_count = kGeoFixedCount;
    p.helio_count = kHelioFixedCount;
    p.lemni_count = kLemniFixedCount;
    lunar_arguments(state);
    // Nutation has to be known before the apparent sidereal time below, which is the mean sidereal
    // time corrected for it.
    calculate_nutation(state, state.time.time_te[0]);
    if (pipeline == Pipeline::Chart) {
        // Fifteen degrees make one hour, and west is positive, so a place at 30° W has a sidereal
        // time 2 hours behind Greenwich.
        state.time.local_sidereal_time =
            apparent_sidereal_time(state, greenwich_sidereal_time(state.time.time_tu)) - place.longitude_deg / 15.0;
    }
    // Callers without a message sink (checks, benchmarks) still get the vernal point; what it
    // would say goes nowhere.
    if (in.messages != nullptr) {
        calculate_vernal_point(state, in.zodiac, *in.messages);
    } else {
        RecordingMessages unheard;
        calculate_vernal_point(state, in.zodiac, unheard);
    }
    const ChartParts& parts = in.parts;
    if (pipeline == Pipeline::Chart && parts.houses) {
        // The slot is dereferenced only on the chart path; calculate_positions passes a null slot.
        calculate_houses(state, state.time.local_sidereal_time, place.latitude_deg, in.house_options,
                         (*slot)[column::F_moon_on_asc]);
    }
    if (parts.moon) {
        if (sw.moon_longitude != 0) moon_longitude_series(state);
        if (sw.moon_latitude != 0) moon_latitude_series(state);
        if (sw.moon_distance != 0) moon_distance_series(state);
    }
    if (sw.sun != 0) earth_position(state, -1, in.actual_position);
    if (sw.planets != 0) {
        using Planet = void (*)(CalculationState&, double&, bool, SetTimeArguments);
        // The order of this table is part of the result: a planet can leave the Earth at its own
        // retarded instant for the next one, so reordering would change positions.
        constexpr Planet series_planets[] = {mercury_position, venus_position, mars_position, jupiter_position,
                                             saturn_position};
        // The part count is a prefix of the table: planets = 3 runs Mercury, Venus and Mars, and
        // values above 5 go on to the tabulated planets below.
        for (int k = 0; k < 5 && k < parts.planets; ++k) {
            series_planets[k](state, jd, in.actual_position, set_time_arguments_ut);
        }
        TabulatedTables* tables = in.tabulated_tables;
        if (tables != nullptr) {
            // The three outer planets take the message sink by reference, so a caller that
            // supplies tables and asks for planets of 6 or more must supply messages too.
            if (parts.planets >= 6)
                uranus_position(state, *tables, *in.messages, jd, in.actual_position, set_time_arguments_ut);
            if (parts.planets >= 7)
                neptune_position(state, *tables, *in.messages, jd, in.actual_position, set_time_arguments_ut);
            if (parts.planets >= 8)
                pluto_position(state, *tables, *in.messages, jd, in.actual_position, set_time_arguments_ut);
        }
        if (parts.nodes_perihelia) calculate_nodes_and_perihelia(state);
        if (parts.kepler_bodies) add_kepler_bodies(state, in.quaoar, in.sedna);
        if (tables != nullptr) {
            if (in.chiron != 0 && parts.chiron) {
                chiron_position(state, *tables, jd, in.actual_position, set_time_arguments_ut);
            }
            if (in.asteroids != 0) {
                using Asteroid = void (*)(CalculationState&, TabulatedTables&, double&, bool, SetTimeArguments);
                constexpr Asteroid asteroids[] = {juno_position, vesta_position, ceres_position, pallas_position};
                // Also a prefix: asteroids = 2 computes Juno and Vesta and leaves the other two
                // entries alone.
                for (int k = 0; k < 4 && k < parts.asteroids; ++k) {
                    asteroids[k](state, *tables, jd, in.actual_position, set_time_arguments_ut);
                }
            }
        }
        // Being inside the shared step, this runs in the motion pass as well, which gives
        // calculate_chart two sets of lemnicentric longitudes to compare.
        if (pipeline == Pipeline::Chart && parts.lemnicentric) calculate_lemnicentric_positions(state);
    }
}

// Whether Chiron's table served this instant and Chiron stands in the geocentric
// list (the extra point needs it).
bool chiron_in_lists(const CalculationState& state) {
    if (state.chiron_table_ok != -1) return false;
    // List entries count from 1, so an index still 0 after the search means that the glyph is not
    // listed.
    std::int16_t index = 0;
    find_body_index(state, "Geocentric", glyph_text(glyph_chiron), index);
    return index != 0;
}

// Adds the shift in place, so it must run once per calculation. It must also run before stars,
// fixed points and chart points are appended, since it moves every entry up to geo_count and
// rebuilds the display list from them.
void nutation_and_display(CalculationState& state) {
    auto& p = state.position_lists;
    const double shift = geocentric_frame_shift(state);
    for (int i = 1; i <= p.geo_count; ++i) {
        p.geo_longitudes[i] = p.geo_longitudes[i] + shift;
        p.display_longitudes[i] = p.geo_longitudes[i];
        p.display_glyphs[i] = p.geo_glyphs[i];
    }
    p.display_count = p.geo_count;
}

// Replaces geocentric entries from 3 on with the heliocentric entry one place lower, because the
// geocentric list has one more body ahead of Mercury; the Sun and Moon stay geocentric. It follows
// nutation_and_display so that the copied longitudes are not shifted. The retrograde marks are
// cleared because they were found from geocentric motion.
void tychonic_view(CalculationState& state, std::string_view world_view) {
    if (world_view != "Tychonic") return;
    auto& p = state.position_lists;
    for (int i = 3; i <= p.geo_count; ++i) {
        p.geo_longitudes[i] = p.helio_longitudes[i - 1];
        p.display_longitudes[i] = p.helio_longitudes[i - 1];
        p.geo_latitudes[i] = p.helio_latitudes[i - 1];
        p.geo_distances[i] = p.helio_distances[i - 1];
        p.geo_retrograde[i].clear();
    }
}

// Room the fixed points must leave for the entries appended after them.
ListReserve reserve_after_fixed_points(const CalculationState& state, const ChartInputs& in, Pipeline pipeline,
                                       bool chiron_ok) {
    // These conditions mirror the ones under which the later points are appended, so a change
    // there needs the same change here. With node, perigee, part of fortune, Ascendant and
    // Midheaven on and no extra point, the reserve is 2 + 2 + 1 = 5 geocentric entries and 1 + 1 +
    // 1 + 1 + 1 = 5 display entries.
    ListReserve r;
    if (state.calculation_switches.moon_node != 0) {
        if (in.moon_node >= 1) {
            r.geo += 2;
            r.display += 1;
        }
        if (in.moon_peri >= 1) {
            r.geo += 2;
            r.display += 1;
        }
    }
    if (pipeline == Pipeline::Chart) {
        if (in.extra_point == 1 && in.chiron == 1 && chiron_ok) {
            r.geo += 1;
            r.display += 1;
        }
        if (state.houses.houses_in_use != "None") {
            if (in.show_part_of_fortune == 1) {
                r.geo += 1;
                r.display += 1;
            }
            if (!in.exclude_ascendant) r.display += 1;
            if (!in.exclude_midheaven) r.display += 1;
        }
    }
    return r;
}

// stars_in_charts governs the fixed points as well as the stars: at 0 neither is added.
void stars_and_fixed_points(CalculationState& state, const ChartInputs& in, Pipeline pipeline, bool chiron_ok) {
    if (in.chart_stars.chart_star_count > 0 && in.stars_in_charts != 0) {
        add_chart_stars(state, in.chart_stars, in.stars_actual_position);
    }
    if (in.stars_in_charts != 0) {
        add_fixed_points(state, in.fixed_points, in.zodiac.current_zodiac, in.world_view,
                         reserve_after_fixed_points(state, in, pipeline, chiron_ok));
    }
}

void append_geo_and_display(PositionLists& p, double longitude, GlyphCode glyph) {
    // Both lists are checked before either count moves, so an entry refused for the second list
    // does not leave the first one longer.
    check_list_entry(p.geo_count + 1, kGeoSize);
    check_list_entry(p.display_count + 1, kDisplaySize);
    ++p.geo_count;
    p.geo_longitudes[p.geo_count] = longitude;
    p.geo_glyphs[p.geo_count] = glyph_text(glyph);
    ++p.display_count;
    p.display_longitudes[p.display_count] = longitude;
    p.display_glyphs[p.display_count] = glyph_text(glyph);
}

// The Ascendant and Midheaven go through here: they are drawn, but do not become entries of the
// geocentric list.
void append_display(PositionLists& p, double longitude, GlyphCode glyph) {
    check_list_entry(p.display_count + 1, kDisplaySize);
    ++p.display_count;
    p.display_longitudes[p.display_count] = longitude;
    p.display_glyphs[p.display_count] = glyph_text(glyph);
}

}  // namespace

ChartParts chart_parts_for(std::string_view view, std::string_view glyph) {
    ChartParts parts = kChartCore;
    // The cast to unsigned char keeps glyphs above 127 positive, so they compare correctly with
    // codes such as 163. A glyph that is empty or longer than one byte becomes 0.
    const GlyphCode code = glyph.size() == 1 ? static_cast<unsigned char>(glyph[0]) : GlyphCode{0};
    if (code == glyph_ascendant || code == glyph_midheaven) {
        parts.houses = true;
        return parts;
    }
    // Set without returning, so the lemnicentric flag is kept together with whatever the glyph
    // asks for below.
    if (view == "Lemnicentric") parts.lemnicentric = true;
    if (code == glyph_moon_nodes[0] || code == glyph_moon_nodes[1] || code == glyph_moon_apsides[0] ||
        code == glyph_moon_apsides[1]) {
        parts.moon_node = true;
        return parts;
    }
    if (code == glyph_bodies[1]) {
        parts.moon = true;
        return parts;
    }
    // Mercury .. Pluto are glyphs 163 .. 170.
    if (code >= glyph_bodies[2] && code <= glyph_bodies[9]) {
        // Mars has glyph 165, so 165 - 163 + 1 = 3 and the planets up to Mars are computed.
        parts.planets = static_cast<std::int16_t>(code - glyph_bodies[2] + 1);
        return parts;
    }
    // Chiron and the asteroids come after Pluto, the asteroids after Chiron.
    const std::array<GlyphCode, 4> asteroid_order = {glyph_juno, glyph_vesta, glyph_ceres, glyph_pallas};
    for (std::size_t k = 0; k < asteroid_order.size(); ++k) {
        if (code == asteroid_order[k]) {
            parts.planets = 8;
            parts.chiron = true;
            // Ceres is found at k = 2 and gives 3, which runs Juno, Vesta and Ceres.
            parts.asteroids = static_cast<std::int16_t>(k + 1);
            return parts;
        }
    }
    if (code == glyph_chiron) {
        parts.planets = 8;
        parts.chiron = true;
    }
    // The Sun and the Earth come with every calculation.
    return parts;
}

ChartParts combine(const ChartParts& a, const ChartParts& b) {
    // Starts as the whole chart by its defaults, so a field added to ChartParts must be merged
    // here too, or each combination would ask for that part.
    ChartParts c;
    c.moon = a.moon || b.moon;
    // Counts are prefixes, so the larger one covers both requests: 3 and 6 give 6.
    c.planets = std::max(a.planets, b.planets);
    c.nodes_perihelia = a.nodes_perihelia || b.nodes_perihelia;
    c.kepler_bodies = a.kepler_bodies || b.kepler_bodies;
    c.chiron = a.chiron || b.chiron;
    c.asteroids = std::max(a.asteroids, b.asteroids);
    c.lemnicentric = a.lemnicentric || b.lemnicentric;
    c.houses = a.houses || b.houses;
    c.stars_and_fixed_points = a.stars_and_fixed_points || b.stars_and_fixed_points;
    c.moon_node = a.moon_node || b.moon_node;
    return c;
}

// Must run before the first calculation: the display glyphs are copied from these entries, and
// find_body_index searches them.
void set_start_glyphs(PositionLists& lists) {
    for (int i = 1; i <= kGeoFixedCount; ++i) lists.geo_glyphs[i] = glyph_text(geo_glyphs_start[i]);
    for (int i = 1; i <= kHelioFixedCount; ++i) lists.helio_glyphs[i] = glyph_text(helio_glyphs_start[i]);
    for (int i = 1; i <= kLemniFixedCount; ++i) lists.lemni_glyphs[i] = glyph_text(lemni_glyphs_start[i]);
}

double slot_latitude_degrees(const ChartSlotColumns& slot) {
    double latitude = val(slot[column::F_Lat_deg]) + val(slot[column::F_lat_min]) / 60.0 +
                      val(slot[column::F_lat_sec]) / 3600.0;
    // The sign is applied to the finished sum, so minutes and seconds count away from the equator
    // and 0° 30′ S correctly gives -0.5.
    if (slot[column::F_Lat_ns] == "S") latitude = -latitude;
    return latitude;
}

double slot_longitude_degrees(const ChartSlotColumns& slot) {
    double longitude = val(slot[column::F_long_deg]) + val(slot[column::F_long_min]) / 60.0 +
                       val(slot[column::F_long_sec]) / 3600.0;
    if (slot[column::F_long_ew] == "E") longitude = -longitude;
    return longitude;
}

void calculate_chart(CalculationState& state, const ChartSlotColumns& slot, std::int16_t with_motion,
                     const ChartInputs& in) {
    auto& p = state.position_lists;
    auto& time = state.time;
    // The clock time as a fraction of a day: 18:30 gives 18.5 / 24 = 0.7708.
    const double clock = (val(slot[column::F_hours]) + val(slot[column::F_mins]) / 60.0 +
                          val(slot[column::F_secs]) / 3600.0 + val(slot[column::F_msecs]) / 3600000.0) /
                         24.0;
    Place place;
    place.latitude_deg = slot_latitude_degrees(slot);
    place.longitude_deg = slot_longitude_degrees(slot);

    const std::int16_t day = to_int16(val(slot[column::F_day]));
    const std::int16_t month = to_int16(val(slot[column::F_month]));
    const std::int16_t year = to_int16(val(slot[column::F_year]));
    const std::string& calendar = slot[column::F_gj];
    // Taken with no day fraction and no zone correction, so the weekday belongs to the date as
    // written in the slot, even when Universal Time falls on a neighbouring day.
    const double civil_day = julian_day(day, month, year, calendar, 0.0);

    double correction = 0.0;
    const std::string& zone_kind = slot[column::F_lz];
    if (zone_kind == "Z" || zone_kind == "M") {
        // Hours to add to the clock to reach Universal Time. A meridian of 15° E gives -1, and one
        // hour of F_dst makes it -2, so 12:00 becomes 10:00.
        double meridian_hours = (val(slot[column::F_med_deg]) + val(slot[column::F_med_min]) / 60.0) / 15.0;
        if (slot[column::F_med_ew] == "E") meridian_hours = -meridian_hours;
        correction = (meridian_hours - val(slot[column::F_dst])) / 24.0;
    } else {
        // Local mean time: 30° W gives 30 / 360 of a day, which is 2 hours to add.
        correction = place.longitude_deg / 360.0;
    }
    const double jd0 = julian_day(day, month, year, calendar, clock + correction);
    // An instant the outer-planet table does not serve is refused, when the chart reads
    // that table, before anything of the last chart is cleared or any series runs.
    const bool reads_outer_table =
        in.tabulated_tables != nullptr && state.calculation_switches.planets != 0 && in.parts.planets >= 6;
    if (reads_outer_table && !julian_day_served(jd0)) throw ChartDateRefused{calendar};
    state.chart.place_latitude = place.latitude_deg * kDegToRad;
    time.event_day_of_week = static_cast<double>(day_of_week(civil_day));
    time.chart_julian_day = jd0;

    // Without this, bodies left out of this calculation would show the coordinates of the previous
    // chart.
    p.geo_longitudes.fill(0.0);
    p.geo_latitudes.fill(0.0);
    p.geo_distances.fill(0.0);
    for (auto& mark : p.geo_retrograde) mark.clear();
    for (auto& mark : p.lemni_retrograde) mark.clear();
    state.chart.zodiac_offset_deg = 0.0;
    state.zodiac_offset = 0.0;
    state.chart.fixed_point_count = 0;

    // The motion pass goes first, so that the second pass leaves the sidereal time, houses and
    // lists of the event's own instant in the state.
    if (with_motion == -1) {
        time.chart_julian_day = jd0 + (1.0 / 60.0) / 24.0;
        set_time_arguments_ut(state, time.chart_julian_day);
        position_step(state, time.chart_julian_day, in, Pipeline::Chart, place, &slot);
        for (int i = 1; i <= p.geo_count; ++i) p.geo_motion[i] = p.geo_longitudes[i];
        for (int i = 1; i <= p.helio_count; ++i) {
            p.helio_motion_longitudes[i] = p.helio_longitudes[i];
            p.helio_motion_nodes[i] = p.helio_nodes[i];
            p.helio_motion_perihelia[i] = p.helio_perihelia[i];
        }
        for (int i = 1; i <= p.lemni_count; ++i) p.lemni_motion_longitudes[i] = p.lemni_longitudes[i];
        // The planet routines receive this field by reference and may change it, so the event's
        // instant is put back before the second pass.
        time.chart_julian_day = jd0;
    }

    set_time_arguments_ut(state, time.chart_julian_day);
    time.chart_julian_day = jd0;
    position_step(state, time.chart_julian_day, in, Pipeline::Chart, place, &slot);

    if (with_motion == -1) {
        // The lists hold the event's instant and geo_motion one minute later, so a positive
        // difference means the body is moving backwards. Entries 1 and 2, the Sun and Moon, get no
        // mark. The comparison has to precede nutation_and_display: shifting only one side would
        // swamp a minute's motion of a slow planet.
        for (int i = 3; i <= p.geo_count; ++i) {
            if (signed_difference_rad(p.geo_longitudes[i], p.geo_motion[i]) > 0.0) p.geo_retrograde[i].assign(1, 'R');
        }
        for (int i = 3; i <= p.lemni_count; ++i) {
            if (signed_difference_rad(p.lemni_longitudes[i], p.lemni_motion_longitudes[i]) > 0.0) {
                p.lemni_retrograde[i].assign(1, 'R');
            }
        }
    }

    nutation_and_display(state);
    tychonic_view(state, in.world_view);
    // The base counts record where the bodies end, before stars and points are appended.
    p.geo_base_count = p.geo_count;
    p.helio_base_count = p.helio_count;

    const bool chiron_ok = chiron_in_lists(state);
    if (in.parts.stars_and_fixed_points) stars_and_fixed_points(state, in, Pipeline::Chart, chiron_ok);
    if (state.calculation_switches.moon_node != 0 && in.parts.moon_node) {
        calculate_moon_node(state, -1, in.moon_node, in.moon_peri);
    }
    // The extra point, the part of fortune and the angles of the display list stand on the houses.
    if (!in.parts.houses) return;
    // Stands before the "None" test because this point needs the Ascendant but no house division;
    // the reserve treats it the same way.
    if (in.extra_point == 1 && in.chiron == 1 && chiron_ok) {
        midpoint_sensitive_point(state);
        append_geo_and_display(p, state.chart.extra_point_longitude, glyph_extra_point);
    }
    if (state.houses.houses_in_use == "None") return;
    if (in.show_part_of_fortune == 1) {
        calculate_part_of_fortune(state);
        append_geo_and_display(p, state.chart.part_of_fortune_longitude, glyph_part_of_fortune);
    }
    if (!in.exclude_ascendant) append_display(p, state.houses.ascendant, glyph_ascendant);
    if (!in.exclude_midheaven) append_display(p, state.houses.midheaven, glyph_midheaven);
}

// Clears no coordinates, unlike calculate_chart, so entries of parts the caller leaves out keep
// their earlier values.
void calculate_positions(CalculationState& state, double& jd, const ChartInputs& in) {
    auto& p = state.position_lists;
    state.chart.zodiac_offset_deg = 0.0;
    state.zodiac_offset = 0.0;
    set_time_arguments_ut(state, jd);
    // position_step hands jd to the planet routines by reference; the saved value restores what
    // the caller passed.
    const double kept = jd;
    state.chart.fixed_point_count = 0;
    position_step(state, jd, in, Pipeline::Positions, Place{}, nullptr);
    jd = kept;
    nutation_and_display(state);
    tychonic_view(state, in.world_view);
    if (in.parts.lemnicentric) calculate_lemnicentric_positions(state);
    const bool chiron_ok = chiron_in_lists(state);
    if (in.parts.stars_and_fixed_points) stars_and_fixed_points(state, in, Pipeline::Positions, chiron_ok);
    if (state.calculation_switches.moon_node != 0 && in.parts.moon_node) {
        calculate_moon_node(state, -1, in.moon_node, in.moon_peri);
    }
    (void)p;
}

}  // namespace velmorak
