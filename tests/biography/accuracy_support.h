#pragma once
// Moments found by biography runs against the reference ephemeris: its longitudes at
// the program's own Universal Time (UT plus the program's Delta T, so that the time
// scales cancel), the zeros and derivatives of quantities made of them, and the
// matching of found moments to reference moments within their bounds.

#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"

#include <gtest/gtest.h>

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace velmorak::testing {

constexpr double kArcsecond = kPi / 648000.0;

// The span of chart time a comparison covers; moments within a day of its ends are
// left to the neighbouring spans.
struct Span {
    double start;
    double end;
};

inline double reference_longitude(int body, double jd_ut) {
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
inline double root(const std::function<double(double)>& f, double a, double b) {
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
inline std::vector<double> zeros(const std::function<double(double)>& q, double from, double to, double scan) {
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
inline double fifth_difference(const std::function<double(double)>& f, double t, double h) {
    static const double c[6] = {-1, 5, -10, 10, -5, 1};
    double sum = 0.0;
    for (int i = 0; i < 6; ++i) sum += c[i] * f(t + (i - 2.5) * h);
    return std::fabs(sum);
}

inline double first_derivative(const std::function<double(double)>& f, double t) {
    const double d = 1e-3;
    return (f(t + d) - f(t - d)) / (2.0 * d);
}

inline double second_derivative(const std::function<double(double)>& f, double t) {
    const double d = 0.05;
    return (f(t + d) - 2.0 * f(t) + f(t - d)) / (d * d);
}

// Unwrapped around the longitude at t0, so that differences of nearby values hold.
inline std::function<double(double)> continuous(int body, double t0) {
    const double base = reference_longitude(body, t0);
    return [body, base](double t) { return base + signed_difference_rad(reference_longitude(body, t), base); };
}

struct Found {
    double time;
    std::string text;  // what must agree besides the time
};

// The reference magnitude of an eclipse at its greatest: of the Moon the penumbral one, of
// the Sun the share of its diameter covered where the eclipse is greatest. An eclipse
// fainter than 0.02 may be seen by one search and not the other.
inline double reference_eclipse_magnitude(double jd, bool lunar) {
    double geopos[10] = {0}, attr[20] = {0};
    char error[256] = "";
    if (lunar) {
        swe_lun_eclipse_how(jd, SEFLG_SWIEPH, geopos, attr, error);
        return attr[1];
    }
    swe_sol_eclipse_where(jd, SEFLG_SWIEPH, geopos, attr, error);
    return attr[0];
}
constexpr double kFaintEclipse = 0.02;

// Matches found rows to reference moments: each reference moment by exactly one row
// within `match` days, no row left over, and each within its bound.
inline void expect_matched(const char* what, const std::vector<Found>& rows, const std::vector<Found>& reference,
                           double match, const std::function<double(const Found&)>& bound, Span span) {
    std::vector<bool> used(rows.size(), false);
    double worst = 0.0;
    double worst_seconds = 0.0;
    for (const Found& ref : reference) {
        // Moments at the very ends of the span are left to the neighbouring spans, and so
        // are the rows that match them, wherever within `match` those rows fall.
        const bool at_end = ref.time < span.start + 1.0 || ref.time > span.end - 1.0;
        int hits = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].text != ref.text || std::fabs(rows[i].time - ref.time) > match) continue;
            used[i] = true;
            if (at_end) continue;
            ++hits;
            const double error = std::fabs(rows[i].time - ref.time);
            const double limit = bound(ref) + 1e-7;
            worst = std::max(worst, error / limit);
            worst_seconds = std::max(worst_seconds, error * 86400.0);
            EXPECT_LE(error, limit) << what << " " << ref.text << " at " << ref.time << ": " << error * 86400.0
                                    << " s, bound " << limit * 86400.0 << " s";
        }
        if (!at_end) { EXPECT_EQ(hits, 1) << what << " " << ref.text << " at " << ref.time; }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (used[i] || rows[i].time < span.start + 1.0 || rows[i].time > span.end - 1.0) continue;
        ADD_FAILURE() << what << ": no reference moment for " << rows[i].text << " at " << rows[i].time;
    }
    std::printf("%-24s %4zu moments, worst error %6.2f s, %.2f of its bound\n", what, reference.size(),
                worst_seconds, worst);
}

// The sign ingresses of one body: where the reference longitude's sign changes, the
// moment it crosses the boundary between them, named by the sign that begins there.
inline std::vector<Found> reference_ingresses(int body, double scan, Span span) {
    std::vector<Found> out;
    const auto sign_of = [](double longitude) { return static_cast<int>(std::floor(longitude / (kPi / 6.0))) % 12; };
    double t = span.start - 2.0;
    double longitude = reference_longitude(body, t);
    while (t < span.end + 2.0) {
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

}  // namespace velmorak::testing
