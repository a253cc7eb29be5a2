#pragma once
// The next and previous solar and lunar eclipse of a date, by the mean-lunation
// method: instant of greatest eclipse (Universal Time), magnitude and type.

#include "core/calculation_state.h"

#include <string>

namespace velmorak {

struct EclipseResult {
    double jd = 0.0;         // in: the UT Julian day to search from; out: greatest eclipse (UT)
    double magnitude = 0.0;  // lunar: umbral ("T", "P") or penumbral ("PN"); solar: only for "P"
    std::string type;        // lunar "T", "P", "PN"; solar "T", "A", "AT", "P"
};

// A search gives up with a run-time error after this many lunations (an eclipse comes
// within six of any start).
inline constexpr int kMaxEclipseLunations = 60;

// Greatest eclipse (JDE), u and |γ| of lunation k (integer: new moon; + 0.5: full
// moon). When no eclipse is possible jde is the mean phase, u = 0 and gamma = 2.
// Leaves time_te and lunar_argument_values at the lunation's mean phase.
void lunation_elements(CalculationState& state, const double& k, double& jde, double& u, double& gamma);

// Dynamical time to Universal Time, in place (Delta T at the dynamical instant).
void jde_to_universal_time(double& jd);

void next_lunar_eclipse(CalculationState& state, EclipseResult& result);
void previous_lunar_eclipse(CalculationState& state, EclipseResult& result);
void next_solar_eclipse(CalculationState& state, EclipseResult& result);
void previous_solar_eclipse(CalculationState& state, EclipseResult& result);

// The next lunar or solar eclipse from the UT Julian day `from`.
EclipseResult next_eclipse(CalculationState& state, bool lunar, double from);

}  // namespace velmorak
