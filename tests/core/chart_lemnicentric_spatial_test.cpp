// The lemnicentric list and the spatial table of the all-world-views wheel.

#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/lemnicentric.h"
#include "core/spatial_list.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmorak {
namespace {

// Checks the lemnicentric and spatial lists on small heliocentric lists filled by hand, with
// expected values that follow from plane geometry and no chart calculation. The lemnicentric
// results stand in the order Sun, Earth, then the body from entry 2. The zodiac offset is added to
// the input longitudes and expected again in the output ones, so the geometry must not depend on
// it.
CalculationState earth_at(double longitude_deg, double zo = 0.0) {
    CalculationState state;
    auto& p = state.position_lists;
    state.zodiac_offset = zo;
    p.helio_count = 2;
    p.helio_longitudes[1] = longitude_deg * kDegToRad + zo;
    p.helio_distances[1] = 1.0;
    p.helio_longitudes[2] = zo;  // a body at longitude 0, distance 2
    p.helio_distances[2] = 2.0;
    return state;
}

TEST(ChartLemnicentric, EarthAt45Degrees) {
    for (double zo : {0.0, 0.4}) {
        CalculationState state = earth_at(45, zo);
        calculate_lemnicentric_positions(state);
        const auto& p = state.position_lists;
        // The numbers fit a centre at x = 0, y = sin 45 = 0.7071, lying 0.2 below the ecliptic.
        // The Sun is then straight down the y axis, at distance sqrt(0.5 + 0.04) = 0.7348 and
        // latitude atan(0.2 / 0.7071) = 0.2756.
        EXPECT_NEAR(p.lemni_longitudes[1], -1.5707963 + zo, 1e-7);
        EXPECT_NEAR(p.lemni_distances[1], 0.7348469, 1e-7);
        EXPECT_NEAR(p.lemni_latitudes[1], 0.2756428, 1e-7);
        EXPECT_NEAR(p.lemni_longitudes[2], 0.0 + zo, 1e-7);
        EXPECT_NEAR(p.lemni_distances[2], 0.7348469, 1e-7);
        EXPECT_NEAR(p.lemni_latitudes[2], 0.2756428, 1e-7);
        // From that centre the body lies at (2, -0.7071), so its longitude is atan(-0.3536) =
        // -0.3398.
        EXPECT_NEAR(p.lemni_longitudes[3], -0.3398369 + zo, 1e-7);
        EXPECT_NEAR(p.lemni_distances[3], 2.1213203, 1e-7);  // without the vertical offset
        EXPECT_NEAR(p.lemni_latitudes[3], 0.0940030, 1e-7);  // with it
    }
}

TEST(ChartLemnicentric, CentreOnTheEarthAndBelowTheEcliptic) {
    CalculationState state = earth_at(90, 0.1);
    calculate_lemnicentric_positions(state);
    EXPECT_NEAR(state.position_lists.lemni_distances[2], 0.0, 1e-12);
    EXPECT_NEAR(state.position_lists.lemni_longitudes[1], -kPi / 2 + 0.1, 1e-12);
    EXPECT_NEAR(state.position_lists.lemni_distances[1], 1.0, 1e-12);

    state = earth_at(135, 0.1);
    calculate_lemnicentric_positions(state);
    EXPECT_LT(state.position_lists.lemni_latitudes[1], 0.0);
    EXPECT_LT(state.position_lists.lemni_latitudes[2], 0.0);
    // The opposite direction is expected as minus half a turn, not plus.
    EXPECT_NEAR(state.position_lists.lemni_longitudes[2], -kPi + 0.1, 1e-12);
}

TEST(ChartLemnicentric, CentreOnTheSunGivesTheSunLatitudeZero) {
    for (double l : {0.0, 180.0}) {
        CalculationState state = earth_at(0.0, 0.2);
        state.position_lists.helio_longitudes[1] = l * kDegToRad + 0.2;
        if (l == 0.0) state.position_lists.helio_longitudes[1] = 0.2;
        EXPECT_NO_THROW(calculate_lemnicentric_positions(state)) << l;
        const auto& p = state.position_lists;
        // At 180 degrees the sine is not exactly zero in floating point, so the Sun's vector is
        // only nearly zero and its latitude is merely required to be finite.
        EXPECT_TRUE(std::isfinite(p.lemni_latitudes[1]));
        EXPECT_NEAR(p.lemni_distances[1], 0.0, 1e-12);
        EXPECT_NEAR(p.lemni_longitudes[2], 0.2 + l * kDegToRad - (l == 0.0 ? 0.0 : 2 * kPi), 1e-9);
        if (l == 0.0) {
            EXPECT_EQ(p.lemni_latitudes[1], 0.0);  // the zero vector
            EXPECT_EQ(p.lemni_longitudes[1], 0.2);
        }
    }
}

TEST(ChartSpatialList, BodiesSeenFromEachOther) {
    CalculationState state;
    auto& p = state.position_lists;
    p.helio_count = 5;  // Earth, Mercury, Venus, Mars, and one chart star
    for (int k = 1; k <= 5; ++k) {
        p.helio_glyphs[k] = glyph_text(helio_glyphs_start[k <= 4 ? k : 4]);
        p.helio_distances[k] = 0.5 + 0.1 * k;
        p.helio_longitudes[k] = 0.7 * k;
    }
    p.helio_longitudes[1] = 0.0;
    p.helio_distances[1] = 1.0;
    p.helio_longitudes[4] = kPi / 2;
    p.helio_distances[4] = 1.5;
    p.helio_glyphs[5] = "*";
    SpatialTables t;
    helio_rectangular_list(state, 1, t);
    // The first index is the body seen and the second the observer. Mars at (0, 1.5) seen from the
    // Earth at (1, 0) lies along (-1, 1.5), which is 2.158799 radians.
    EXPECT_NEAR(t.spatial_longitudes[4][0], 2.158799, 1e-6);
    EXPECT_NEAR(t.spatial_longitudes[0][4], 2.158799 - kPi, 1e-6);
    EXPECT_NEAR(t.spatial_longitudes[0][3], 0.0, 1e-12);
    EXPECT_NEAR(t.spatial_longitudes[3][0], -kPi, 1e-12);
    EXPECT_EQ(t.spatial_glyphs[3], glyph_text(glyph_bodies[0]));
    EXPECT_EQ(t.spatial_glyphs[0], glyph_text(glyph_bodies[10]));
    EXPECT_EQ(t.spatial_glyphs[4], glyph_text(glyph_bodies[4]));
    EXPECT_TRUE(t.spatial_glyphs[5].empty());  // the chart star is left out
    for (int a = 0; a <= 4; ++a) {
        EXPECT_EQ(t.spatial_longitudes[a][a], 0.0);
        for (int b = 0; b <= 4; ++b) {
            if (a == b) continue;
            // Looking back along the same line turns the direction by half a circle. The folded
            // difference may come out with either sign, hence the absolute value.
            EXPECT_NEAR(std::fabs(signed_difference_rad(t.spatial_longitudes[a][b], t.spatial_longitudes[b][a])), kPi,
                        1e-9);
        }
    }
}

}  // namespace
}  // namespace velmorak
