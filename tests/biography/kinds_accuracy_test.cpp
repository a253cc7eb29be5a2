// The moments and lifetime dates of the three kinds of run against the reference
// ephemeris (at the program's own Universal Time):
// - transits, 2000 to 2010: Saturn square the radical Sun and the Sun conjunct the
//   radical Moon, each within (E + h^5 |q^(5)| / 80) / |q'| of the reference crossing;
// - a secondary progression: the progressed Sun's sign ingresses in chart time, within
//   the same bound, and their lifetime dates a year for each day;
// - a prenatal run's true projection: each lifetime date against the one the reference
//   Moon (or Sun) gives at the same moment, within what the series' error of the moving
//   body is worth in lifetime days (15" of the Moon about 43 minutes at the first
//   ratio, 5" of the Sun about 3.2 hours at the fifth);
// - the progressed angles against the reference house routine at the same RAMC,
//   latitude and obliquity, to 1e-6 degree.

#include "run_fixture.h"

#include "biography/biography_kinds.h"
#include "biography/lifetime_mapping.h"

#include <gtest/gtest.h>

#ifdef VELMORAK_HAVE_SWE
#include "accuracy_support.h"
#endif

#include <cmath>
#include <vector>

namespace velmorak {
namespace {

#ifdef VELMORAK_HAVE_SWE

using namespace testing;

constexpr double kStart = 2451544.5;  // 1 January 2000, 0h UT
constexpr double kEnd = 2455197.5;    // 1 January 2010

// The bound of a crossing of body's longitude less a fixed point, step h.
std::function<double(const Found&)> crossing_bound(int body, double h, double arcseconds) {
    return [=](const Found& ref) {
        const auto lambda = continuous(body, ref.time);
        return (arcseconds * kArcsecond + fifth_difference(lambda, ref.time, h) / 80.0) /
               std::fabs(first_derivative(lambda, ref.time));
    };
}

// The moments body's longitude meets point + angle, and point - angle.
std::vector<Found> reference_aspects(int body, double point, double angle, const char* text, double scan) {
    std::vector<Found> out;
    for (const double side : {1.0, -1.0}) {
        const auto q = [&](double t) { return signed_difference_rad(reference_longitude(body, t), point + side * angle); };
        for (const double t : zeros(q, kStart - 2.0, kEnd + 2.0, scan)) out.push_back({t, text});
        if (angle == 0.0) break;
    }
    return out;
}

TEST(BiographyKindsAccuracy, TransitsToTheEventChartAgainstTheReferenceEphemeris) {
    RunFixture f;
    VELMORAK_OPEN_RUN(f);
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    f.use_aspects({{0.0f, 192, "CO"}, {90.0f, 197, "SQ"}}, 6.0f);
    BiographyParameters& p = f.run.parameters;
    p.t_sun = p.t_saturn = p.c_sun = p.c_moon = 1;
    p.transit_event = p.aspects = 1;
    p.geo = -1;
    f.run.biography_world_view = "Geocentric";
    f.period("1", "1", "2000", "1", "1", "2010");
    TransitsKind kind;
    f.print_whole(kind);
    ASSERT_EQ(f.run.status, RunStatus::finished);
    const double h = f.run.window.step;
    ASSERT_EQ(h, 2.0);

    const double sun = f.run.radical.longitudes[1];
    const double moon = f.run.radical.longitudes[2];
    std::vector<Found> saturn_square, sun_conjunct;
    for (const auto& r : f.writer.all_rows()) {
        if (r.code != "B") continue;
        if (r.name_1 == glyph_text(glyph_bodies[6]) && r.name_2 == glyph_text(glyph_bodies[0]) && r.aspect_code == "SQ") {
            saturn_square.push_back({r.time, "square"});
        }
        if (r.name_1 == glyph_text(glyph_bodies[0]) && r.name_2 == glyph_text(glyph_bodies[1]) && r.aspect_code == "CO") {
            sun_conjunct.push_back({r.time, "conjunction"});
        }
    }
    const auto saturn = reference_aspects(SE_SATURN, sun, kHalfPi, "square", 1.0);
    EXPECT_GE(saturn.size(), 3u);
    expect_matched("Saturn square radical Sun", saturn_square, saturn, 1.0, crossing_bound(SE_SATURN, h, 5.0),
                   Span{kStart, kEnd});
    const auto conjunct = reference_aspects(SE_SUN, moon, 0.0, "conjunction", 1.0);
    EXPECT_EQ(conjunct.size(), 10u);
    expect_matched("Sun conjunct radical Moon", sun_conjunct, conjunct, 1.0, crossing_bound(SE_SUN, h, 5.0),
                   Span{kStart, kEnd});
}

TEST(BiographyKindsAccuracy, ASecondaryProgressedSunsIngressesAgainstTheReferenceEphemeris) {
    RunFixture f;
    VELMORAK_OPEN_RUN(f);
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    BiographyParameters& p = f.run.parameters;
    p.pr_secondary = p.pr_forward = p.prenatal = p.geo = -1;
    p.t_sun = 1;
    p.signs = 1;
    f.period("14", "3", "1987", "1", "1", "2086");
    ProgressionsKind kind;
    f.print_whole(kind);
    ASSERT_EQ(f.run.status, RunStatus::finished);
    const double h = f.run.window.step;
    const double radical = f.run.radical_julian_day;
    std::vector<Found> rows;
    for (const auto& r : f.writer.all_rows()) {
        if (r.code != "IS" || r.name_1 != glyph_text(glyph_bodies[0])) continue;
        rows.push_back({r.time, r.to});
        EXPECT_NEAR(r.lifetime_time, radical + (r.time - radical) * 365.2422, 1e-6) << "a year for each day";
    }
    const Span span{radical, radical + (f.run.lifetime_end - radical) / 365.2422};
    const auto reference = reference_ingresses(SE_SUN, 0.5, span);
    ASSERT_GE(reference.size(), 2u) << "the progressed Sun crosses a sign or more in 99 years";
    expect_matched("Progressed Sun ingresses", rows, reference, 0.5 * h, crossing_bound(SE_SUN, h, 5.0), span);
}

TEST(BiographyKindsAccuracy, TrueProjectionDatesAgainstTheReferenceMoonAndSun) {
    struct Case {
        const char* what;
        std::int16_t BiographyParameters::*ratio;
        int body;
        double arcseconds;
    } cases[] = {{"first ratio, the Moon", &BiographyParameters::tr1, SE_MOON, 15.0},
                 {"fifth ratio, the Sun", &BiographyParameters::tr5, SE_SUN, 5.0}};
    for (const Case& c : cases) {
        RunFixture f;
        VELMORAK_OPEN_RUN(f);
        swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
        f.store_epoch();
        BiographyParameters& p = f.run.parameters;
        p.prenatal = p.eb = p.linear_angle = p.geo = -1;
        p.*(c.ratio) = -1;
        p.t_sun = p.t_moon = p.t_mercury = p.t_venus = 1;
        p.c_sun = p.c_moon = p.c_mercury = p.c_venus = 1;
        p.ab = p.birth_transits = p.epoch_transits = p.aspects = 1;
        f.run.biography_world_view = "Geocentric";
        f.period("14", "3", "1987", "1", "1", "2060");
        PrenatalLifetimeKind kind;
        f.print_whole(kind);
        const BiographyRun& run = f.run;
        const int row = c.body == SE_MOON ? 2 : 1;
        const double reference_place = run.epoch.longitudes[static_cast<std::size_t>(row)];
        // The lifetime days one radian of the body is worth.
        const double d = run.degree_precession_days;
        const double per_radian = c.body == SE_MOON ? 7.0 * 365.25 / kTwoPi : d / 0.75 / kTwoPi;
        const double bound = c.arcseconds * kArcsecond * per_radian;
        const auto rows = f.writer.all_rows();
        ASSERT_GT(rows.size(), 50u) << c.what;
        double worst = 0.0;
        for (const auto& r : rows) {
            double delta = signed_difference_rad(reference_longitude(c.body, r.time), reference_place);
            if (delta < 0.0) delta += kTwoPi;
            const double cycle = c.body == SE_MOON ? 27.32166 : 365.2422;
            const double turns = delta / kTwoPi + std::round((r.time - run.period_start) / cycle - delta / kTwoPi);
            const double expected = run.radical_julian_day + turns * kTwoPi * per_radian;
            const double error = std::fabs(r.lifetime_time - expected);
            worst = std::max(worst, error);
            EXPECT_LE(error, bound) << c.what << " at " << r.time;
        }
        std::printf("%-24s %4zu dates, worst error %6.2f min, bound %6.2f min\n", c.what, rows.size(),
                    worst * 1440.0, bound * 1440.0);
    }
}

TEST(BiographyKindsAccuracy, ProgressedAnglesAgainstTheReferenceHouseRoutine) {
    double worst = 0.0;
    for (double latitude = -66.0; latitude <= 66.0; latitude += 3.0) {
        for (double ramc = 0.0; ramc < 360.0; ramc += 7.5) {
            const double obliquity = 23.4392911;
            double cusps[13];
            double ascmc[10];
            swe_houses_armc(ramc, latitude, obliquity, 'P', cusps, ascmc);
            const double e = obliquity * kDegToRad;
            const ProgressedAngles a =
                progressed_angles(ramc / 15.0, 2451545.0, latitude, 2451545.0, std::cos(e), std::sin(e));
            for (const auto& [ours, theirs] : {std::pair{a.ascendant, ascmc[0]}, std::pair{a.midheaven, ascmc[1]}}) {
                const double error = std::fabs(signed_difference_rad(ours, theirs * kDegToRad)) * kRadToDeg;
                worst = std::max(worst, error);
                EXPECT_LE(error, 1e-6) << "RAMC " << ramc << " latitude " << latitude;
            }
        }
    }
    std::printf("progressed angles: worst %.2e degree\n", worst);
}

#endif

}  // namespace
}  // namespace velmorak
