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

void measure(const Body (&bodies)[7], double first_jde, double last_jde, int instants, bool modern) {
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    Stats stats[7];
    CalculationState state;
    state.calculation_switches.series_level = 1;
    const double step = (last_jde - first_jde) / instants;
    for (int i = 0; i < instants; ++i) {
        const double jde = first_jde + (i + 0.37) * step;
        evaluate_series_bodies(state, jde, true);
        for (int b = 0; b < 7; ++b) {
            double xx[6];
            char error[256] = "";
            const int flags = SEFLG_SWIEPH | SEFLG_TRUEPOS | SEFLG_NONUT;
            const int got = swe_calc(jde, bodies[b].swe_body, flags, xx, error);
            ASSERT_GE(got, 0) << error;
            ASSERT_EQ(got & SEFLG_SWIEPH, SEFLG_SWIEPH) << "reference data files missing: " << error;
            const auto& p = state.position_lists;
            const int e = bodies[b].geo_entry;
            stats[b].add(separation(p.geo_longitudes[e] * kRadToDeg, p.geo_latitudes[e] * kRadToDeg, xx[0], xx[1]));
        }
    }
    swe_close();
    std::printf("%s: %d instants\n", modern ? "1800-2200" : "1000-3000", instants);
    for (int b = 0; b < 7; ++b) {
        std::printf("  %-8s max %7.2f\"  rms %6.2f\"\n", bodies[b].name, stats[b].max, stats[b].rms());
        EXPECT_LE(stats[b].max, modern ? bodies[b].limit_modern : bodies[b].limit_wide) << bodies[b].name;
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

TEST(AccuracyPositions, Years1000To3000) {
    measure(kBodies, 2086302.5, 2816787.5, 3000, false);
}

TEST(AccuracyPositions, Years1800To2200) {
    measure(kBodies, 2378496.5, 2524593.5, 3000, true);
}

#else

TEST(AccuracyPositions, NeedsTheReferenceEphemeris) { GTEST_SKIP() << "Swiss Ephemeris not available"; }

#endif

}  // namespace
}  // namespace velmorak
