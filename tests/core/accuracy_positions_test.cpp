// Series positions against the reference ephemeris: geometric geocentric positions,
// mean ecliptic and equinox of date, the same Julian Ephemeris Day on both sides.
// The limits are twice the largest error measured when the series were checked in.

#include "core/legacy_numeric.h"
#include "core/series_positions.h"

#include <gtest/gtest.h>

#ifdef VELMORAK_HAVE_SWE
#include <swephexp.h>
#endif

#include <cmath>
#include <cstdio>
#include <string>

namespace velmorak {
namespace {

#ifdef VELMORAK_HAVE_SWE

struct Body {
    const char* name;
    int swe_body;
    int geo_entry;
    double limit_wide;    // arcseconds, 1000-3000
    double limit_modern;  // arcseconds, 1800-2200
};

struct Stats {
    double max = 0;
    double sum_squares = 0;
    int count = 0;
    void add(double e) {
        max = std::fmax(max, e);
        sum_squares += e * e;
        ++count;
    }
    double rms() const { return std::sqrt(sum_squares / count); }
};

// Separation in arcseconds of two nearby ecliptic positions (degrees); the planar
// form is exact enough at these sizes and free of the arc cosine's round-off.
double separation(double lon1, double lat1, double lon2, double lat2) {
    const double dlon = std::remainder(lon1 - lon2, 360.0) * std::cos(lat1 * kDegToRad);
    const double dlat = lat1 - lat2;
    return std::sqrt(dlon * dlon + dlat * dlat) * 3600.0;
}

struct Measurement {
    Stats bodies[7];
    Stats moon_distance_km;
};

// Positions at `instants` evenly spread instants; apparent positions (light-time and
// the Sun's aberration) are compared with the reference's apparent positions without
// nutation and light deflection.
Measurement measure(const Body (&bodies)[7], double first_jde, double last_jde, int instants, bool apparent) {
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    Measurement m;
    CalculationState state;
    state.calculation_switches.series_level = 1;
    const double step = (last_jde - first_jde) / instants;
    const int flags = SEFLG_SWIEPH | SEFLG_NONUT | (apparent ? SEFLG_NOGDEFL : SEFLG_TRUEPOS);
    for (int i = 0; i < instants; ++i) {
        const double jde = first_jde + (i + 0.37) * step;
        evaluate_series_bodies(state, jde, !apparent);
        const auto& p = state.position_lists;
        for (int b = 0; b < 7; ++b) {
            double xx[6];
            char error[256] = "";
            const int got = swe_calc(jde, bodies[b].swe_body, flags, xx, error);
            EXPECT_GE(got, 0) << error;
            EXPECT_EQ(got & SEFLG_SWIEPH, SEFLG_SWIEPH) << "reference data files missing: " << error;
            if (got < 0) continue;
            const int e = bodies[b].geo_entry;
            m.bodies[b].add(separation(p.geo_longitudes[e] * kRadToDeg, p.geo_latitudes[e] * kRadToDeg, xx[0], xx[1]));
            if (bodies[b].swe_body == SE_MOON && !apparent) {
                m.moon_distance_km.add(std::fabs(p.geo_distances[e] - xx[2]) * 149597870.7);
            }
        }
    }
    swe_close();
    return m;
}

void report(const char* title, const Body (&bodies)[7], const Measurement& m, bool modern) {
    std::printf("%s: %d instants\n", title, m.bodies[0].count);
    for (int b = 0; b < 7; ++b) {
        std::printf("  %-8s max %7.2f\"  rms %6.2f\"\n", bodies[b].name, m.bodies[b].max, m.bodies[b].rms());
        EXPECT_LE(m.bodies[b].max, modern ? bodies[b].limit_modern : bodies[b].limit_wide) << bodies[b].name;
    }
    if (m.moon_distance_km.count > 0) {
        std::printf("  moon distance max %.1f km  rms %.1f km\n", m.moon_distance_km.max, m.moon_distance_km.rms());
    }
}

// Measured maxima (1000-3000 / 1800-2200): Sun 4.10" / 1.03", Moon 117.2" / 6.43" (the
// secular acceleration of the lunar theory parts from the reference's over centuries),
// Mercury 4.62" / 1.55", Venus 5.69" / 4.25", Mars 12.72" / 5.02", Jupiter 5.94" / 3.23",
// Saturn 6.78" / 2.55".
const Body kBodies[7] = {
    {"sun", SE_SUN, 1, 8.2, 2.1},          {"moon", SE_MOON, 2, 235.0, 12.9},
    {"mercury", SE_MERCURY, 3, 9.3, 3.1},  {"venus", SE_VENUS, 4, 11.4, 8.5},
    {"mars", SE_MARS, 5, 25.5, 10.1},      {"jupiter", SE_JUPITER, 6, 11.9, 6.5},
    {"saturn", SE_SATURN, 7, 13.6, 5.1},
};

// Apparent, 1800-2200, measured: Sun 1.06", Moon 6.61", Mercury 1.53", Venus 3.90",
// Mars 4.05", Jupiter 3.08", Saturn 2.56".
const Body kApparentBodies[7] = {
    {"sun", SE_SUN, 1, 0, 2.2},          {"moon", SE_MOON, 2, 0, 13.3},
    {"mercury", SE_MERCURY, 3, 0, 3.1},  {"venus", SE_VENUS, 4, 0, 7.8},
    {"mars", SE_MARS, 5, 0, 8.1},        {"jupiter", SE_JUPITER, 6, 0, 6.2},
    {"saturn", SE_SATURN, 7, 0, 5.2},
};

// The Moon's distance, measured maxima 14.1 km (1000-3000) and 0.8 km (1800-2200).
constexpr double kMoonDistanceWideKm = 28.2;
constexpr double kMoonDistanceModernKm = 1.6;

TEST(AccuracyPositions, Years1000To3000) {
    const auto m = measure(kBodies, 2086302.5, 2816787.5, 3000, false);
    report("geometric 1000-3000", kBodies, m, false);
    EXPECT_LE(m.moon_distance_km.max, kMoonDistanceWideKm);
}

TEST(AccuracyPositions, Years1800To2200) {
    const auto m = measure(kBodies, 2378496.5, 2524593.5, 3000, false);
    report("geometric 1800-2200", kBodies, m, true);
    EXPECT_LE(m.moon_distance_km.max, kMoonDistanceModernKm);
}

// Light-time taken with the Earth at the retarded instant as well carries the
// planets' aberration with it, so the apparent planets match the reference's
// light-time-and-aberration positions; the Sun gets its constant aberration.
TEST(AccuracyPositions, ApparentPositions1800To2200) {
    const auto m = measure(kApparentBodies, 2378496.5, 2524593.5, 1000, true);
    report("apparent 1800-2200", kApparentBodies, m, true);
}

#else

TEST(AccuracyPositions, NeedsTheReferenceEphemeris) { GTEST_SKIP() << "Swiss Ephemeris not available"; }

#endif

}  // namespace
}  // namespace velmorak
