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
#include <swephexp.h>
#endif

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace velmorak {
namespace {

#ifdef VELMORAK_HAVE_SWE

using testing::RunFixture;

constexpr double kArcsecond = kPi / 648000.0;
constexpr double kStart = 2451544.5;  // 1 January 2000, 0h UT
constexpr double kEnd = 2455197.5;    // 1 January 2010

double reference_longitude(int body, double jd_ut) {
    TimeArguments t;
    set_time_arguments(t, jd_ut);
    double xx[6];
    char error[256] = "";
    const int got = swe_calc(t.jde, body, SEFLG_SWIEPH | SEFLG_NOGDEFL, xx, error);
    EXPECT_GE(got, 0) << error;
    EXPECT_EQ(got & SEFLG_SWIEPH, SEFLG_SWIEPH) << "reference data files missing: " << error;
    return xx[0] * kDegToRad;
}

// Bisection on a sign change of f in [a, b], to a millionth of a second.
double root(const std::function<double(double)>& f, double a, double b) {
    double fa = f(a);
    for (int i = 0; i < 80 && b - a > 1e-11; ++i) {
        const double m = 0.5 * (a + b);
        const double fm = f(m);
        if ((fm < 0.0) == (fa < 0.0)) {
            a = m;
            fa = fm;
        } else {
            b = m;
        }
    }
    return 0.5 * (a + b);
}

// The moments where q changes sign in [from, to], scanning every `scan` days; q must
// move less than pi between two scans.
std::vector<double> zeros(const std::function<double(double)>& q, double from, double to, double scan) {
    std::vector<double> out;
    double t = from;
    double qt = q(t);
    while (t < to) {
        const double next = t + scan;
        const double qn = q(next);
        if ((qt < 0.0) != (qn < 0.0) && std::fabs(qt - qn) < kPi) out.push_back(root(q, t, next));
        t = next;
        qt = qn;
    }
    return out;
}

// |fifth difference| of f over six points h apart centred on t: h^5 |f^(5)|.
double fifth_difference(const std::function<double(double)>& f, double t, double h) {
    static const double c[6] = {-1, 5, -10, 10, -5, 1};
    double sum = 0.0;
    for (int i = 0; i < 6; ++i) sum += c[i] * f(t + (i - 2.5) * h);
    return std::fabs(sum);
}

double first_derivative(const std::function<double(double)>& f, double t) {
    const double d = 1e-3;
    return (f(t + d) - f(t - d)) / (2.0 * d);
}

double second_derivative(const std::function<double(double)>& f, double t) {
    const double d = 0.05;
    return (f(t + d) - 2.0 * f(t) + f(t - d)) / (d * d);
}

// Unwrapped around the longitude at t0, so that differences of nearby values hold.
std::function<double(double)> continuous(int body, double t0) {
    const double base = reference_longitude(body, t0);
    return [body, base](double t) { return base + signed_difference_rad(reference_longitude(body, t), base); };
}

struct Found {
    double time;
    std::string text;  // what must agree besides the time
};

// Matches found rows to reference moments: each reference moment by exactly one row
// within `match` days, no row left over, and each within its bound.
void expect_matched(const char* what, const std::vector<Found>& rows, const std::vector<Found>& reference,
                    double match, const std::function<double(const Found&)>& bound) {
    std::vector<bool> used(rows.size(), false);
    double worst = 0.0;
    double worst_seconds = 0.0;
    for (const Found& ref : reference) {
        // Moments at the very ends of the span are left to the neighbouring spans.
        if (ref.time < kStart + 1.0 || ref.time > kEnd - 1.0) continue;
        int hits = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].text != ref.text || std::fabs(rows[i].time - ref.time) > match) continue;
            ++hits;
            used[i] = true;
            const double error = std::fabs(rows[i].time - ref.time);
            const double limit = bound(ref) + 1e-7;
            worst = std::max(worst, error / limit);
            worst_seconds = std::max(worst_seconds, error * 86400.0);
            EXPECT_LE(error, limit) << what << " " << ref.text << " at " << ref.time << ": " << error * 86400.0
                                    << " s, bound " << limit * 86400.0 << " s";
        }
        EXPECT_EQ(hits, 1) << what << " " << ref.text << " at " << ref.time;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (used[i] || rows[i].time < kStart + 1.0 || rows[i].time > kEnd - 1.0) continue;
        ADD_FAILURE() << what << ": no reference moment for " << rows[i].text << " at " << rows[i].time;
    }
    std::printf("%-24s %4zu moments, worst error %6.2f s, %.2f of its bound\n", what, reference.size(),
                worst_seconds, worst);
}

struct BodyRef {
    int swe;
    GlyphCode glyph;
};

void run_transits(RunFixture& f, float step, const std::function<void(BiographyParameters&)>& choose) {
    choose(f.run.parameters);
    f.period("1", "1", "2000", "1", "1", "2010");
    f.writer.print = true;
    f.writer.rows_per_page = 1000000;
    TransitLikeKind kind(step);
    f.call(0, kind);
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
                       });
    }
}

// The sign ingresses of one body: where the reference longitude's sign changes, the
// moment it crosses the boundary between them, named by the sign that begins there.
std::vector<Found> reference_ingresses(int body, double scan) {
    std::vector<Found> out;
    const auto sign_of = [](double longitude) { return static_cast<int>(std::floor(longitude / (kPi / 6.0))) % 12; };
    double t = kStart - 2.0;
    double longitude = reference_longitude(body, t);
    while (t < kEnd + 2.0) {
        const double next = t + scan;
        const double next_longitude = reference_longitude(body, next);
        const int from = sign_of(longitude);
        const int to = sign_of(next_longitude);
        if (from != to) {
            const bool direct = signed_difference_rad(next_longitude, longitude) > 0.0;
            const int begins = direct ? to : from;
            const double boundary = begins * kPi / 6.0;
            const auto q = [&](double x) { return signed_difference_rad(reference_longitude(body, x), boundary); };
            out.push_back({root(q, t, next), glyph_text(sign_glyphs[static_cast<std::size_t>(begins)])});
        }
        t = next;
        longitude = next_longitude;
    }
    return out;
}

void expect_ingresses(RunFixture& f, const char* what, BodyRef body, double h, double scan, double arcseconds) {
    std::vector<Found> rows;
    for (const auto& r : f.writer.all_rows()) {
        if (r.code == "IS" && r.name_1 == glyph_text(body.glyph)) rows.push_back({r.time, r.to});
    }
    const double e = arcseconds * kArcsecond;
    expect_matched(what, rows, reference_ingresses(body.swe, scan), 0.5 * h, [&](const Found& ref) {
        const auto lambda = continuous(body.swe, ref.time);
        return (e + fifth_difference(lambda, ref.time, h) / 80.0) / std::fabs(first_derivative(lambda, ref.time));
    });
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
    AspectSet& a = f.aspect_set;
    a.aspect_count = 1;
    a.aspect_angles = {0.0f, 90.0f};
    a.aspect_set_glyphs = {"", glyph_text(197)};
    a.aspect_digraphs = {"", "SQ"};
    a.aspect_aspectogram = {0, 1};
    a.orbs_sun = a.orbs_moon = a.orbs_planets = {0.0f, 6.0f};
    a.orbs_elements = a.orbs_stars = {0.0f, 0.0f};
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
    expect_matched("Sun square radical Moon", rows, reference, 1.0, [&](const Found& ref) {
        const auto lambda = continuous(SE_SUN, ref.time);
        return (e + fifth_difference(lambda, ref.time, h) / 80.0) / std::fabs(first_derivative(lambda, ref.time));
    });
}

#endif

}  // namespace
}  // namespace velmorak
