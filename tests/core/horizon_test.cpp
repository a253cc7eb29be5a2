#include "core/horizon.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/legacy_numeric.h"

namespace velmorak {
namespace {

HorizonFrame frame(double latitude_deg, double sidereal_hours) {
    const double e = 23.44 * kDegToRad;
    return {std::sin(e), std::cos(e), sidereal_hours, latitude_deg * kDegToRad};
}

TEST(Horizon, EclipticToEquatorial) {
    const HorizonFrame f = frame(0, 0);
    double ra = 1, dec = 1;
    ecliptic_to_equatorial(f, 0.0, 0.0, ra, dec);
    EXPECT_EQ(ra, 0.0);
    EXPECT_EQ(dec, 0.0);
    ecliptic_to_equatorial(f, kHalfPi, 0.0, ra, dec);
    EXPECT_NEAR(ra, kHalfPi, 1e-12);
    EXPECT_NEAR(dec, 23.44 * kDegToRad, 1e-12);
    // The ecliptic pole lies at right ascension -90° (18 h), declination 90° - e.
    ecliptic_to_equatorial(f, 1.0, 1.2, ra, dec);
    EXPECT_NEAR(std::sin(dec), std::sin(1.2) * f.cos_obliquity + std::cos(1.2) * f.sin_obliquity * std::sin(1.0), 1e-12);
}

TEST(Horizon, AzimuthFromTheSouthTowardsTheWest) {
    const HorizonFrame f = frame(51.5, 0.0);  // hour angle = -right ascension
    double az = 1, alt = 1;
    equatorial_to_horizontal(f, 0.0, 10 * kDegToRad, az, alt);  // on the meridian south of the zenith
    EXPECT_NEAR(az, 0.0, 1e-12);
    EXPECT_NEAR(alt, kHalfPi - 41.5 * kDegToRad, 1e-12);
    equatorial_to_horizontal(f, 0.0, 70 * kDegToRad, az, alt);  // north of the zenith
    EXPECT_NEAR(az, -kPi, 1e-12);
    EXPECT_NEAR(alt, kHalfPi - 18.5 * kDegToRad, 1e-12);
    equatorial_to_horizontal(frame(0.0, 0.0), -kHalfPi, 0.0, az, alt);  // hour angle +90°
    EXPECT_NEAR(az, kHalfPi, 1e-12);
    EXPECT_NEAR(alt, 0.0, 1e-12);
    // The combined conversion is the two steps one after the other.
    double ra = 0, dec = 0, az2 = 0, alt2 = 0;
    ecliptic_to_equatorial(f, 2.0, 0.1, ra, dec);
    equatorial_to_horizontal(f, ra, dec, az, alt);
    ecliptic_to_horizontal(f, 2.0, 0.1, az2, alt2);
    EXPECT_EQ(az, az2);
    EXPECT_EQ(alt, alt2);
}

TEST(Horizon, PolesAndZenithGiveQuarterTurnsNotAnError) {
    double ra = 0, dec = 0, az = 0, alt = 0;
    HorizonFrame f = frame(51.5, 3.0);
    // An ecliptic latitude reaching the celestial pole: longitude 90°, latitude 90° - e.
    ecliptic_to_equatorial(f, kHalfPi, kHalfPi - 23.44 * kDegToRad, ra, dec);
    EXPECT_NEAR(dec, kHalfPi, 1e-7);
    EXPECT_TRUE(std::isfinite(ra));
    // The zenith: declination equal to the latitude on the meridian.
    f.place_latitude = kHalfPi / 3;
    f.local_sidereal_time = 0.0;
    equatorial_to_horizontal(f, 0.0, kHalfPi / 3, az, alt);
    EXPECT_NEAR(alt, kHalfPi, 1e-7);
    // Declination exactly ±90° and a place at a pole.
    for (double d : {kHalfPi, -kHalfPi}) {
        equatorial_to_horizontal(f, 0.3, d, az, alt);
        EXPECT_TRUE(std::isfinite(az));
        EXPECT_NEAR(alt, d > 0 ? kHalfPi / 3 : -kHalfPi / 3, 1e-7);
    }
    f.place_latitude = kHalfPi;
    equatorial_to_horizontal(f, 0.3, kHalfPi, az, alt);
    EXPECT_NEAR(alt, kHalfPi, 1e-7);
    EXPECT_TRUE(std::isfinite(az));
}

}  // namespace
}  // namespace velmorak
