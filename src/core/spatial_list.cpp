/*
 * Projects the heliocentric list onto the ecliptic plane as x and y, with the Sun at the origin,
 * and then takes the direction between the points of each pair; the second step reads only what
 * the first has written.
 */
#include "core/spatial_list.h"

#include "core/angles.h"
#include "core/constant_tables.h"
#include "platform/runtime_error.h"

#include <cmath>

namespace velmorak {

void helio_rectangular_list(const CalculationState& state, std::int16_t chart_star_count, SpatialTables& t) {
    const auto& p = state.position_lists;
    const int n = p.helio_count - chart_star_count;
    // The highest slot written is n itself, so 39 is the most that fits.
    if (n > kHelioSize || n >= kSpatialSlots) {
        throw RuntimeError(error_number::subscript_out_of_range, "Subscript out of range");
    }
    t.x[3] = 0.0;
    t.y[3] = 0.0;
    t.spatial_glyphs[3] = glyph_text(glyph_bodies[0]);
    for (int k = 1; k <= n; ++k) {
        // The Sun holds slot 3, so entries 1, 2, 3 go to slots 0, 1, 2 and entry 4 onward keeps
        // its number.
        const int s = k <= 3 ? k - 1 : k;
        const double l = p.helio_longitudes[k];
        const double b = p.helio_latitudes[k];
        const double r = p.helio_distances[k];
        t.x[s] = std::cos(b) * r * std::cos(l);
        t.y[s] = std::cos(b) * r * std::sin(l);
        t.spatial_glyphs[s] = p.helio_glyphs[k];
    }
    const auto slot = [](int a) { return a == 0 ? 3 : (a <= 3 ? a - 1 : a); };
    for (int a = 0; a <= n; ++a) {
        for (int b = 0; b <= n; ++b) {
            const int pa = slot(a);
            const int pb = slot(b);
            if (pa != pb) t.spatial_longitudes[pa][pb] = arc_tangent_2(t.y[pa] - t.y[pb], t.x[pa] - t.x[pb]);
        }
    }
}

}  // namespace velmorak
