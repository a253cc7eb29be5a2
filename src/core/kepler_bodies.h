#pragma once
// Quaoar and Sedna from fixed osculating elements (J2000 ecliptic), by Kepler's
// equation, precessed to the date and appended to the position lists.

#include "core/calculation_state.h"

#include <cstdint>

namespace velmorak {

struct OrbitalElements {
    double eccentricity;
    double semi_major_axis;       // AU
    double mean_anomaly;          // degrees at the epoch
    double daily_motion;          // degrees per day
    double perihelion_argument;   // ω, degrees
    double ascending_node;        // Ω, degrees
    double inclination;           // degrees
};

inline constexpr double kKeplerEpochJde = 2453200.5;
inline constexpr OrbitalElements kQuaoarElements = {0.0342882, 43.3769317, 272.30249, 0.00344997,
                                                    155.9252,  188.79917,  7.98377};
inline constexpr OrbitalElements kSednaElements = {0.8574338, 531.6576335, 357.88147, 0.0000804,
                                                   311.82711, 144.49288,   11.93041};

// Heliocentric ecliptic rectangular position (AU, J2000) for T Julian centuries of
// dynamical time: ten Newton steps on Kepler's equation.
void kepler_position(const OrbitalElements& elements, double t, double& x, double& y, double& z);

// Appends Quaoar (when quaoar is non-zero), then Sedna (when sedna is non-zero) to the
// geocentric, heliocentric and lemnicentric lists with their glyphs, heliocentric
// node and perihelion; the geocentric entry through the Earth in earth_lbr.
void add_kepler_bodies(CalculationState& state, std::int16_t quaoar, std::int16_t sedna);

}  // namespace velmorak
