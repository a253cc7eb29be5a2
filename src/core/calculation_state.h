#pragma once
// The results of the last calculation: time arguments, lunar arguments, the Earth's
// vector, position lists, houses, zodiac offset, nutation and obliquity, aspect
// matrices. Every calculation writes here; the last one wins.

#include "core/aspect_matrix.h"
#include "core/chart_values.h"
#include "core/position_lists.h"
#include "core/houses.h"
#include "core/time_calendar.h"

#include <array>
#include <cstdint>

namespace velmorak {

// The planetary series of one body expanded in powers of h = τ − tau0 (τ in Julian
// millennia) around the point `grid` of the body's grid of centres: coefficients of
// h⁰ .. h⁴ for L, B (radians, without the zodiac offset) and R (AU), at one truncation
// level.
struct SeriesExpansion {
    bool valid = false;
    int level = 0;
    long long grid = 0;
    double tau0 = 0.0;
    std::array<std::array<double, 5>, 3> coefficients{};
};
// The bodies with series: the Earth, Mercury, Venus, Mars, Jupiter, Saturn.
inline constexpr int kSeriesBodies = 6;

struct CalculationState {
    TimeArguments time;
    Houses houses;
    ChartValues chart;
    AspectMatrices aspect_matrices;

    // Planetary and lunar theory.
    PositionLists position_lists;
    CalculationSwitches calculation_switches;
    // The zodiac offset (radians) in the frame of the mean equinox of date, which the
    // series and every heliocentric longitude are referred to; added by every writer
    // of a longitude.
    double zodiac_offset = 0.0;
    // The same offset for longitudes referred to the true equinox of date (the
    // geocentric bodies with their nutation, the houses from the apparent sidereal
    // time): zodiac_offset in the tropical zodiac, zodiac_offset less the nutation in
    // longitude in the draconic and sidereal zodiacs, whose origin stays with the node
    // or the stars while nutation moves the equinox.
    double true_equinox_zodiac_offset = 0.0;
    std::array<double, 3> earth_lbr{};     // Earth's heliocentric L (rad), B (rad), R (AU)
    std::array<double, 30> lunar_argument_values{};  // [1..29], radians; [0] unused
    double moon_true_perigee = 0.0;        // radians, zodiac offset included
    double nutation_longitude = 0.0;       // radians
    double obliquity = 0.0;                // true obliquity, radians
    double sin_obliquity = 0.0;
    double cos_obliquity = 1.0;

    // True (-1) when the last Chiron / asteroid table interpolation served its instant,
    // False (0) when it failed.
    std::int16_t chiron_table_ok = 0;
    std::int16_t asteroid_table_ok = 0;

    // The series summed the plain way: each planetary and lunar term's sine or cosine
    // found on its own by the C library, at every instant afresh, instead of from the
    // shared sine and cosine of a frequency, the many-at-once sines and the expansion
    // around the chart's instant. The sums agree to rounding; the plain way is slower
    // and is there to check the other against.
    bool series_term_by_term = false;
    // The last two expansions of each body's series, which the instants near their
    // centres are served from (a cache: what an instant gets does not depend on what
    // was calculated before), and which of the two was used last.
    mutable std::array<std::array<SeriesExpansion, 2>, kSeriesBodies> series_expansions{};
    mutable std::array<int, kSeriesBodies> series_expansion_last{};
};

// What turns a longitude of the mean equinox of date with zodiac_offset into the
// chart's geocentric frame: the nutation in longitude in the tropical zodiac, nothing
// in the draconic and sidereal zodiacs.
inline double geocentric_frame_shift(const CalculationState& state) {
    return state.nutation_longitude + (state.true_equinox_zodiac_offset - state.zodiac_offset);
}

}  // namespace velmorak
