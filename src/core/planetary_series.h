#pragma once
// Heliocentric positions of the Earth, Mercury, Venus, Mars, Jupiter and Saturn from
// the VSOP87 version D series (mean ecliptic and equinox of date), the geocentric Sun,
// and the planets' apparent positions corrected for light-time.

#include "core/calculation_state.h"
#include "core/series_coefficients.h"
#include "core/series_time.h"

#include <cstdint>

namespace velmorak {

// Light-time of one AU, in days.
inline constexpr double kLightTimePerAu = 0.0057755183;

// L (radians, not reduced, no zodiac offset), B (radians) and R (AU) of one body at
// the instant of state.time_tau, at the level of state's series_level.
void evaluate_planet_series(const series::PlanetSeries& body, const CalculationState& state,
                            double& longitude, double& latitude, double& radius);

// The Earth into earth_lbr. With with_sun = -1 (True; any other value is False) also
// the geocentric Sun (entry 1) and the Earth's heliocentric entry 1; with
// actual_position false the Sun's longitude is corrected for aberration.
void earth_position(CalculationState& state, std::int16_t with_sun, bool actual_position);

// One planet's heliocentric entry and, through the Earth in earth_lbr, its geocentric entry.
void mercury_series(CalculationState& state);
void venus_series(CalculationState& state);
void mars_series(CalculationState& state);
void jupiter_series(CalculationState& state);
void saturn_series(CalculationState& state);

// The planet for the Universal Time Julian day jd (the time arguments already set for
// it). With actual_position false, one light-time pass: jd moved back by the light-time
// of the geocentric distance, set_time_arguments, the Earth without the Sun, the series
// again, then jd and the time arguments restored. The geocentric entry is the retarded
// planet seen from the retarded Earth (light-time and the planet's aberration); the
// heliocentric entry and earth_lbr are put back at jd.
void mercury_position(CalculationState& state, double& jd, bool actual_position,
                      SetTimeArguments set_time_arguments);
void venus_position(CalculationState& state, double& jd, bool actual_position,
                    SetTimeArguments set_time_arguments);
void mars_position(CalculationState& state, double& jd, bool actual_position,
                   SetTimeArguments set_time_arguments);
void jupiter_position(CalculationState& state, double& jd, bool actual_position,
                      SetTimeArguments set_time_arguments);
void saturn_position(CalculationState& state, double& jd, bool actual_position,
                     SetTimeArguments set_time_arguments);

}  // namespace velmorak
