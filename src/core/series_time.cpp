/*
 * Fills the powers of time that the series use, element i holding power i + 1: centuries in
 * time_te, millennia in time_tau.
 */
#include "core/series_time.h"

namespace velmorak {

void set_time_te(CalculationState& state, double t) {
    auto& te = state.time.time_te;
    te[0] = t;
    for (int i = 1; i < 4; ++i) te[i] = te[i - 1] * t;
}

void set_time_arguments_from_jde(CalculationState& state, double jde) {
    state.time.jde = jde;
    // For jde 2488070 this gives T = 1, so tau[0] is 0.1 and tau[1] 0.01.
    set_time_te(state, (jde - 2451545.0) / 36525.0);
    auto& tau = state.time.time_tau;
    tau[0] = state.time.time_te[0] / 10.0;
    for (int i = 1; i < 5; ++i) tau[i] = tau[i - 1] * tau[0];
}

void set_time_arguments_ut(CalculationState& state, double jd) {
    set_time_arguments(state.time, jd);
}

}  // namespace velmorak
