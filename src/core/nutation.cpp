/*
 * Sums a short trigonometric series over the lunar arguments held in the state to get the nutation
 * in longitude and in obliquity, and adds the latter to a polynomial mean obliquity. The results
 * go back into the state, so lunar_arguments has to run first for the same instant.
 * apparent_sidereal_time only reads those results, so calculate_nutation must come before it.
 */
#include "core/nutation.h"

#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/moon.h"

#include <cmath>

namespace velmorak {

namespace {

constexpr double kRadiansPerArcsecond = 4.848136811095355e-06;

// Multiples of 2D, M, M′, 2F and Ω, Ω's own coefficient (0, 1 or 2), and the
// coefficients in 0.0001″: sine part (constant, × T), cosine part (constant, × T).
struct NutationRow {
    signed char d2, m, m_prime, f2, omega;
    double psi, psi_t, eps, eps_t;
};

constexpr NutationRow kRows[] = {
    {0, 0, 0, 0, 1, -171996, -174.2, 92025, 8.9},
    {-1, 0, 0, 1, 2, -13187, -1.6, 5736, -3.1},
    {0, 0, 0, 1, 2, -2274, -0.2, 977, -0.5},
    {0, 0, 0, 0, 2, 2062, 0.2, -895, 0.5},
    {0, 1, 0, 0, 0, 1426, -3.4, 54, -0.1},
    {0, 0, 1, 0, 0, 712, 0.1, 0, 0},
    {-1, 1, 0, 1, 2, -517, 1.2, 224, -0.6},
    {0, 0, 0, 1, 1, -386, -0.4, 200, 0},
    {0, 0, 1, 1, 2, -301, 0, 129, -0.1},
    {-1, -1, 0, 1, 2, 217, -0.5, -95, 0.3},
    {-1, 0, 1, 0, 0, -158, 0, 0, 0},
    {-1, 0, 0, 1, 1, 129, 0.1, -70, 0},
    {0, 0, -1, 1, 2, 123, 0, -53, 0},
};

}  // namespace

void calculate_nutation(CalculationState& state, const double& t) {
    const auto& v = state.lunar_argument_values;
    const double u = t / 100.0;
    double mean = obliquity_coefficients[10];
    // Horner's scheme from the tenth power down, in arcseconds; u counts units of 100 centuries.
    for (int i = 9; i >= 0; --i) mean = mean * u + obliquity_coefficients[i];

    double delta_psi = 0.0;
    double delta_eps = 0.0;
    for (const auto& row : kRows) {
        double arg = 0.0;
        // The table counts 2D and 2F as units, so the second row (-1, 0, 0, 1, 2) gives the
        // argument 2F - 2D + 2Ω.
        if (row.d2 != 0) arg += row.d2 * v[lunar_argument::d2];
        if (row.m != 0) arg += row.m * v[lunar_argument::m];
        if (row.m_prime != 0) arg += row.m_prime * v[lunar_argument::m_prime];
        if (row.f2 != 0) arg += row.f2 * v[lunar_argument::f2];
        if (row.omega == 1) arg += v[lunar_argument::omega];
        if (row.omega == 2) arg += v[lunar_argument::omega2];
        // At t = 0 the first row adds -171996 sin Ω, which the scaling after the loop turns into
        // -17.1996″ sin Ω.
        delta_psi += (row.psi + row.psi_t * t) * std::sin(arg);
        if (row.eps != 0) delta_eps += (row.eps + row.eps_t * t) * std::cos(arg);
    }
    state.obliquity = mean * kRadiansPerArcsecond + delta_eps * 0.0001 * kRadiansPerArcsecond;
    state.sin_obliquity = std::sin(state.obliquity);
    state.cos_obliquity = std::cos(state.obliquity);
    state.nutation_longitude = delta_psi * 0.0001 * kRadiansPerArcsecond;
}

double apparent_sidereal_time(const CalculationState& state, double mean_sidereal_time) {
    constexpr double kHoursPerRadian = 12.0 / kPi;
    return mean_sidereal_time + state.nutation_longitude * state.cos_obliquity * kHoursPerRadian;
}

}  // namespace velmorak
