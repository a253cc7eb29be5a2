#include "core/planetary_series.h"

#include "core/planet_vectors.h"
#include "core/angles.h"
#include "core/legacy_numeric.h"

#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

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

// A body's series with each term's phase taken apart: A·cos(B + C·τ) is summed as
// A·cos B·cos(C·τ) − A·sin B·sin(C·τ), and the sine and cosine of each frequency C·τ
// are found once per instant for every term of L, B and R that has it. A body's
// terms share few frequencies (Saturn's 632 terms have 106), so most of the
// trigonometry of a position goes. The sums are those of the plain form to rounding.
// The most frequencies one body's series may have (the largest, Saturn's, has 106).
constexpr std::size_t kMostFrequencies = 256;

struct SharedTerm {
    double a_cos_b;
    double a_sin_b;
    int frequency;  // index into SharedSeries::frequencies
};

struct SharedTable {
    std::vector<SharedTerm> terms;
    std::array<int, 3> counts{};  // terms kept at each level, as the table's own counts
};

struct SharedSeries {
    const series::PlanetSeries* body = nullptr;
    SharedTable tables[3][6];  // longitude, latitude, radius; powers 0..5
    // Frequencies in the order the levels first need them, so that each level uses a
    // prefix: frequency_counts[level] of them.
    std::vector<double> frequencies;
    std::array<int, 3> frequency_counts{};
};

SharedSeries shared_series(const series::PlanetSeries& body) {
    SharedSeries shared;
    shared.body = &body;
    const series::SeriesTable (*kinds[3])[6] = {&body.longitude, &body.latitude, &body.radius};
    std::map<double, int> index;
    for (int level = 0; level < 3; ++level) {
        for (int kind = 0; kind < 3; ++kind) {
            for (int power = 0; power < 6; ++power) {
                const series::SeriesTable& table = (*kinds[kind])[power];
                SharedTable& out = shared.tables[kind][power];
                if (table.terms == nullptr) continue;
                const int from = level == 0 ? 0 : table.counts[level - 1];
                for (int i = from; i < table.counts[level]; ++i) {
                    const series::PeriodicTerm& t = table.terms[i];
                    const auto [at, added] = index.try_emplace(t.c, static_cast<int>(shared.frequencies.size()));
                    if (added) shared.frequencies.push_back(t.c);
                    out.terms.push_back({t.a * std::cos(t.b), t.a * std::sin(t.b), at->second});
                }
                out.counts[static_cast<std::size_t>(level)] = table.counts[level];
            }
        }
        shared.frequency_counts[static_cast<std::size_t>(level)] = static_cast<int>(shared.frequencies.size());
    }
    if (shared.frequencies.size() > kMostFrequencies) throw std::logic_error("planetary series with too many frequencies");
    return shared;
}

const SharedSeries& shared_series_of(const series::PlanetSeries& body) {
    static const std::array<SharedSeries, 6> all = {
        shared_series(series::kEarth),   shared_series(series::kMercury), shared_series(series::kVenus),
        shared_series(series::kMars),    shared_series(series::kJupiter), shared_series(series::kSaturn)};
    for (const SharedSeries& s : all)
        if (s.body == &body) return s;
    // Every body with series is in the list above.
    throw std::logic_error("planetary series without a shared form");
}

double shared_sum(const SharedTable& table, int level, const double* cosines, const double* sines) {
    const int count = table.counts[static_cast<std::size_t>(level)];
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const SharedTerm& t = table.terms[static_cast<std::size_t>(i)];
        sum += t.a_cos_b * cosines[t.frequency] - t.a_sin_b * sines[t.frequency];
    }
    return sum;
}

double shared_polynomial(const SharedTable (&tables)[6], int level, const CalculationState& state,
                         const double* cosines, const double* sines) {
    double value = shared_sum(tables[0], level, cosines, sines);
    for (int power = 1; power <= 5; ++power) {
        if (tables[power].terms.empty()) continue;
        value += shared_sum(tables[power], level, cosines, sines) * state.time.time_tau[power - 1];
    }
    return value;
}

void evaluate_shared(const series::PlanetSeries& body, const CalculationState& state, int level, double& longitude,
                     double& latitude, double& radius) {
    const SharedSeries& shared = shared_series_of(body);
    const int count = shared.frequency_counts[static_cast<std::size_t>(level)];
    const double tau = state.time.time_tau[0];
    double cosines[kMostFrequencies];
    double sines[kMostFrequencies];
    for (int k = 0; k < count; ++k) {
        ::sincos(shared.frequencies[static_cast<std::size_t>(k)] * tau, &sines[k], &cosines[k]);
    }
    longitude = shared_polynomial(shared.tables[0], level, state, cosines, sines) / 1e8;
    latitude = shared_polynomial(shared.tables[1], level, state, cosines, sines) / 1e8;
    radius = shared_polynomial(shared.tables[2], level, state, cosines, sines) / 1e8;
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
    if (!state.series_term_by_term) return evaluate_shared(body, state, level, longitude, latitude, radius);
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
