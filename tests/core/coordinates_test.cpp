#include "core/constant_tables.h"
#include "core/coordinates.h"
#include "core/kepler_bodies.h"
#include "core/legacy_numeric.h"
#include "core/planetary_series.h"
#include "core/series_time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmorak {
namespace {

constexpr double kArcsecond = kDegToRad / 3600.0;

CalculationState with_obliquity(double degrees) {
    CalculationState state;
    state.obliquity = degrees * kDegToRad;
    state.sin_obliquity = std::sin(state.obliquity);
    state.cos_obliquity = std::cos(state.obliquity);
    return state;
}

TEST(Coordinates, EclipticAndEquatorialAreInverse) {
    const auto state = with_obliquity(23.44);
    double ra = 0, dec = 0;
    convert_ecliptic_to_equatorial(state, 90 * kDegToRad, 0.0, ra, dec);
    EXPECT_NEAR(ra, 90 * kDegToRad, 1e-12);
    EXPECT_NEAR(dec, state.obliquity, 1e-12);
    double l = 0, b = 0;
    convert_equatorial_to_ecliptic(state, ra, dec, l, b);
    EXPECT_NEAR(l, 90 * kDegToRad, 1e-12);
    EXPECT_NEAR(b, 0.0, 1e-12);
    // A general point goes there and back; right ascensions stay in [-π, π).
    convert_ecliptic_to_equatorial(state, 4.0, 0.3, ra, dec);
    EXPECT_LT(ra, 0.0);
    convert_equatorial_to_ecliptic(state, ra, dec, l, b);
    EXPECT_NEAR(l, 4.0 - kTwoPi, 1e-12);
    EXPECT_NEAR(b, 0.3, 1e-12);
}

TEST(Coordinates, CatalogueFormUsesTheJ2000Obliquity) {
    double l = 1, b = 1;
    convert_equatorial_to_ecliptic_j2000(0.0, 0.0, l, b);
    EXPECT_EQ(l, 0.0);
    EXPECT_EQ(b, 0.0);
    convert_equatorial_to_ecliptic_j2000(90 * kDegToRad, 0.0, l, b);
    EXPECT_NEAR(l, 90 * kDegToRad, 1e-12);
    EXPECT_NEAR(b, -23.4392911 * kDegToRad, 1e-12);
}

TEST(Coordinates, HorizonPointsAtFiftyDegreesNorth) {
    CalculationState state;
    state.time.local_sidereal_time = 3.0;  // 45°
    const double phi = 50 * kDegToRad;
    double ra = 0, dec = 0;
    convert_horizontal_to_equatorial(state, phi, 0.0, 0.0, ra, dec);  // north point
    EXPECT_NEAR(dec, 40 * kDegToRad, 1e-12);
    EXPECT_NEAR(ra, (45 + 180) * kDegToRad, 1e-12);
    convert_horizontal_to_equatorial(state, phi, 90 * kDegToRad, 0.0, ra, dec);  // east point
    EXPECT_NEAR(dec, 0.0, 1e-12);
    EXPECT_NEAR(ra, (45 + 90) * kDegToRad, 1e-12);
}

TEST(Coordinates, PrecessionFromJ2000) {
    CalculationState state;
    set_time_te(state, 0.0);
    double l = -10 * kDegToRad, b = 0.2;
    precess_ecliptic_from_j2000(state, l, b);
    EXPECT_NEAR(l, 350 * kDegToRad, 1e-12);
    EXPECT_NEAR(b, 0.2, 1e-12);

    set_time_te(state, 1.0);
    l = 0;
    b = 0;
    precess_ecliptic_from_j2000(state, l, b);
    EXPECT_NEAR(l / kArcsecond, 5030.2, 0.1);
    EXPECT_NEAR(std::fabs(b) / kArcsecond, 4.4, 0.1);
}

TEST(Coordinates, RotationOfTheLemnicentricBodies) {
    CalculationState state;
    auto& lists = state.position_lists;
    lists.lemni_count = 4;
    const double longitudes[] = {0, 0.5, 4.0, 2.0, 1.0};
    for (int i = 1; i <= 4; ++i) {
        lists.lemni_longitudes[i] = longitudes[i];
        lists.lemni_latitudes[i] = 0.1 * i;
        lists.lemni_distances[i] = i;
    }
    float a = 0, b = 0, c = 0;
    rotate_lemnicentric_list(state, a, b, c, 0, 1);  // entry 4 is a fixed point: left alone
    EXPECT_NEAR(lists.lemni_longitudes[1], 0.5, 1e-12);
    EXPECT_NEAR(lists.lemni_longitudes[2], 4.0 - kTwoPi, 1e-12);
    EXPECT_NEAR(lists.lemni_latitudes[2], 0.2, 1e-12);
    EXPECT_NEAR(lists.lemni_distances[3], 3.0, 1e-12);
    EXPECT_EQ(lists.lemni_longitudes[4], 1.0);

    a = 90;
    rotate_lemnicentric_list(state, a, b, c, 0, 1);
    EXPECT_FLOAT_EQ(a, static_cast<float>(kHalfPi));  // the caller's angle is left in radians
    EXPECT_NEAR(lists.lemni_longitudes[1], 0.5 + kHalfPi, 1e-6);
    EXPECT_NEAR(lists.lemni_longitudes[2], 4.0 - kTwoPi + kHalfPi, 1e-6);
    EXPECT_NEAR(lists.lemni_latitudes[3], 0.3, 1e-6);

    lists.lemni_distances[1] = 0;  // a body at the centre keeps a finite position
    a = b = c = 30;
    rotate_lemnicentric_list(state, a, b, c, 0, 1);
    EXPECT_EQ(lists.lemni_distances[1], 0.0);
    EXPECT_EQ(lists.lemni_latitudes[1], 0.0);
}

CalculationState kepler_state(double jde) {
    CalculationState state;
    state.calculation_switches.series_level = 1;
    set_time_arguments_from_jde(state, jde);
    earth_position(state, -1, true);
    return state;
}

TEST(KeplerBodies, AppendsTheChosenBodiesInOrder) {
    auto none = kepler_state(2460000.5);
    add_kepler_bodies(none, 0, 0);
    EXPECT_EQ(none.position_lists.geo_count, 10);
    EXPECT_EQ(none.position_lists.helio_count, 9);
    EXPECT_EQ(none.position_lists.lemni_count, 10);

    auto both = kepler_state(2460000.5);
    add_kepler_bodies(both, -1, -1);
    const auto& lists = both.position_lists;
    EXPECT_EQ(lists.geo_count, 12);
    EXPECT_EQ(lists.helio_count, 11);
    EXPECT_EQ(lists.lemni_count, 12);
    EXPECT_EQ(lists.helio_glyphs[10], glyph_text(223));
    EXPECT_EQ(lists.geo_glyphs[11], glyph_text(223));
    EXPECT_EQ(lists.lemni_glyphs[11], glyph_text(223));
    EXPECT_EQ(lists.helio_glyphs[11], glyph_text(224));
    // Node and longitude of perihelion: the J2000 elements, not precessed or reduced.
    EXPECT_NEAR(lists.helio_nodes[10], 188.79917 * kDegToRad, 1e-12);
    EXPECT_NEAR(lists.helio_perihelia[10], 344.72437 * kDegToRad, 1e-12);
    // Quaoar stays between its perihelion and aphelion distance; the geocentric entry
    // is its vector less the Earth's.
    EXPECT_GT(lists.helio_distances[10], 43.3769317 * (1 - 0.0342882));
    EXPECT_LT(lists.helio_distances[10], 43.3769317 * (1 + 0.0342882));
    EXPECT_NEAR(lists.geo_distances[11], lists.helio_distances[10], 1.02);

    auto sedna = kepler_state(2460000.5);
    add_kepler_bodies(sedna, 0, 1);
    EXPECT_EQ(sedna.position_lists.helio_glyphs[10], glyph_text(224));
    EXPECT_NEAR(sedna.position_lists.helio_longitudes[10], lists.helio_longitudes[11], 1e-15);
}

TEST(KeplerBodies, NewtonStepsSolveKeplersEquationForBothOrbits) {
    for (const auto& el : {kQuaoarElements, kSednaElements}) {
        for (double jde : {2453200.5, 2400000.5, 2500000.5}) {
            double x = 0, y = 0, z = 0;
            kepler_position(el, (jde - 2451545.0) / 36525.0, x, y, z);
            const double r = std::sqrt(x * x + y * y + z * z);
            // r = a (1 - e cos E) with E the solution of E - e sin E = M.
            const double m = (el.mean_anomaly + el.daily_motion * (jde - 2453200.5)) * kDegToRad;
            double e_anomaly = m;
            for (int i = 0; i < 200; ++i) e_anomaly = m + el.eccentricity * std::sin(e_anomaly);
            EXPECT_NEAR(r, el.semi_major_axis * (1 - el.eccentricity * std::cos(e_anomaly)), 1e-6 * r);
            // The orbit is inclined by i to the J2000 ecliptic.
            EXPECT_LE(std::fabs(z / r), std::sin(el.inclination * kDegToRad) + 1e-12);
        }
    }
}

}  // namespace
}  // namespace velmorak
