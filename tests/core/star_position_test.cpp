// A catalogue star's place at a calculated instant: proper motion over the years from
// J2000, the sign field of the declination, true against apparent places, the zodiac
// offset and the turn added to a longitude below 0, and the ecliptic pole.

#include "core/star_position.h"

#include "core/coordinates.h"
#include "core/legacy_numeric.h"
#include "core/series_time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmorak {
namespace {

constexpr double kDeg = kPi / 180.0;
constexpr double kArcsec = kPi / 648000.0;

CalculationState instant(double t, double sun_deg = 100.0, double nutation = 0.0, double offset = 0.0) {
    CalculationState s;
    set_time_te(s, t);
    s.nutation_longitude = nutation;
    s.zodiac_offset = offset;
    s.true_equinox_zodiac_offset = offset;
    s.position_lists.geo_longitudes[1] = sun_deg * kDeg + offset;
    return s;
}

TEST(StarPosition, ProperMotionRunsFromJ2000BothWays) {
    const StarJ2000 still{1.2, 0.3, 0.0, 0.0};
    const StarJ2000 moving{1.2, 0.3, 0.5 * kArcsec, -0.8 * kArcsec};
    // At T = 0 the motion adds nothing.
    const EclipticPlace a = star_mean_place_of_date(instant(0.0), still);
    const EclipticPlace b = star_mean_place_of_date(instant(0.0), moving);
    EXPECT_DOUBLE_EQ(a.longitude, b.longitude);
    EXPECT_DOUBLE_EQ(a.latitude, b.latitude);
    // A century before, the star stood 80" further north (the latitude moves with it).
    const EclipticPlace then_still = star_mean_place_of_date(instant(-1.0), still);
    const EclipticPlace then_moving = star_mean_place_of_date(instant(-1.0), moving);
    EXPECT_GT(then_moving.latitude, then_still.latitude);
    EXPECT_NEAR(std::hypot((then_moving.longitude - then_still.longitude) * std::cos(then_still.latitude),
                           then_moving.latitude - then_still.latitude) / kArcsec,
                std::hypot(50.0 * std::cos(0.3), 80.0), 0.5);
}

TEST(StarPosition, ApparentPlaceDiffersFromTheTrueOneByTheAberrationAlone) {
    // A star on the ecliptic in conjunction with the Sun: about 20.5" in longitude.
    const StarJ2000 star{0.0, 0.0, 0.0, 0.0};
    CalculationState s = instant(0.0, 90.0, 10.0 * kArcsec);
    const EclipticPlace mean = star_mean_place_of_date(s, star);
    s.position_lists.geo_longitudes[1] = mean.longitude;
    const EclipticPlace apparent = star_position_at_event(s, star, false);
    const EclipticPlace actual = star_position_at_event(s, star, true);
    const double dl = std::remainder(apparent.longitude - actual.longitude, 2 * kPi) / kArcsec;
    EXPECT_NEAR(std::fabs(dl), 20.5, 0.4);
    // Both carry the nutation.
    EXPECT_NEAR(std::remainder(actual.longitude - mean.longitude, 2 * kPi) / kArcsec, 10.0, 1e-6);
}

TEST(StarPosition, TheZodiacOffsetAndTheTurnBelowZero) {
    // A star a little past 0 degrees in a zodiac whose offset takes it below 0.
    const StarJ2000 star{0.0, 0.0, 0.0, 0.0};
    const CalculationState tropical = instant(0.0);
    const EclipticPlace t = star_position_at_event(tropical, star, true);
    const double offset = -(t.longitude + 0.01 * kDeg);
    const CalculationState sidereal = instant(0.0, 100.0, 0.0, offset);
    const EclipticPlace s = star_position_at_event(sidereal, star, true);
    EXPECT_GT(s.longitude, 0.0);
    EXPECT_NEAR(s.longitude, kTwoPi - 0.01 * kDeg, 1e-12);
    EXPECT_NEAR(true_equinox_longitude(sidereal, s.longitude) - kTwoPi, t.longitude, 1e-12);
}

TEST(StarPosition, AtTheEclipticPoleTheLongitudeTakesNoAberration) {
    double l = 1.0, b = kPi / 2.0;
    add_annual_aberration(0.0, 0.3, l, b);
    EXPECT_TRUE(std::isfinite(l));
    EXPECT_DOUBLE_EQ(l, 1.0);
    EXPECT_TRUE(std::isfinite(b));
}

}  // namespace
}  // namespace velmorak
