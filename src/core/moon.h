#pragma once
// The lunar fundamental arguments, the Moon's longitude, latitude and distance from
// the truncated ELP 2000-85 series, and the Moon's true node and true perigee.

#include "core/calculation_state.h"

#include <cstdint>

namespace velmorak {

// Entries of lunar_argument_values (radians). Single arguments are reduced into
// [0, 2π); multiples are the integer times the reduced value and are not reduced.
namespace lunar_argument {
inline constexpr int d = 1, d2 = 2, d3 = 3, d4 = 4, d6 = 5, d8 = 6, d10 = 7;
inline constexpr int d0 = 8, d0_2 = 9;
inline constexpr int m_prime = 10;  // k·M′ for k = 2..8 is entry 9 + k
inline constexpr int m_prime0 = 18;
inline constexpr int m = 19, m2 = 20, m0 = 21;
inline constexpr int f = 22, f2 = 23, f3 = 24, f4 = 25, f0 = 26;
inline constexpr int omega = 27, omega2 = 28;
inline constexpr int true_node = 29;
}  // namespace lunar_argument

// D, M, M′, F, Ω with their multiples and the linear D₀, M₀, M′₀, F₀ (entries 1..28),
// from time_te.
void lunar_arguments(CalculationState& state);

// geo_longitudes(2): the Moon's mean-equinox longitude reduced into [0, 2π), plus the
// zodiac offset (not reduced again).
void moon_longitude_series(CalculationState& state);

// The Moon's longitude from the coarsest level of its series alone, radians, not reduced,
// T Julian centuries from J2000: no nutation, no zodiac offset. What the coarse level
// leaves out moves slowly, so the difference between a full position and this one can
// be interpolated over daily samples far more closely than the position itself.
double moon_coarse_longitude(double t);

// geo_latitudes(2), radians.
void moon_latitude_series(CalculationState& state);

// geo_distances(2), AU.
void moon_distance_series(CalculationState& state);

// Kilometres per AU used by the lunar theory.
inline constexpr double kKilometresPerAu = 149597870.66;

// The true ascending node into lunar_argument_values(29) and the true perigee into
// moon_true_perigee, both referred to the mean equinox of date with the zodiac offset
// and reduced into [0, 2π). With append True (-1) the chosen node (moon_node: 2 mean, 1
// or more true, 0 or less none) and perigee (moon_peri, the same) are appended with the
// points opposite to the geocentric list, and the node and perigee alone to the
// display list, in the frame of the geocentric bodies (geocentric_frame_shift added:
// the nutation has been applied to the lists before).
void calculate_moon_node(CalculationState& state, std::int16_t append, std::int16_t moon_node,
                         std::int16_t moon_peri);

// Mean perigee of the Moon, degrees, not reduced.
double moon_mean_perigee_degrees(const CalculationState& state);

}  // namespace velmorak
