/*
 * Evaluates polynomials in time for the planets' ascending nodes and perihelia and stores them in
 * the heliocentric lists. Values are first written in degrees, then converted in place to radians,
 * shifted by the zodiac offset and reduced. The time powers and the offset must therefore be set
 * in the state beforehand.
 */
#include "core/planetary_nodes.h"

#include "core/angles.h"
#include "core/legacy_numeric.h"

namespace velmorak {

namespace {

struct Cubic {
    double c0, c1, c2, c3;
};

// Mercury to Neptune (heliocentric entries 2..8): node and perihelion, degrees.
constexpr Cubic kNodes[] = {
    {48.330893, 1.186189, 0.00017587, 0.000000211},
    {76.67992, 0.901119, 0.00040665, -0.00000008},
    {49.558093, 0.7720923, 0.00001605, 0.000002325},
    {100.464441, 1.020955, 0.00040117, 0.000000569},
    {113.665524, 0.8770979, -0.00012067, -0.00000238},
    {74.005947, 0.5211258, 0.00133982, 0.000018516},
    {131.784057, 1.1022057, 0.00026006, -0.000000636},
};
// Kept apart because entry 1 has a perihelion but no node: the Earth's orbit itself defines the
// ecliptic.
constexpr Cubic kEarthPerihelion = {102.937348, 1.7195269, 0.00045962, 0.000000499};
constexpr Cubic kPerihelia[] = {
    {77.456119, 1.5564775, 0.00029589, 0.000000056},
    {131.563707, 1.4022188, -0.00107337, -0.000005315},
    {336.060234, 1.8410331, 0.00013515, 0.000000318},
    {14.331309, 1.6126668, 0.00103127, -0.000004569},
    {93.056787, 1.9637694, 0.00083757, 0.000004899},
    {173.005159, 1.4863784, 0.00021245, 0.000000433},
    {48.123691, 1.4262677, 0.00037918, -0.000000003},
};

double evaluate(const Cubic& p, const CalculationState& state) {
    const double t = state.time.time_te[0];
    // time_te supplies the first, second and third powers of the time, so none is computed here.
    return ((p.c1 * t + p.c0) + p.c2 * state.time.time_te[1]) + p.c3 * state.time.time_te[2];
}

}  // namespace

void calculate_nodes_and_perihelia(CalculationState& state) {
    auto& lists = state.position_lists;
    const double t = state.time.time_te[0];
    lists.helio_perihelia[1] = evaluate(kEarthPerihelion, state);
    for (int k = 2; k <= 8; ++k) {
        lists.helio_nodes[k] = evaluate(kNodes[k - 2], state);
        lists.helio_perihelia[k] = evaluate(kPerihelia[k - 2], state);
    }
    // Entry 9 is linear and counted from one century earlier, hence t + 1: at t = 0 the node is
    // 108.95 + 1.33388 = 110.28388 degrees.
    lists.helio_nodes[9] = (t + 1.0) * 1.33388 + 108.95;
    lists.helio_perihelia[9] = (t + 1.0) * 1.3644 + 222.83;
    // Starts at 2 because entry 1 of the nodes is not set here.
    for (int k = 2; k <= 9; ++k) {
        lists.helio_nodes[k] = modulo_two_pi(lists.helio_nodes[k] * kDegToRad + state.zodiac_offset);
    }
    for (int k = 1; k <= 9; ++k) {
        lists.helio_perihelia[k] =
            modulo_two_pi(lists.helio_perihelia[k] * kDegToRad + state.zodiac_offset);
    }
}

}  // namespace velmorak
