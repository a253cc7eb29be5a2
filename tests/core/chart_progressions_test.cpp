// Arcs of the directions and the progressed sidereal time.

#include "core/legacy_numeric.h"
#include "core/progressions.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

// The one-degree arc gives a degree per tropical year: 3652.5 days / 365.2422 = 10.00021, negative
// before birth. The solar arc is first minus second by the shorter way, so 9 - 359 is +10 and not
// -350. Sidereal time gains about 0.06571 hours a day, which makes 1.9713 hours in 30 days.
TEST(ChartProgressions, ArcsAndProgressedSiderealTime) {
    EXPECT_NEAR(one_degree_arc(2451545.0 + 3652.5, 2451545.0) * kRadToDeg, 10.00021, 1e-5);
    EXPECT_NEAR(one_degree_arc(2451545.0 - 3652.5, 2451545.0) * kRadToDeg, -10.00021, 1e-5);
    EXPECT_NEAR(solar_arc(9 * kDegToRad, 359 * kDegToRad) * kRadToDeg, 10.0, 1e-9);
    EXPECT_NEAR(solar_arc(359 * kDegToRad, 9 * kDegToRad) * kRadToDeg, -10.0, 1e-9);
    EXPECT_NEAR(progressed_sidereal_time(5.0, 2450030.0, 2450000.0), 5.0 + 1.97130, 1e-5);
}

TEST(ChartProgressions, DirectionMovesEveryPointWithoutReducing) {
    CalculationState state;
    auto& p = state.position_lists;
    p.geo_count = 3;
    p.display_count = 4;
    p.geo_longitudes = {};
    p.geo_longitudes[3] = 355 * kDegToRad;
    p.geo_longitudes[4] = 1.0;  // past the count: untouched
    // The display count is 4, so this entry moves, while the geocentric entry of the same index
    // lies past its count of 3 and stays.
    p.display_longitudes[4] = 2.0;
    state.houses.ascendant = 0.5;
    state.houses.midheaven = 0.25;
    for (int i = 1; i <= 12; ++i) state.houses.house_cusps[i] = i;
    const double arc = 10 * kDegToRad;
    direct_chart(state, arc);
    // 355 + 10 is left at 365; code that needs a longitude within one turn must reduce it itself.
    EXPECT_NEAR(p.geo_longitudes[3], 365 * kDegToRad, 1e-12);
    EXPECT_EQ(p.geo_longitudes[4], 1.0);
    EXPECT_EQ(p.display_longitudes[4], 2.0 + arc);
    EXPECT_EQ(state.houses.ascendant, 0.5 + arc);
    EXPECT_EQ(state.houses.midheaven, 0.25 + arc);
    EXPECT_EQ(state.houses.house_cusps[12], 12 + arc);
}

}  // namespace
}  // namespace velmorak
