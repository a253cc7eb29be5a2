#pragma once
// Positions of the tabulated bodies for a Universal Time instant, with the light-time
// correction of apparent positions. Uranus, Neptune and Pluto fill their fixed entries;
// Chiron, Juno, Vesta, Ceres and Pallas are appended to the geocentric, heliocentric and
// lemnicentric lists with their glyphs, heliocentric nodes and perihelia.

#include "core/calculation_state.h"
#include "core/series_time.h"
#include "core/tabulated_bodies.h"

namespace velmorak {

class Messages;

// Mean ascending node and perihelion (degrees) of an appended body for T Julian
// centuries of dynamical time.
struct NodePerihelion {
    double node;
    double perihelion;
};
NodePerihelion chiron_node_perihelion(double t);
NodePerihelion juno_node_perihelion(double t);
NodePerihelion vesta_node_perihelion(double t);
NodePerihelion ceres_node_perihelion(double t);
NodePerihelion pallas_node_perihelion(double t);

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
