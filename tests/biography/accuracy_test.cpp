// The moments a transit run finds, 2000 to 2010, against the same moments found in the
// reference ephemeris at the program's own Universal Time (UT plus the program's Delta
// T, so that the time scales cancel): stations of Mercury and Saturn, sign ingresses of
// Mars, Jupiter and the Moon, and the Sun's squares to a radical point.
//
// Each found moment must lie within what the series' error E and the window's
// truncation allow, from the reference's derivatives at that moment (step h):
// - a crossing of quantity q: (E + h^5 |q^(5)| / 80) / |q'|;
// - a station: (h^4 |lambda^(5)| / 20 + 2 pi E / 88 d) / |lambda''|.
// Every reference moment is found once and nothing else is found.

#include "run_fixture.h"

#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"

#include <gtest/gtest.h>

#ifdef VELMORAK_HAVE_SWE
#include "accuracy_support.h"
#endif

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace velmorak {
namespace {

#ifdef VELMORAK_HAVE_SWE

using namespace testing;

constexpr double kStart = 2451544.5;  // 1 January 2000, 0h UT
constexpr double kEnd = 2455197.5;    // 1 January 2010
constexpr Span kDecade{kStart, kEnd};

struct BodyRef {
    int swe;
    GlyphCode glyph;
};

void run_transits(RunFixture& f, float step, const std::function<void(BiographyParameters&)>& choose) {
    choose(f.run.parameters);
    f.period("1", "1", "2000", "1", "1", "2010");
    TransitLikeKind kind(step);
    f.print_whole(kind);
    ASSERT_EQ(f.run.status, RunStatus::finished);
}

TEST(BiographyAccuracy, StationsOfMercuryAndSaturnAgainstTheReferenceEphemeris) {
    RunFixture f;
    VELMORAK_OPEN_RUN(f);
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    const double h = 2.0;
    run_transits(f, static_cast<float>(h), [](BiographyParameters& p) {
        p.t_mercury = p.t_saturn = 1;
        p.retro = 1;
    });
    for (const BodyRef body : {BodyRef{SE_MERCURY, glyph_bodies[2]}, BodyRef{SE_SATURN, glyph_bodies[6]}}) {
        std::vector<Found> rows;
        for (const auto& r : f.writer.all_rows()) {
            if (r.code == "R" && r.name_1 == glyph_text(body.glyph)) rows.push_back({r.time, r.station});
        }
        // Stations: where the motion in longitude changes sign.
        const auto motion = [&](double t) {
            return signed_difference_rad(reference_longitude(body.swe, t + 0.01), reference_longitude(body.swe, t - 0.01));
        };
        std::vector<Found> reference;
        for (const double t : zeros(motion, kStart - 2.0, kEnd + 2.0, 0.5)) {
            const auto lambda = continuous(body.swe, t);
            reference.push_back({t, second_derivative(lambda, t) < 0.0 ? "R" : "D"});
        }
        const double e = 5.0 * kArcsecond;
        expect_matched(body.swe == SE_MERCURY ? "Mercury stations" : "Saturn stations", rows, reference, 2.0,
                       [&](const Found& ref) {
                           const auto lambda = continuous(body.swe, ref.time);
                           const double fifth = fifth_difference(lambda, ref.time, h) / h;  // h^4 |lambda^(5)|
                           return (fifth / 20.0 + kTwoPi * e / 88.0) / std::fabs(second_derivative(lambda, ref.time));
                       },
                       kDecade);
    }
}

void expect_ingresses(RunFixture& f, const char* what, BodyRef body, double h, double scan, double arcseconds) {
    std::vector<Found> rows;
    for (const auto& r : f.writer.all_rows()) {
        if (r.code == "IS" && r.name_1 == glyph_text(body.glyph)) rows.push_back({r.time, r.to});
    }
    const double e = arcseconds * kArcsecond;
    expect_matched(
        what, rows, reference_ingresses(body.swe, scan, kDecade), 0.5 * h,
        [&](const Found& ref) {
            const auto lambda = continuous(body.swe, ref.time);
            return (e + fifth_difference(lambda, ref.time, h) / 80.0) / std::fabs(first_derivative(lambda, ref.time));
        },
        kDecade);
}

TEST(BiographyAccuracy, SignIngressesOfMarsJupiterAndTheMoonAgainstTheReferenceEphemeris) {
    RunFixture f;
    VELMORAK_OPEN_RUN(f);
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    run_transits(f, 2.0f, [](BiographyParameters& p) {
        p.t_mars = 1.0;
        p.t_jupiter = 1;
        p.signs = 1;
    });
    expect_ingresses(f, "Mars ingresses", {SE_MARS, glyph_bodies[4]}, 2.0, 0.5, 5.0);
    expect_ingresses(f, "Jupiter ingresses", {SE_JUPITER, glyph_bodies[5]}, 2.0, 0.5, 5.0);

    RunFixture moon;
    ASSERT_TRUE(moon.open());
    const double h = 1.0 / 3.0;
    run_transits(moon, static_cast<float>(h), [](BiographyParameters& p) {
        p.t_moon = 1;
        p.signs = 1;
    });
    expect_ingresses(moon, "Moon ingresses", {SE_MOON, glyph_bodies[1]}, h, 0.1, 15.0);
}

TEST(BiographyAccuracy, SquaresOfTheSunToARadicalPointAgainstTheReferenceEphemeris) {
    RunFixture f;
    VELMORAK_OPEN_RUN(f);
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    // The square alone.
    f.use_aspects({{90.0f, 197, "SQ"}}, 6.0f);
    const double h = 2.0;
    run_transits(f, static_cast<float>(h), [](BiographyParameters& p) {
        p.t_sun = 1;
        p.c_moon = 1;
        p.transit_event = p.aspects = 1;
    });
    // The radical Moon as the run stored it.
    const double point = f.run.radical.longitudes[2];
    std::vector<Found> rows;
    for (const auto& r : f.writer.all_rows()) {
        if (r.code == "B") rows.push_back({r.time, "square"});
    }
    std::vector<Found> reference;
    for (const double side : {1.0, -1.0}) {
        const auto q = [&](double t) {
            return signed_difference_rad(reference_longitude(SE_SUN, t), point + side * kHalfPi);
        };
        for (const double t : zeros(q, kStart - 2.0, kEnd + 2.0, 1.0)) reference.push_back({t, "square"});
    }
    EXPECT_EQ(reference.size(), 20u);
    const double e = 5.0 * kArcsecond;
    expect_matched(
        "Sun square radical Moon", rows, reference, 1.0,
        [&](const Found& ref) {
            const auto lambda = continuous(SE_SUN, ref.time);
            return (e + fifth_difference(lambda, ref.time, h) / 80.0) / std::fabs(first_derivative(lambda, ref.time));
        },
        kDecade);
}

#endif

}  // namespace
}  // namespace velmorak
