#pragma once
// Heliocentric spherical positions to rectangular vectors and back: a body's
// geocentric entry is its heliocentric vector minus the Earth's (earth_lbr).

#include "core/calculation_state.h"

#include <array>

namespace velmorak {

using Vector3 = std::array<double, 3>;  // x, y, z in AU, ecliptic frame

// Vector of heliocentric entry `body` (1..35).
void helio_body_vector(const CalculationState& state, int body, Vector3& vector);

// Vector of the Earth as earth_lbr holds it.
void earth_helio_vector(const CalculationState& state, Vector3& vector);

// Distance, longitude (in [-π, π), not reduced) and latitude of geocentric entry
// `body` (1..39) from a vector. A zero vector gives distance, longitude and latitude
// 0; a vector along the ecliptic pole gives ±π/2.
void store_geocentric_from_vector(CalculationState& state, int body, const Vector3& vector);

// Geocentric entry body + 1 from heliocentric entry body and the Earth.
void geocentric_from_heliocentric(CalculationState& state, int body);

// Spherical (longitude, latitude, distance) of a rectangular vector, by the same rules.
void spherical_from_vector(const Vector3& vector, double& longitude, double& latitude, double& distance);

// A body's heliocentric entry and the Earth at the chart's instant, kept while a
// light-time pass moves both to the instant the light left the body: the retarded
// positions give only the geocentric entry (which thereby carries the planet's
// aberration too); the heliocentric list and the Earth of the next body stay at the
// chart's instant.
class ChartInstantKeeper {
public:
    ChartInstantKeeper(CalculationState& state, int helio_entry);
    // Puts the heliocentric entry and earth_lbr back.
    void restore();

private:
    CalculationState& state_;
    int entry_;
    double longitude_, latitude_, distance_;
    std::array<double, 3> earth_;
};

}  // namespace velmorak
