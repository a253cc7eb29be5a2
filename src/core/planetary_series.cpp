#include "core/planetary_series.h"

#include "core/planet_vectors.h"
#include "core/angles.h"
#include "core/legacy_numeric.h"

#include <cmath>

namespace velmorak {


namespace {

// Aberration of the Sun at 1 AU: 20.4898 arcseconds.
constexpr double kSunAberration = 20.4898 * 4.848136811095355e-6;

double sum_table(const series::SeriesTable& table, int level, double tau) {
    const int count = table.counts[level];
    const series::PeriodicTerm* terms = table.terms;
    double sum = 0.0;
    for (int i = 0; i < count; ++i) sum += terms[i].a * std::cos(terms[i].b + terms[i].c * tau);
    return sum;
}

double polynomial(const series::SeriesTable (&tables)[6], int level, const CalculationState& state) {
    const double tau = state.time.time_tau[0];
    double value = sum_table(tables[0], level, tau);
    for (int power = 1; power <= 5; ++power) {
        if (tables[power].terms == nullptr) continue;
        value += sum_table(tables[power], level, tau) * state.time.time_tau[power - 1];
    }
    return value;
}

void planet_series(CalculationState& state, const series::PlanetSeries& body, int helio) {
    double l = 0.0;
    double b = 0.0;
    double r = 0.0;
    evaluate_planet_series(body, state, l, b, r);
    auto& lists = state.position_lists;
    lists.helio_longitudes[helio] = modulo_two_pi(l + state.zodiac_offset);
    lists.helio_latitudes[helio] = b;
    lists.helio_distances[helio] = r;
    geocentric_from_heliocentric(state, helio);
}

using SeriesRoutine = void (*)(CalculationState&);

void planet_position(CalculationState& state, double& jd, bool actual_position,
                     SetTimeArguments set_time_arguments, SeriesRoutine series, int geo) {
    series(state);
    if (actual_position) return;
    ChartInstantKeeper chart_instant(state, geo - 1);
    const double kept = jd;
    jd = jd - kLightTimePerAu * state.position_lists.geo_distances[geo];
    set_time_arguments(state, jd);
    earth_position(state, 0, actual_position);
    series(state);
    jd = kept;
    set_time_arguments(state, jd);
    chart_instant.restore();
}

}  // namespace

void evaluate_planet_series(const series::PlanetSeries& body, const CalculationState& state,
                            double& longitude, double& latitude, double& radius) {
    const int level = series::level_index(state.calculation_switches.series_level);
    longitude = polynomial(body.longitude, level, state) / 1e8;
    latitude = polynomial(body.latitude, level, state) / 1e8;
    radius = polynomial(body.radius, level, state) / 1e8;
}

void earth_position(CalculationState& state, std::int16_t with_sun, bool actual_position) {
    double l = 0.0;
    double b = 0.0;
    double r = 0.0;
    evaluate_planet_series(series::kEarth, state, l, b, r);
    l = modulo_two_pi(l + state.zodiac_offset);
    state.earth_lbr = {l, b, r};
    if (with_sun != -1) return;
    auto& lists = state.position_lists;
    lists.geo_longitudes[geo_entry::sun] = l + kPi;
    lists.geo_latitudes[geo_entry::sun] = -b;
    lists.geo_distances[geo_entry::sun] = r;
    if (!actual_position) lists.geo_longitudes[geo_entry::sun] -= kSunAberration / r;
    lists.helio_longitudes[helio_entry::earth] = l;
    lists.helio_latitudes[helio_entry::earth] = b;
    lists.helio_distances[helio_entry::earth] = r;
}

void mercury_series(CalculationState& state) { planet_series(state, series::kMercury, helio_entry::mercury); }
void venus_series(CalculationState& state) { planet_series(state, series::kVenus, helio_entry::venus); }
void mars_series(CalculationState& state) { planet_series(state, series::kMars, helio_entry::mars); }
void jupiter_series(CalculationState& state) { planet_series(state, series::kJupiter, helio_entry::jupiter); }
void saturn_series(CalculationState& state) { planet_series(state, series::kSaturn, helio_entry::saturn); }

void mercury_position(CalculationState& state, double& jd, bool actual_position, SetTimeArguments set_time) {
    planet_position(state, jd, actual_position, set_time, mercury_series, geo_entry::mercury);
}
void venus_position(CalculationState& state, double& jd, bool actual_position, SetTimeArguments set_time) {
    planet_position(state, jd, actual_position, set_time, venus_series, geo_entry::venus);
}
void mars_position(CalculationState& state, double& jd, bool actual_position, SetTimeArguments set_time) {
    planet_position(state, jd, actual_position, set_time, mars_series, geo_entry::mars);
}
void jupiter_position(CalculationState& state, double& jd, bool actual_position, SetTimeArguments set_time) {
    planet_position(state, jd, actual_position, set_time, jupiter_series, geo_entry::jupiter);
}
void saturn_position(CalculationState& state, double& jd, bool actual_position, SetTimeArguments set_time) {
    planet_position(state, jd, actual_position, set_time, saturn_series, geo_entry::saturn);
}

}  // namespace velmorak
