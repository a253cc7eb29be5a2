/*
 * Computes the Moon's longitude, latitude and distance from term tables, and its node and perigee
 * from mean values plus sums of sines. The three series need just the time, level and offset in
 * the state. The node and perigee also read the angles that lunar_arguments stores, so that must
 * run first for the same instant. Results go into the Moon's geocentric entry, the argument table
 * and the state, and the node and perigee can be appended to the lists as pairs of opposite
 * points.
 */
#include "core/moon.h"

#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/fast_trig.h"
#include "core/legacy_numeric.h"
#include "core/series_coefficients.h"

#include <cmath>
#include <stdexcept>

namespace velmorak {

namespace {

namespace la = lunar_argument;

// Powers of T scaled as the lunar tables use them.
struct LunarTime {
    // The scaling lets coefficients be written as larger numbers: -13.268 times t2 stands for
    // -0.0013268 T² degrees. Unscaled powers must not be mixed with these coefficients.
    double t, t2, t3, t4;
};

LunarTime lunar_time(double t, double t2, double t3, double t4) {
    return {t, t2 * 0.0001, t3 * 0.000001, t4 * 0.00000001};
}

LunarTime lunar_time(const CalculationState& state) {
    const auto& te = state.time.time_te;
    return lunar_time(te[0], te[1], te[2], te[3]);
}

double main_phase(const series::LunarMainTerm& term, const LunarTime& time) {
    return term.phase[0] + term.phase[1] * time.t + term.phase[2] * time.t2 + term.phase[3] * time.t3 +
           term.phase[4] * time.t4;
}

// The four sums of one lunar series at the state's level: main, additive, first
// power, second power. Sines for longitude and latitude, cosines for the distance.
struct LunarSums {
    // For longitude and latitude the main sum is in degrees and the other three are in thousandths
    // of a degree; for the distance all four are in kilometres.
    double main = 0, additive = 0, first_power = 0, second_power = 0;
};

// The most terms one table of a lunar series keeps (the largest has 244).
constexpr int kMostLunarTerms = 512;

using Trigonometric = void (*)(const double*, double*, int);

// Σ a·f(phase) over the first `count` terms, the phases found by `phase` (radians).
template <typename Term, typename Phase>
double lunar_table_sum(const Term* terms, int count, Trigonometric function, Phase phase) {
    // The buffers below have a fixed size on the stack, so a longer table is refused before
    // anything is written to them.
    if (count > kMostLunarTerms) throw std::logic_error("lunar series table with too many terms");
    double arguments[kMostLunarTerms];
    double values[kMostLunarTerms];
    // All phases are gathered first so that the function can work on the whole array in one call.
    for (int i = 0; i < count; ++i) arguments[i] = phase(terms[i]);
    function(arguments, values, count);
    double sum = 0.0;
    for (int i = 0; i < count; ++i) sum += terms[i].a * values[i];
    return sum;
}

template <Trigonometric Function>
LunarSums lunar_sums(const series::LunarSeries& lunar, int level, const LunarTime& time) {
    LunarSums sums;
    // Main terms have a phase with powers of T up to the fourth; the other three tables use a
    // phase linear in T. The level decides how many leading terms of each table are summed.
    sums.main = lunar_table_sum(lunar.main.terms, lunar.main.counts[level], Function,
                                [&](const series::LunarMainTerm& term) { return main_phase(term, time) * kDegToRad; });
    const auto linear = [&](const series::LunarTable<series::LunarTerm>& table) {
        return lunar_table_sum(table.terms, table.counts[level], Function, [&](const series::LunarTerm& term) {
            return (term.phase0 + term.phase1 * time.t) * kDegToRad;
        });
    };
    sums.additive = linear(lunar.additive);
    sums.first_power = linear(lunar.first_power);
    sums.second_power = linear(lunar.second_power);
    return sums;
}

// The plain form: each term's sine or cosine found on its own by the C library.
template <Trigonometric Function>
void plain_trigonometric(const double* x, double* values, int count) {
    // Function is a template argument, so the comparison gives the same result for the whole loop:
    // sines when it is sines_of, cosines otherwise.
    for (int i = 0; i < count; ++i) values[i] = Function == sines_of ? std::sin(x[i]) : std::cos(x[i]);
}

template <Trigonometric Function>
LunarSums lunar_sums(const series::LunarSeries& lunar, const CalculationState& state) {
    const int level = series::level_index(state.calculation_switches.series_level);
    // Both branches sum the same terms in the same order; they differ in how the sines or cosines
    // are found.
    if (state.series_term_by_term) return lunar_sums<plain_trigonometric<Function>>(lunar, level, lunar_time(state));
    return lunar_sums<Function>(lunar, level, lunar_time(state));
}

// The mean longitude W1 of the Moon, degrees.
double mean_longitude_degrees(const LunarTime& time) {
    return 218.31665436 + 481267.8813424 * time.t - 13.268 * time.t2 + 1.856 * time.t3 - 1.534 * time.t4;
}

// The longitude in radians, not reduced, from the four sums.
double longitude_from_sums(const LunarSums& s, const LunarTime& time) {
    // The factor 0.001 brings the three smaller sums from thousandths to degrees, to match the
    // main sum and the mean longitude, before the conversion to radians.
    return (s.main + mean_longitude_degrees(time) +
            (s.first_power * time.t + s.additive + s.second_power * time.t2) * 0.001) *
           kDegToRad;
}

constexpr Trigonometric sine = sines_of;
constexpr Trigonometric cosine = cosines_of;

// An argument k_D·D + k_M·M + k_M′·M′ + k_F·F formed from the stored multiples.
struct Combination {
    // The amplitude is in degrees, and the four small integers multiply D, M, M′ and F in that
    // order.
    double amplitude;
    signed char d, m, m_prime, f;
};

// The default stands for 10D. The tables below use the D multiples 1, 2, 3, 4, 6, 8 and 10; a term
// with another one needs its own stored entry and case first, or it would read 10D.
int d_entry(int k) {
    switch (k) {
        case 1: return la::d;
        case 2: return la::d2;
        case 3: return la::d3;
        case 4: return la::d4;
        case 6: return la::d6;
        case 8: return la::d8;
        default: return la::d10;
    }
}

// A negative multiple reads the entry of its positive counterpart and changes the sign, which
// holds because the stored values are plain products. So -2 for F gives minus the stored 2F.
double multiple(const CalculationState& state, int k, int entry_of_one, int (*entry)(int)) {
    if (k == 0) return 0.0;
    const double value = state.lunar_argument_values[k == 1 || k == -1 ? entry_of_one : entry(k < 0 ? -k : k)];
    return k < 0 ? -value : value;
}

int m_entry(int k) { return k == 1 ? la::m : la::m2; }
// Relies on the entries for 2M′ to 8M′ following M′ without a gap, the same layout lunar_arguments
// fills. The next function relies on 2F, 3F and 4F being consecutive in the same way.
int m_prime_entry(int k) { return k == 1 ? la::m_prime : la::m_prime - 1 + k; }
int f_entry(int k) { return k == 1 ? la::f : la::f2 + k - 2; }

double argument(const CalculationState& state, const Combination& c) {
    return multiple(state, c.d, la::d, d_entry) + multiple(state, c.m, la::m, m_entry) +
           multiple(state, c.m_prime, la::m_prime, m_prime_entry) + multiple(state, c.f, la::f, f_entry);
}

// Periodic corrections to the node in degrees. The first row is -1.4979 sin(2D - 2F).
constexpr Combination kNodeTerms[] = {
    {-1.4979, 2, 0, 0, -2}, {-0.15, 0, 1, 0, 0},   {-0.1226, 2, 0, 0, 0},  {0.1176, 0, 0, 0, 2},
    {-0.0801, 0, 0, 2, -2}, {-0.0616, 2, -1, 0, -2}, {0.049, 2, 0, -1, 0},  {0.0409, 0, 0, 1, -2},
    {0.0327, 0, 0, 1, 0},   {0.0324, 2, 1, 0, -2},  {0.0196, 4, 0, 0, -4},  {0.018, 2, 0, -1, -2},
    {0.015, 2, 0, -2, 0},   {-0.015, 2, 0, 1, -2},  {-0.0078, 2, -1, 0, 0}, {-0.0045, 2, 0, 1, 0},
    {0.0044, 0, 0, 1, 2},   {-0.0042, 1, 0, -1, 0}, {-0.0031, 0, 1, 0, -2}, {0.0031, 2, -1, -1, 0},
    {0.0029, 2, 0, 0, -4},  {0.0028, 0, 1, 0, 2},
};

// Periodic corrections to the mean perigee in degrees. The M′ multiples go up to 8 in size, the
// highest that lunar_arguments stores.
constexpr Combination kPerigeeTerms[] = {
    {-15.448, 2, 0, -1, 0}, {-9.642, 2, 0, -2, 0},  {-2.721, 0, 0, 1, 0},   {2.607, 4, 0, -3, 0},
    {2.085, 4, 0, -2, 0},   {1.477, 2, 0, 1, 0},    {0.968, 4, 0, -4, 0},   {-0.949, 2, -1, -1, 0},
    {-0.703, 6, 0, -4, 0},  {-0.66, 2, 0, 0, 0},    {-0.577, 2, 0, -3, 0},  {-0.524, 0, 0, 2, 0},
    {-0.482, 6, 0, -5, 0},  {0.452, 0, 1, 0, 0},    {-0.381, 6, 0, -3, 0},  {-0.342, 2, -1, -2, 0},
    {-0.312, 0, 0, 3, 0},   {0.282, 1, 0, -1, 0},   {0.255, 4, -1, -2, 0},  {0.252, 4, -1, -3, 0},
    {-0.211, 0, 0, 2, -2},  {0.193, 8, 0, -5, 0},   {0.191, 8, 0, -6, 0},   {-0.184, 2, 0, -4, 0},
    {0.182, 2, 0, 2, 0},    {-0.158, 6, 0, -6, 0},  {0.148, 4, 0, -5, 0},   {-0.111, 6, -1, -4, 0},
    {0.101, 2, -1, 1, 0},   {0.1, 8, 0, -7, 0},     {0.087, 2, 1, -1, 0},   {0.08, 8, 0, -4, 0},
    {0.08, 0, 1, -1, 0},    {0.077, 4, -1, -4, 0},  {-0.073, 2, 0, -5, 0},  {-0.071, 6, -1, -3, 0},
    {-0.069, 10, 0, -7, 0}, {-0.067, 6, -1, -5, 0}, {-0.067, 3, 0, -2, 0},  {0.055, 4, 0, -6, 0},
    {0.055, 0, 0, 1, -2},   {-0.054, 10, 0, -6, 0}, {-0.052, 0, 0, 4, 0},   {-0.05, 10, 0, -8, 0},
    {-0.049, 3, 0, -3, 0},  {-0.047, 2, 0, -3, 2},  {-0.044, 1, 1, -1, 0},  {-0.043, 2, -1, 0, 0},
    {0.042, 8, -1, -5, 0},  {-0.042, 0, 1, 1, 0},   {-0.041, 6, 0, -7, 0},  {-0.04, 2, -2, -1, 0},
    {0.038, 8, -1, -6, 0},  {-0.037, 2, 0, -4, 2},  {0.036, 4, 0, -1, 0},   {0.035, 8, 0, -8, 0},
    {-0.034, 2, -1, -3, 0}, {0.031, 0, 1, -2, 0},
};

// Σ amplitude·sin(argument) over a table of combinations.
template <std::size_t N>
double combination_sum(const CalculationState& state, const Combination (&terms)[N]) {
    // N comes from the table itself, so the buffers follow when terms are added or removed.
    double arguments[N];
    double sines[N];
    for (std::size_t i = 0; i < N; ++i) arguments[i] = argument(state, terms[i]);
    if (state.series_term_by_term) {
        for (std::size_t i = 0; i < N; ++i) sines[i] = std::sin(arguments[i]);
    } else {
        sines_of(arguments, sines, static_cast<int>(N));
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < N; ++i) sum += terms[i].amplitude * sines[i];
    return sum;
}

// Appends a point and its opposite to the geocentric list, but just the first of the two to the
// display list.
void append_point(PositionLists& lists, double longitude, GlyphCode glyph, GlyphCode opposite_glyph) {
    const int k = lists.geo_count;
    check_list_entry(k + 1, kGeoSize);
    lists.geo_longitudes[k + 1] = longitude;
    check_list_entry(k + 2, kGeoSize);
    // The opposite point is not reduced: a longitude of 6 radians gives about 9.14.
    lists.geo_longitudes[k + 2] = lists.geo_longitudes[k + 1] + kPi;
    lists.geo_glyphs[k + 1] = glyph_text(glyph);
    lists.geo_glyphs[k + 2] = glyph_text(opposite_glyph);
    lists.geo_count = static_cast<std::int16_t>(k + 2);
    check_list_entry(lists.display_count + 1, kDisplaySize);
    lists.display_count = static_cast<std::int16_t>(lists.display_count + 1);
    // geo_count has already moved on by two, so geo_count - 1 is the first point of the pair and
    // geo_count its opposite.
    lists.display_longitudes[lists.display_count] = lists.geo_longitudes[lists.geo_count - 1];
    lists.display_glyphs[lists.display_count] = glyph_text(glyph);
}

}  // namespace

// Stores the angles in radians. Each base angle is reduced to one turn before it is multiplied;
// whole multiples of a dropped turn are whole turns too, so the sines stay the same, though an
// entry such as 10D may itself span several turns.
void lunar_arguments(CalculationState& state) {
    const auto& te = state.time.time_te;
    const double t = te[0], t2 = te[1], t3 = te[2], t4 = te[3];
    auto& v = state.lunar_argument_values;
    const auto reduced = [](double degrees) { return modulo_two_pi(degrees * kDegToRad); };

    const double d = reduced(297.8502042 + 445267.11151675 * t - 0.00163 * t2 + t3 / 545868.0 - t4 / 113065000.0);
    v[la::d] = d;
    v[la::d2] = 2 * d;
    v[la::d3] = 3 * d;
    v[la::d4] = 4 * d;
    v[la::d6] = 6 * d;
    v[la::d8] = 8 * d;
    v[la::d10] = 10 * d;
    const double m = reduced(357.5291092 + 35999.0502909 * t - 0.0001536 * t2 + t3 / 24490000.0);
    v[la::m] = m;
    v[la::m2] = 2 * m;
    const double mp = reduced(134.9634114 + 477198.8676313 * t + 0.008997 * t2 + t3 / 69699.0 - t4 / 14712000.0);
    v[la::m_prime] = mp;
    for (int k = 2; k <= 8; ++k) v[la::m_prime - 1 + k] = k * mp;
    const double f = reduced(93.2720993 + 483202.0175273 * t - 0.0034029 * t2 - t3 / 3526000.0 + t4 / 863310000.0);
    v[la::f] = f;
    v[la::f2] = 2 * f;
    v[la::f3] = 3 * f;
    v[la::f4] = 4 * f;
    const double omega = reduced(125.04452 - 1934.136261 * t + 0.0020708 * t2 + t3 / 450000.0);
    v[la::omega] = omega;
    v[la::omega2] = 2 * omega;
    // These versions stop at the first power of T. They serve the small correction terms in
    // calculate_moon_node, while the full polynomials above serve the two large tables.
    v[la::d0] = reduced(297.8502042 + 445267.11151675 * t);
    v[la::d0_2] = 2 * v[la::d0];
    v[la::m0] = reduced(357.5291092 + 35999.0502909 * t);
    v[la::m_prime0] = reduced(134.9634114 + 477198.8676313 * t);
    v[la::f0] = reduced(93.2720993 + 483202.0175273 * t);
}

void moon_longitude_series(CalculationState& state) {
    const LunarSums s = lunar_sums<sine>(series::kMoonLongitude, state);
    const double lambda = longitude_from_sums(s, lunar_time(state));
    // The offset is added after the reduction, so the stored longitude may lie outside a single
    // turn.
    state.position_lists.geo_longitudes[geo_entry::moon] = modulo_two_pi(lambda) + state.zodiac_offset;
}

// Works from T alone, without a state: it uses the table counts of level 0 and returns radians
// that are neither reduced nor shifted by the zodiac offset.
double moon_coarse_longitude(double t) {
    const LunarTime time = lunar_time(t, t * t, t * t * t, t * t * t * t);
    return longitude_from_sums(lunar_sums<sine>(series::kMoonLongitude, 0, time), time);
}

void moon_latitude_series(CalculationState& state) {
    const LunarSums s = lunar_sums<sine>(series::kMoonLatitude, state);
    const LunarTime time = lunar_time(state);
    state.position_lists.geo_latitudes[geo_entry::moon] =
        ((s.first_power * time.t + s.additive + s.second_power * time.t2) * 0.001 + s.main) * kDegToRad;
}

void moon_distance_series(CalculationState& state) {
    const LunarSums s = lunar_sums<cosine>(series::kMoonDistance, state);
    const LunarTime time = lunar_time(state);
    // The cosine sums are corrections in kilometres to the constant distance, so no factor 0.001
    // applies here; the result is stored in AU.
    const double r = 385000.57 + s.main + s.additive + time.t * s.first_power + time.t2 * s.second_power;
    state.position_lists.geo_distances[geo_entry::moon] = r / kKilometresPerAu;
}

double moon_mean_perigee_degrees(const CalculationState& state) {
    const auto& te = state.time.time_te;
    return 83.353 + 4069.0137 * te[0] - 0.0103238 * te[1] - 0.000012492 * te[2] + 0.00000005263 * te[3];
}

// The true node and true perigee are stored on every call, whatever the flags. The list entries
// need append equal to -1, and then 1 selects the true point, 2 the mean one, and 0 or less leaves
// the point out.
void calculate_moon_node(CalculationState& state, std::int16_t append, std::int16_t moon_node,
                         std::int16_t moon_peri) {
    auto& v = state.lunar_argument_values;
    const double t = state.time.time_te[0];
    const double moon_mean = modulo_two_pi((218.31665436 + 481267.8813424 * t) * kDegToRad);
    const double barycentre = modulo_two_pi((100.46645 + 35999.372854 * t) * kDegToRad);

    const double n = combination_sum(state, kNodeTerms);
    // This sum and nt are in thousandths of a degree, unlike n, which is in degrees; the factor
    // 0.001 below brings them together. nt is also multiplied by T.
    const double n3 = 25.9 * std::sin(moon_mean - v[la::f0]) -
                      4.3 * std::sin(barycentre + v[la::d0] - v[la::f0] - 84.87 * kDegToRad);
    const double nt = 0.38 * std::sin(v[la::m0]);
    v[la::true_node] =
        modulo_two_pi(((nt * t + n3) * 0.001 + n) * kDegToRad + v[la::omega] + state.zodiac_offset);

    const double mean_perigee = moon_mean_perigee_degrees(state);
    const double p = combination_sum(state, kPerigeeTerms);
    // Already in degrees per century, so it is added below without the factor 0.001.
    const double pt = 0.0024 * std::sin(v[la::d0_2] - v[la::m0] - v[la::m_prime0]);
    state.moon_true_perigee = modulo_two_pi((mean_perigee + p + pt * t) * kDegToRad + state.zodiac_offset);

    if (append != -1) return;
    // In the lists the points stand in the frame of the geocentric bodies.
    auto& lists = state.position_lists;
    // The shift goes on the list entries alone; the stored true node and true perigee remain
    // without it.
    const double shift = geocentric_frame_shift(state);
    if (moon_node >= 1) {
        // The mean node plus offset is passed on unreduced, whereas both perigee choices below are
        // reduced before the shift.
        const double node = moon_node == 2 ? v[la::omega] + state.zodiac_offset : v[la::true_node];
        append_point(lists, node + shift, glyph_moon_nodes[0], glyph_moon_nodes[1]);
    }
    if (moon_peri >= 1) {
        const double perigee = moon_peri == 2 ? modulo_two_pi(mean_perigee * kDegToRad + state.zodiac_offset)
                                              : state.moon_true_perigee;
        append_point(lists, perigee + shift, glyph_moon_apsides[0], glyph_moon_apsides[1]);
    }
}

}  // namespace velmorak
