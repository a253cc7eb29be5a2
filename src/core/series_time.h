#pragma once
// The dynamical-time arguments the series read, set straight from a Julian Ephemeris
// Day (for tools and checks that work in dynamical time, and for the eclipse search).

#include "core/calculation_state.h"

namespace velmorak {

// Sets jde, time_te (T .. T⁴, Julian centuries from J2000) and time_tau (τ .. τ⁵);
// Delta T, time_tu and the chart's day are left alone.
void set_time_arguments_from_jde(CalculationState& state, double jde);

// Sets time_te (and its powers) alone for T, Julian centuries of dynamical time.
void set_time_te(CalculationState& state, double t);

// Moves the series' instant to another Universal Time Julian day. The chart
// calculation passes the time-scale routine that applies Delta T; tools working in
// dynamical time pass set_time_arguments_from_jde.
using SetTimeArguments = void (*)(CalculationState& state, double jd);

// set_time_arguments on the state's time values: jd is Universal Time, Delta T applied.
void set_time_arguments_ut(CalculationState& state, double jd);

}  // namespace velmorak
