/*
 * Runs the series for one instant in a fixed order over the shared state: time arguments first,
 * then the Moon, the Earth with the Sun, the planets and the nodes.
 */
#include "core/series_positions.h"

#include "core/moon.h"
#include "core/nutation.h"
#include "core/planetary_nodes.h"
#include "core/planetary_series.h"
#include "core/series_time.h"

namespace velmorak {

void evaluate_series_bodies(CalculationState& state, double jde, bool actual_position) {
    auto& lists = state.position_lists;
    // Resetting the counts drops the entries that add_body_entry appended.
    lists.geo_count = kGeoFixedCount;
    lists.helio_count = kHelioFixedCount;
    lists.lemni_count = kLemniFixedCount;
    set_time_arguments_from_jde(state, jde);
    lunar_arguments(state);
    calculate_nutation(state, state.time.time_te[0]);
    moon_longitude_series(state);
    moon_latitude_series(state);
    moon_distance_series(state);
    // Must come before the planets, whose geocentric entries are formed through earth_lbr.
    earth_position(state, -1, actual_position);
    // The planet routines take jd by reference and move it during the light-time pass, then put it
    // back, so each starts from jde.
    double jd = jde;
    mercury_position(state, jd, actual_position, set_time_arguments_from_jde);
    venus_position(state, jd, actual_position, set_time_arguments_from_jde);
    mars_position(state, jd, actual_position, set_time_arguments_from_jde);
    jupiter_position(state, jd, actual_position, set_time_arguments_from_jde);
    saturn_position(state, jd, actual_position, set_time_arguments_from_jde);
    calculate_nodes_and_perihelia(state);
    calculate_moon_node(state, 0, 0, 0);
}

}  // namespace velmorak
