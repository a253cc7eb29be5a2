#include "core/planetary_series.h"

#include "core/planet_vectors.h"
#include "core/angles.h"
#include "core/fast_trig.h"
#include "core/legacy_numeric.h"

#include <algorithm>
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

// One table's terms at each level with the terms of one frequency added together:
// Σ A·cos(B + Cτ) over the terms of frequency C is (Σ A·cos B)·cos Cτ − (Σ A·sin B)·sin Cτ.
struct SharedTable {
    std::array<std::vector<SharedTerm>, 3> merged;
    bool empty() const { return merged[2].empty(); }
};

struct SharedSeries {
    const series::PlanetSeries* body = nullptr;
    SharedTable tables[3][6];  // longitude, latitude, radius; powers 0..5
    // Frequencies in the order the levels first need them, so that each level uses a
    // prefix: frequency_counts[level] of them.
    std::vector<double> frequencies;
    std::array<int, 3> frequency_counts{};
    // How far from its centre an expansion of the sums in powers of the time stays
    // within kExpansionTolerance: the fifth-order remainder of L, B or R is at most
    // Σ|A|·|C|⁵/5! · h⁵ (with |τ| < 1 the powers of τ only shrink it). The centres are
    // spaced by it, so no instant is farther than half of it from its centre.
    double expansion_radius = 0.0;
};

// Largest error of a value taken from an expansion: radians for L and B, AU for R.
constexpr double kExpansionTolerance = 1e-12;
constexpr int kExpansionOrder = 5;  // coefficients of h⁰ .. h⁴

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
                    const auto [at, added] = index.try_emplace(table.terms[i].c, static_cast<int>(shared.frequencies.size()));
                    if (added) shared.frequencies.push_back(table.terms[i].c);
                }
                std::vector<SharedTerm>& merged = out.merged[static_cast<std::size_t>(level)];
                std::map<int, std::size_t> place;
                for (int i = 0; i < table.counts[level]; ++i) {
                    const series::PeriodicTerm& t = table.terms[i];
                    const int frequency = index.at(t.c);
                    const auto [at, added] = place.try_emplace(frequency, merged.size());
                    if (added) merged.push_back({0.0, 0.0, frequency});
                    merged[at->second].a_cos_b += t.a * std::cos(t.b);
                    merged[at->second].a_sin_b += t.a * std::sin(t.b);
                }
            }
        }
        shared.frequency_counts[static_cast<std::size_t>(level)] = static_cast<int>(shared.frequencies.size());
    }
    if (shared.frequencies.size() > kMostFrequencies) throw std::logic_error("planetary series with too many frequencies");
    double remainder = 0.0;
    for (const auto* kind : kinds) {
        double sum = 0.0;
        for (const series::SeriesTable& table : *kind) {
            if (table.terms == nullptr) continue;
            for (int i = 0; i < table.counts[2]; ++i) sum += std::abs(table.terms[i].a) * std::pow(std::abs(table.terms[i].c), 5);
        }
        remainder = std::max(remainder, sum / 120.0 / 1e8);
    }
    shared.expansion_radius = remainder > 0.0 ? std::pow(kExpansionTolerance / remainder, 0.2) : 1e-3;
    return shared;
}

const std::array<SharedSeries, kSeriesBodies>& all_shared_series() {
    static const std::array<SharedSeries, kSeriesBodies> all = {
        shared_series(series::kEarth),   shared_series(series::kMercury), shared_series(series::kVenus),
        shared_series(series::kMars),    shared_series(series::kJupiter), shared_series(series::kSaturn)};
    return all;
}

std::size_t series_body_index(const series::PlanetSeries& body) {
    const auto& all = all_shared_series();
    for (std::size_t k = 0; k < all.size(); ++k)
        if (all[k].body == &body) return k;
    // Every body with series is in the list above.
    throw std::logic_error("planetary series without a shared form");
}

// The Taylor coefficients of one table's sum around τ0 (coefficient k of hᵏ), from the
// sines and cosines of the frequencies at τ0: the k-th derivative of
// A·cos B·cos Cτ − A·sin B·sin Cτ is Cᵏ times the same with the phase advanced by k·π/2.
void expand_sum(const SharedTable& table, int level, const SharedSeries& shared, const double* cosines,
                const double* sines, double (&out)[kExpansionOrder]) {
    double a0 = 0.0, a1 = 0.0, a2 = 0.0, a3 = 0.0, a4 = 0.0;
    for (const SharedTerm& t : table.merged[static_cast<std::size_t>(level)]) {
        const double c = cosines[t.frequency];
        const double s = sines[t.frequency];
        const double f = shared.frequencies[static_cast<std::size_t>(t.frequency)];
        const double v = t.a_cos_b * c - t.a_sin_b * s;
        const double w = -(t.a_cos_b * s + t.a_sin_b * c);
        const double f2 = f * f;
        a0 += v;
        a1 += f * w;
        a2 += f2 * v;
        a3 += f2 * f * w;
        a4 += f2 * f2 * v;
    }
    out[0] = a0;
    out[1] = a1;
    out[2] = -a2 / 2.0;
    out[3] = -a3 / 6.0;
    out[4] = a4 / 24.0;
}

// One of L, B, R: Σ τᵖ·Sₚ(τ) expanded around τ0, (τ0 + h)ᵖ multiplied out.
void expand_polynomial(const SharedTable (&tables)[6], int level, const SharedSeries& shared, double tau0,
                       const double* cosines, const double* sines, std::array<double, kExpansionOrder>& out) {
    out.fill(0.0);
    const double tau_powers[6] = {1.0, tau0, tau0 * tau0, tau0 * tau0 * tau0, tau0 * tau0 * tau0 * tau0,
                                  tau0 * tau0 * tau0 * tau0 * tau0};
    for (int power = 0; power <= 5; ++power) {
        if (tables[power].empty()) continue;
        double sum[kExpansionOrder];
        expand_sum(tables[power], level, shared, cosines, sines, sum);
        // Coefficients of (τ0 + h)^power: binomial(power, j)·τ0^(power − j).
        double factor[kExpansionOrder] = {};
        for (int j = 0; j <= power && j < kExpansionOrder; ++j) {
            double binomial = 1.0;
            for (int m = 0; m < j; ++m) binomial = binomial * (power - m) / (m + 1);
            factor[j] = binomial * tau_powers[power - j];
        }
        for (int i = 0; i < kExpansionOrder; ++i)
            for (int j = 0; i + j < kExpansionOrder; ++j) out[static_cast<std::size_t>(i + j)] += sum[i] * factor[j];
    }
    for (double& c : out) c /= 1e8;
}

// L, B and R expanded around τ0: the sines and cosines of the frequencies at τ0 found
// once for all three.
void expand_series(const SharedSeries& shared, int level, double tau0,
                   std::array<std::array<double, kExpansionOrder>, 3>& out) {
    const int count = shared.frequency_counts[static_cast<std::size_t>(level)];
    double arguments[kMostFrequencies];
    double cosines[kMostFrequencies];
    double sines[kMostFrequencies];
    for (int k = 0; k < count; ++k) arguments[k] = shared.frequencies[static_cast<std::size_t>(k)] * tau0;
    sines_and_cosines(arguments, sines, cosines, count);
    for (int kind = 0; kind < 3; ++kind)
        expand_polynomial(shared.tables[kind], level, shared, tau0, cosines, sines, out[static_cast<std::size_t>(kind)]);
}

double expansion_value(const std::array<double, kExpansionOrder>& c, double h) {
    return c[0] + h * (c[1] + h * (c[2] + h * (c[3] + h * c[4])));
}

// L, B, R of a body from its series expanded around the point of a fixed grid nearest
// the instant (spaced by the expansion's radius, so the instant lies within half of it):
// what an instant gets depends on the instant alone, never on the instants calculated
// before, and differs from the plain sum by less than 1e-12. A chart asks for the Earth
// at each body's light-time instant and for every body a minute later: those come from
// the one or two expansions nearest the chart's instant, which the state keeps. Beyond
// a thousand years from J2000 in τ the sums are taken plainly.
void evaluate_expanded(const series::PlanetSeries& body, const CalculationState& state, int level, double& longitude,
                       double& latitude, double& radius) {
    const std::size_t index = series_body_index(body);
    const SharedSeries& shared = all_shared_series()[index];
    const double tau = state.time.time_tau[0];
    if (!(std::abs(tau) < 0.99)) {
        std::array<std::array<double, kExpansionOrder>, 3> c{};
        expand_series(shared, level, tau, c);
        longitude = c[0][0];
        latitude = c[1][0];
        radius = c[2][0];
        return;
    }
    const double spacing = shared.expansion_radius;
    const auto grid = static_cast<long long>(std::llround(tau / spacing));
    auto& kept = state.series_expansions[index];
    int& last = state.series_expansion_last[index];
    int slot = -1;
    for (int k = 0; k < 2; ++k) {
        const SeriesExpansion& e = kept[static_cast<std::size_t>(k)];
        if (e.valid && e.level == level && e.grid == grid) slot = k;
    }
    if (slot < 0) {
        slot = 1 - last;
        SeriesExpansion& e = kept[static_cast<std::size_t>(slot)];
        const double tau0 = static_cast<double>(grid) * spacing;
        expand_series(shared, level, tau0, e.coefficients);
        e.valid = true;
        e.level = level;
        e.grid = grid;
        e.tau0 = tau0;
    }
    last = slot;
    const SeriesExpansion& e = kept[static_cast<std::size_t>(slot)];
    const double h = tau - e.tau0;
    longitude = expansion_value(e.coefficients[0], h);
    latitude = expansion_value(e.coefficients[1], h);
    radius = expansion_value(e.coefficients[2], h);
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
    if (!state.series_term_by_term) return evaluate_expanded(body, state, level, longitude, latitude, radius);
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
