/*
 * Checks the coordinate conversions, precession, the lemnicentric rotation and the two Kepler
 * bodies against geometry that can be worked out by hand or by a second method. Each test builds
 * its own CalculationState, sets the obliquity, sidereal time or date its calls depend on, and
 * then reads the output arguments or the position lists. Angles are in radians except where a
 * rotation angle or an orbital element is given in degrees. The Kepler orbits are checked twice:
 * through Kepler's equation, and through a numerical integration that shares only the elements
 * with the code under test.
 */
#include "core/constant_tables.h"
#include "core/coordinates.h"
#include "core/kepler_bodies.h"
#include "core/legacy_numeric.h"
#include "core/planetary_series.h"
#include "core/series_time.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace velmorak {
namespace {

// One arcsecond in radians; dividing an angle by it gives arcseconds.
constexpr double kArcsecond = kDegToRad / 3600.0;

// Sets the angle, its sine and its cosine together, so that a conversion finds them consistent
// whichever it reads.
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
    // At longitude 90° the ecliptic stands farthest north of the equator, so the declination
    // equals the obliquity.
    convert_ecliptic_to_equatorial(state, 90 * kDegToRad, 0.0, ra, dec);
    EXPECT_NEAR(ra, 90 * kDegToRad, 1e-12);
    EXPECT_NEAR(dec, state.obliquity, 1e-12);
    double l = 0, b = 0;
    convert_equatorial_to_ecliptic(state, ra, dec, l, b);
    EXPECT_NEAR(l, 90 * kDegToRad, 1e-12);
    EXPECT_NEAR(b, 0.0, 1e-12);
    // A general point goes there and back; right ascensions stay in [-π, π).
    convert_ecliptic_to_equatorial(state, 4.0, 0.3, ra, dec);
    // Longitude 4.0 lies beyond π, so the right ascension comes out negative and the way back
    // gives 4.0 - 2π, about -2.283, rather than 4.0.
    EXPECT_LT(ra, 0.0);
    convert_equatorial_to_ecliptic(state, ra, dec, l, b);
    EXPECT_NEAR(l, 4.0 - kTwoPi, 1e-12);
    EXPECT_NEAR(b, 0.3, 1e-12);
}

TEST(Coordinates, CatalogueFormUsesTheJ2000Obliquity) {
    // Starting from 1 shows that the zeros below were really written.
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
    // The pole stands 50° above the north point, so its declination is 90 - 50 = 40°. It lies on
    // the lower meridian, 180° from the sidereal time: 45 + 180 = 225°, which is not reduced to a
    // negative angle here.
    convert_horizontal_to_equatorial(state, phi, 0.0, 0.0, ra, dec);  // north point
    EXPECT_NEAR(dec, 40 * kDegToRad, 1e-12);
    EXPECT_NEAR(ra, (45 + 180) * kDegToRad, 1e-12);
    convert_horizontal_to_equatorial(state, phi, 90 * kDegToRad, 0.0, ra, dec);  // east point
    EXPECT_NEAR(dec, 0.0, 1e-12);
    EXPECT_NEAR(ra, (45 + 90) * kDegToRad, 1e-12);
}

TEST(Coordinates, PrecessionFromJ2000) {
    CalculationState state;
    // At J2000 itself there is no precession to apply; only the longitude is brought into the
    // positive range, from -10° to 350°.
    set_time_te(state, 0.0);
    double l = -10 * kDegToRad, b = 0.2;
    precess_ecliptic_from_j2000(state, l, b);
    EXPECT_NEAR(l, 350 * kDegToRad, 1e-12);
    EXPECT_NEAR(b, 0.2, 1e-12);

    // One century later the longitude has grown by about 1.4°. The ecliptic itself has tilted as
    // well, so a point that was on it gains a small latitude, checked without its sign.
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
    // The lists count from 1, so the first value here is only a filler.
    const double longitudes[] = {0, 0.5, 4.0, 2.0, 1.0};
    for (int i = 1; i <= 4; ++i) {
        lists.lemni_longitudes[i] = longitudes[i];
        lists.lemni_latitudes[i] = 0.1 * i;
        lists.lemni_distances[i] = i;
    }
    float a = 0, b = 0, c = 0;
    // Even with zero angles the rotated entries have their longitudes reduced: 4.0 becomes 4.0 -
    // 2π.
    rotate_lemnicentric_list(state, a, b, c, 0, 1);  // entry 4 is a fixed point: left alone
    EXPECT_NEAR(lists.lemni_longitudes[1], 0.5, 1e-12);
    EXPECT_NEAR(lists.lemni_longitudes[2], 4.0 - kTwoPi, 1e-12);
    EXPECT_NEAR(lists.lemni_latitudes[2], 0.2, 1e-12);
    EXPECT_NEAR(lists.lemni_distances[3], 3.0, 1e-12);
    EXPECT_EQ(lists.lemni_longitudes[4], 1.0);

    a = 90;
    // The rotation works in place, so this turn starts from the longitudes the first call left.
    // The angles are floats, hence the wider tolerance of 1e-6.
    rotate_lemnicentric_list(state, a, b, c, 0, 1);
    EXPECT_FLOAT_EQ(a, static_cast<float>(kHalfPi));  // the caller's angle is left in radians
    EXPECT_NEAR(lists.lemni_longitudes[1], 0.5 + kHalfPi, 1e-6);
    EXPECT_NEAR(lists.lemni_longitudes[2], 4.0 - kTwoPi + kHalfPi, 1e-6);
    EXPECT_NEAR(lists.lemni_latitudes[3], 0.3, 1e-6);

    lists.lemni_distances[1] = 0;  // a body at the centre keeps a finite position
    // All three angles are set again because a call leaves radians in its arguments; passing them
    // on unchanged would turn by the wrong amount.
    a = b = c = 30;
    rotate_lemnicentric_list(state, a, b, c, 0, 1);
    EXPECT_EQ(lists.lemni_distances[1], 0.0);
    EXPECT_EQ(lists.lemni_latitudes[1], 0.0);
}

// Prepares a state for add_kepler_bodies. The time comes before the Earth's position, which
// depends on it, and the Earth's position must be there before a geocentric entry can be formed.
CalculationState kepler_state(double jde) {
    CalculationState state;
    state.calculation_switches.series_level = 1;
    set_time_arguments_from_jde(state, jde);
    earth_position(state, -1, true);
    return state;
}

TEST(KeplerBodies, AppendsTheChosenBodiesInOrder) {
    auto none = kepler_state(2460000.5);
    // With neither body chosen the lists hold 10, 9 and 10 entries, so the first added body lands
    // at 11, 10 and 11.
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
    // With these elements the two limits are about 41.89 and 44.86 AU.
    EXPECT_LT(lists.helio_distances[10], 43.3769317 * (1 + 0.0342882));
    // Longitude, latitude and distance cannot be subtracted directly, so the comparison is made in
    // rectangular coordinates.
    const auto vector = [](double l, double b, double r) {
        return std::array<double, 3>{r * std::cos(b) * std::cos(l), r * std::cos(b) * std::sin(l), r * std::sin(b)};
    };
    const auto helio = vector(lists.helio_longitudes[10], lists.helio_latitudes[10], lists.helio_distances[10]);
    const auto geo = vector(lists.geo_longitudes[11], lists.geo_latitudes[11], lists.geo_distances[11]);
    const auto earth = vector(both.earth_lbr[0], both.earth_lbr[1], both.earth_lbr[2]);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(geo[a] + earth[a], helio[a], 1e-12) << a;

    auto sedna = kepler_state(2460000.5);
    // Chosen alone, Sedna takes the place Quaoar had above. Its index depends on the choice but
    // its longitude must not. A switch of 1 works like -1.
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
            // Plain repetition instead of Newton steps keeps this check independent. Each pass
            // shrinks the error at least by the factor e, which is below 1 for an ellipse.
            double e_anomaly = m;
            for (int i = 0; i < 200; ++i) e_anomaly = m + el.eccentricity * std::sin(e_anomaly);
            EXPECT_NEAR(r, el.semi_major_axis * (1 - el.eccentricity * std::cos(e_anomaly)), 1e-6 * r);
            // The orbit is inclined by i to the J2000 ecliptic.
            EXPECT_LE(std::fabs(z / r), std::sin(el.inclination * kDegToRad) + 1e-12);
        }
    }
}

// Two-body motion integrated step by step (fourth-order Runge-Kutta), from a state
// vector made of the elements with Kepler's equation solved by bisection and the
// orbit turned by explicit rotations; the gravitational parameter is the one the
// elements' daily motion implies (n² a³).
struct TwoBody {
    // Position in AU and velocity in AU per day, to match mu.
    std::array<double, 3> r{};
    std::array<double, 3> v{};
    double mu = 0.0;  // AU³ / day²
};

TwoBody state_at_epoch(const OrbitalElements& el) {
    const double n = el.daily_motion * kDegToRad;
    const double a = el.semi_major_axis;
    const double e = el.eccentricity;
    // Brings the mean anomaly into [-π, π], the interval the bisection starts from; E - e sin E
    // maps its ends onto themselves.
    const double m = std::remainder(el.mean_anomaly * kDegToRad, 2.0 * std::acos(-1.0));
    double lo = -std::acos(-1.0), hi = std::acos(-1.0);
    // E - e sin E rises steadily with E, so a value below m means the root lies above mid and the
    // lower bound moves up.
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2.0;
        ((mid - e * std::sin(mid) < m) ? lo : hi) = mid;
    }
    const double ea = (lo + hi) / 2.0;
    const double b = a * std::sqrt(1.0 - e * e);
    // In the orbit's own plane, x towards the perihelion.
    const double px = a * (std::cos(ea) - e), py = b * std::sin(ea);
    // The rate of E, from differentiating Kepler's equation; the velocity below is the derivative
    // of px and py by the same rule.
    const double rate = n / (1.0 - e * std::cos(ea));
    const double vx = -a * std::sin(ea) * rate, vy = b * std::cos(ea) * rate;
    // Rz(Ω) · Rx(i) · Rz(ω), applied to the plane vectors.
    const auto turn = [&](double x, double y) {
        // The plane vector has no z part, so the first turn needs only x and y, and the tilt makes
        // z2 from y1 alone.
        const double w = el.perihelion_argument * kDegToRad, node = el.ascending_node * kDegToRad;
        const double inc = el.inclination * kDegToRad;
        const double x1 = x * std::cos(w) - y * std::sin(w), y1 = x * std::sin(w) + y * std::cos(w);
        const double y2 = y1 * std::cos(inc), z2 = y1 * std::sin(inc);
        return std::array<double, 3>{x1 * std::cos(node) - y2 * std::sin(node), x1 * std::sin(node) + y2 * std::cos(node),
                                     z2};
    };
    return {turn(px, py), turn(vx, vy), n * n * a * a * a};
}

// Steps are at most 5 days long. A date before the epoch gives a negative h and runs the motion
// backwards: -12 days makes 3 steps of -4.
std::array<double, 3> integrate_to(const OrbitalElements& el, double days) {
    TwoBody s = state_at_epoch(el);
    const int steps = static_cast<int>(std::ceil(std::fabs(days) / 5.0));
    const double h = days / steps;
    using V = std::array<double, 6>;
    // The six values are position, then velocity; their derivative is velocity, then the
    // acceleration -mu r / |r|³.
    const auto derivative = [&](const V& y) {
        const double r = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
        const double k = -s.mu / (r * r * r);
        return V{y[3], y[4], y[5], k * y[0], k * y[1], k * y[2]};
    };
    V y{s.r[0], s.r[1], s.r[2], s.v[0], s.v[1], s.v[2]};
    const auto add = [](const V& a, const V& b, double f) {
        V c;
        for (int i = 0; i < 6; ++i) c[i] = a[i] + f * b[i];
        return c;
    };
    for (int i = 0; i < steps; ++i) {
        const V k1 = derivative(y);
        const V k2 = derivative(add(y, k1, h / 2));
        const V k3 = derivative(add(y, k2, h / 2));
        const V k4 = derivative(add(y, k3, h));
        // The two midpoint slopes count double, so the weights add up to 6.
        for (int j = 0; j < 6; ++j) y[j] += h / 6 * (k1[j] + 2 * k2[j] + 2 * k3[j] + k4[j]);
    }
    return {y[0], y[1], y[2]};
}

TEST(KeplerBodies, PositionsAgreeWithATwoBodyIntegrationOfTheSameElements) {
    struct Case { const char* name; OrbitalElements elements; };
    for (const Case& c : {Case{"Quaoar", kQuaoarElements}, Case{"Sedna", kSednaElements}}) {
        for (double jde : {2433282.5, 2446875.5, 2460676.5, 2469807.5}) {  // 1950, 1987, 2025, 2050
            double x = 0, y = 0, z = 0;
            kepler_position(c.elements, (jde - 2451545.0) / 36525.0, x, y, z);
            // kepler_position takes centuries from J2000 and the integration takes days from the
            // elements' epoch; both arguments name the same instant.
            const auto expected = integrate_to(c.elements, jde - kKeplerEpochJde);
            const double r = std::sqrt(x * x + y * y + z * z);
            EXPECT_NEAR(x, expected[0], 1e-7 * r) << c.name << " " << jde;
            EXPECT_NEAR(y, expected[1], 1e-7 * r) << c.name << " " << jde;
            EXPECT_NEAR(z, expected[2], 1e-7 * r) << c.name << " " << jde;
        }
    }
}

}  // namespace
}  // namespace velmorak
