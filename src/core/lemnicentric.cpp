/*
 * Moves the origin from the Sun to a centre that depends on the Earth's heliocentric longitude and
 * distance, then rewrites the lemnicentric longitudes, latitudes and distances. The heliocentric
 * list must be complete first, with the Earth in entry 1.
 */
#include "core/lemnicentric.h"

#include "core/angles.h"

#include <cmath>

namespace velmorak {

namespace {

void store(PositionLists& p, int entry, double x, double y, double z, double zo) {
    p.lemni_longitudes[entry] = arc_tangent_2(y, x) + zo;
    const double length = std::sqrt(x * x + y * y + z * z);
    p.lemni_distances[entry] = length;
    p.lemni_latitudes[entry] = length == 0.0 ? 0.0 : arc_sine(z / length);
}

}  // namespace

void calculate_lemnicentric_positions(CalculationState& state) {
    auto& p = state.position_lists;
    const double zo = state.zodiac_offset;
    // The stored longitudes include the zodiac offset; it is taken off for the trigonometry and
    // put back on the results.
    const double l = p.helio_longitudes[1] - zo;
    const double r = p.helio_distances[1];
    // The centre lies at (0, h, -s). At l = 45 degrees sin(2l) is 1 and s reaches its full 0.2.
    const double s = kLemniscateHeight * std::sin(l + l);
    const double h = std::sin(l) * r;
    store(p, 1, 0.0, -h, s, zo);
    store(p, 2, std::cos(l) * r, std::sin(l) * r - h, s, zo);
    check_list_entry(p.helio_count, kHelioSize);
    check_list_entry(p.helio_count + 1, kLemniSize);
    // Body k goes to entry k + 1, because the Sun and the Earth already fill entries 1 and 2.
    for (int k = 2; k <= p.helio_count; ++k) {
        const double lk = p.helio_longitudes[k] - zo;
        const double bk = p.helio_latitudes[k];
        const double rk = p.helio_distances[k];
        const double x = std::cos(bk) * rk * std::cos(lk);
        const double y = std::cos(bk) * rk * std::sin(lk) - h;
        double z = std::sin(bk) * rk;
        p.lemni_longitudes[k + 1] = arc_tangent_2(y, x) + zo;
        const double length = std::sqrt(x * x + y * y + z * z);
        p.lemni_distances[k + 1] = length;
        z = z + s;
        const double offset_length = std::sqrt(x * x + y * y + z * z);
        p.lemni_latitudes[k + 1] = offset_length == 0.0 ? 0.0 : arc_sine(z / offset_length);
    }
}

}  // namespace velmorak
