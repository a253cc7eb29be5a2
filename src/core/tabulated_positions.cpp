/*
 * Places the slow outer planets and the optional minor bodies by interpolating once at the chart's
 * instant and, for an apparent position, a second time at the moment the light left the body. The
 * first pass supplies the distance that sets how far back the second goes. Instant, Earth and body
 * travel through the shared CalculationState, so each change of jd is followed by
 * set_time_arguments before anything is computed from it. Planets own fixed entries, while the
 * other bodies are worked out one place past the end of the lists and then appended.
 */
#include "core/tabulated_positions.h"

#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/planetary_series.h"

namespace velmorak {

namespace {

using OuterInterpolator = void (*)(CalculationState&, TabulatedTables&, Messages&);
using OptionalInterpolator = void (*)(CalculationState&, TabulatedTables&);

void outer_position(CalculationState& state, TabulatedTables& tables, Messages& messages, double& jd,
                    bool actual_position, SetTimeArguments set_time_arguments, OuterInterpolator interpolate,
                    int geo) {
    // This geometric pass is needed even for apparent positions, since the distance read below
    // comes from it.
    interpolate(state, tables, messages);
    if (actual_position) return;
    // Created after the first pass and before the Earth is moved, so that restore() brings back
    // the chart instant's heliocentric entry, geo - 1. The geocentric entry is left with its
    // light-time value.
    ChartInstantKeeper chart_instant(state, geo - 1);
    const double kept = jd;
    // At 20 AU the step back is 20 * 0.0057755183 = 0.1155 days, about 2.8 hours.
    jd = jd - kLightTimePerAu * state.position_lists.geo_distances[geo];
    // The interpolators take no jd and read the instant from state, so this must precede both the
    // Earth and the body.
    set_time_arguments(state, jd);
    earth_position(state, 0, actual_position);
    interpolate(state, tables, messages);
    jd = kept;
    set_time_arguments(state, jd);
    chart_instant.restore();
}

void optional_position(CalculationState& state, TabulatedTables& tables, double& jd, bool actual_position,
                       SetTimeArguments set_time_arguments, OptionalInterpolator interpolate,
                       const std::int16_t& flag, GlyphCode glyph, const MeanOrbit& orbit) {
    interpolate(state, tables);
    // flag refers to the table flag inside state that interpolate has just set, so this tests the
    // fresh outcome. On failure nothing is appended and jd is untouched.
    if (flag == 0) return;
    auto& lists = state.position_lists;
    if (!actual_position) {
        ChartInstantKeeper chart_instant(state, lists.helio_count + 1);
        const double kept = jd;
        jd = jd - kLightTimePerAu * lists.geo_distances[lists.geo_count + 1];
        set_time_arguments(state, jd);
        earth_position(state, 0, actual_position);
        interpolate(state, tables);  // on failure the entries keep the geometric position
        jd = kept;
        set_time_arguments(state, jd);
        chart_instant.restore();
    }
    // Appending waits until both passes are done, because the interpolators write one place past
    // the current counts. From here on helio_count indexes the new body.
    add_body_entry(lists, glyph_text(glyph));
    // The time arguments are back at the chart's instant here, so node and perihelion belong to it
    // and not to the earlier light-time instant.
    const NodePerihelion np = node_perihelion(orbit, state.time.time_te[0]);
    lists.helio_nodes[lists.helio_count] = modulo_two_pi(np.node * kPi / 180.0 + state.zodiac_offset);
    lists.helio_perihelia[lists.helio_count] = modulo_two_pi(np.perihelion * kPi / 180.0 + state.zodiac_offset);
}

}  // namespace

// For chiron_orbit at t = 0 the node is 208.1482658 and the perihelion 208.1482658 + 337.407213 =
// 545.5554788 degrees. Callers must reduce such sums themselves, as optional_position does after
// adding the zodiac offset.
NodePerihelion node_perihelion(const MeanOrbit& orbit, double t) {
    const double node = orbit.node[0] + orbit.node[1] * t + orbit.node[2] * t * t;
    return {node, node + orbit.argument[0] + orbit.argument[1] * t};
}

void uranus_position(CalculationState& state, TabulatedTables& tables, Messages& messages, double& jd,
                     bool actual_position, SetTimeArguments set_time_arguments) {
    // The interpolator and the geo_entry must belong to the same body, as outer_position takes the
    // distance from that entry.
    outer_position(state, tables, messages, jd, actual_position, set_time_arguments, interpolate_uranus,
                   geo_entry::uranus);
}
void neptune_position(CalculationState& state, TabulatedTables& tables, Messages& messages, double& jd,
                      bool actual_position, SetTimeArguments set_time_arguments) {
    outer_position(state, tables, messages, jd, actual_position, set_time_arguments, interpolate_neptune,
                   geo_entry::neptune);
}
void pluto_position(CalculationState& state, TabulatedTables& tables, Messages& messages, double& jd,
                    bool actual_position, SetTimeArguments set_time_arguments) {
    outer_position(state, tables, messages, jd, actual_position, set_time_arguments, interpolate_pluto,
                   geo_entry::pluto);
}

void chiron_position(CalculationState& state, TabulatedTables& tables, double& jd, bool actual_position,
                     SetTimeArguments set_time_arguments) {
    optional_position(state, tables, jd, actual_position, set_time_arguments, interpolate_chiron,
                      state.chiron_table_ok, glyph_chiron, chiron_orbit);
}
void juno_position(CalculationState& state, TabulatedTables& tables, double& jd, bool actual_position,
                   SetTimeArguments set_time_arguments) {
    // The four asteroids share asteroid_table_ok, so after several calls it tells only how the
    // last interpolation went.
    optional_position(state, tables, jd, actual_position, set_time_arguments, interpolate_juno,
                      state.asteroid_table_ok, glyph_juno, juno_orbit);
}
void vesta_position(CalculationState& state, TabulatedTables& tables, double& jd, bool actual_position,
                    SetTimeArguments set_time_arguments) {
    optional_position(state, tables, jd, actual_position, set_time_arguments, interpolate_vesta,
                      state.asteroid_table_ok, glyph_vesta, vesta_orbit);
}
void ceres_position(CalculationState& state, TabulatedTables& tables, double& jd, bool actual_position,
                    SetTimeArguments set_time_arguments) {
    optional_position(state, tables, jd, actual_position, set_time_arguments, interpolate_ceres,
                      state.asteroid_table_ok, glyph_ceres, ceres_orbit);
}
void pallas_position(CalculationState& state, TabulatedTables& tables, double& jd, bool actual_position,
                     SetTimeArguments set_time_arguments) {
    optional_position(state, tables, jd, actual_position, set_time_arguments, interpolate_pallas,
                      state.asteroid_table_ok, glyph_pallas, pallas_orbit);
}

}  // namespace velmorak
