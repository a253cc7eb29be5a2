#pragma once
// Conversions between ecliptic, equatorial and horizontal coordinates, precession of
// ecliptic coordinates from J2000 to the date, and the rotation of the lemnicentric
// list for the three-dimensional drawings. Angles in radians; no result is brought
// into [0, 2π).

#include "core/calculation_state.h"

#include <cstdint>

namespace velmorak {

// Mean obliquity of J2000 used for catalogue positions, degrees.
inline constexpr double kObliquityJ2000Degrees = 23.4392911;

// With the true obliquity of the state (sin_obliquity, cos_obliquity).
void convert_ecliptic_to_equatorial(const CalculationState& state, const double& longitude,
                                    const double& latitude, double& right_ascension, double& declination);
void convert_equatorial_to_ecliptic(const CalculationState& state, const double& right_ascension,
                                    const double& declination, double& longitude, double& latitude);

// Catalogue (J2000) equatorial to J2000 ecliptic coordinates, with the fixed obliquity.
void convert_equatorial_to_ecliptic_j2000(const double& right_ascension, const double& declination,
                                          double& longitude, double& latitude);

// Azimuth (from the north through the east) and altitude at the place's latitude and
// the state's local sidereal time (hours) to right ascension and declination.
void convert_horizontal_to_equatorial(const CalculationState& state, double place_latitude,
                                      const double& azimuth, const double& altitude,
                                      double& right_ascension, double& declination);

// Ecliptic coordinates of J2000 carried to the equinox of date (time_te), in place.
void precess_ecliptic_from_j2000(const CalculationState& state, double& longitude, double& latitude);

// Turns the bodies of the lemnicentric list (all entries but the trailing chart stars
// and fixed points) by Rz(a)·Ry(b)·Rz(c). The angles are degrees on entry and are left
// in radians. An entry at distance 0 keeps latitude 0.
void rotate_lemnicentric_list(CalculationState& state, float& a, float& b, float& c,
                              std::int16_t chart_star_count, std::int16_t fixed_point_count);

}  // namespace velmorak
