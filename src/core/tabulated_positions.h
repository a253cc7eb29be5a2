#pragma once
// Positions of the tabulated bodies for a Universal Time instant, with the light-time
// correction of apparent positions. Uranus, Neptune and Pluto fill their fixed entries;
// Chiron, Juno, Vesta, Ceres and Pallas are appended to the geocentric, heliocentric and
// lemnicentric lists with their glyphs, heliocentric nodes and perihelia.

#include "core/calculation_state.h"
#include "core/series_time.h"
#include "core/tabulated_bodies.h"

#include <array>

namespace velmorak {

class Messages;

// The mean orbit of an appended body, in degrees, for T Julian centuries of dynamical
// time: the longitude of the ascending node node[0] + node[1] T + node[2] T² and the
// argument of perihelion argument[0] + argument[1] T, measured from the node.
struct MeanOrbit {
    std::array<double, 3> node;
    std::array<double, 2> argument;
};
inline constexpr MeanOrbit chiron_orbit{{208.1482658, 1.2447724355, 0.0}, {337.407213, 2.163306646}};
inline constexpr MeanOrbit juno_orbit{{170.137777, 1.396011111, 0.0003083333}, {245.3752778, 0.0}};
inline constexpr MeanOrbit vesta_orbit{{103.2197222, 1.396011111, 0.000308333}, {149.6386111, 0.0}};
inline constexpr MeanOrbit ceres_orbit{{80.23555556, 1.3960111, 0.0}, {71.079444, 0.0}};
inline constexpr MeanOrbit pallas_orbit{{172.497222, 1.39601111, 0.0}, {310.166111, 0.0}};

// The longitudes (degrees, not reduced) of the ascending node and of the perihelion, the
// node plus the argument, as the heliocentric lists hold them for the planets too.
struct NodePerihelion {
    double node;
    double perihelion;
};
NodePerihelion node_perihelion(const MeanOrbit& orbit, double t);

// Calling conditions: set_time_arguments(jd), the zodiac offset and earth_lbr of the
// instant. With actual_position false, one light-time pass: jd moves back by
// 0.0057755183 days per AU of the geocentric distance, the Earth (without the Sun) and
// the body are computed there for the geocentric entry, then jd, the time arguments,
// the heliocentric entry and earth_lbr are put back at the chart's instant. jd is back
// at its entry value on return.
void uranus_position(CalculationState& state, TabulatedTables& tables, Messages& messages, double& jd,
                     bool actual_position, SetTimeArguments set_time_arguments);
void neptune_position(CalculationState& state, TabulatedTables& tables, Messages& messages, double& jd,
                      bool actual_position, SetTimeArguments set_time_arguments);
void pluto_position(CalculationState& state, TabulatedTables& tables, Messages& messages, double& jd,
                    bool actual_position, SetTimeArguments set_time_arguments);

// Appended only when the body's table served the instant (its flag True after the first
// interpolation). When only the retarded interpolation fails, the body is appended with
// its geometric position and its flag is left False.
void chiron_position(CalculationState& state, TabulatedTables& tables, double& jd, bool actual_position,
                     SetTimeArguments set_time_arguments);
void juno_position(CalculationState& state, TabulatedTables& tables, double& jd, bool actual_position,
                   SetTimeArguments set_time_arguments);
void vesta_position(CalculationState& state, TabulatedTables& tables, double& jd, bool actual_position,
                    SetTimeArguments set_time_arguments);
void ceres_position(CalculationState& state, TabulatedTables& tables, double& jd, bool actual_position,
                    SetTimeArguments set_time_arguments);
void pallas_position(CalculationState& state, TabulatedTables& tables, double& jd, bool actual_position,
                     SetTimeArguments set_time_arguments);

}  // namespace velmorak
