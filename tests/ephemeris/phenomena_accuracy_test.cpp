// Phenomena listings against the reference ephemeris over years sampled from 1900 to
// 2100: a geocentric run (the Sun and Mercury to Pluto in both columns, the Moon too in
// years of 2000-2020) and a heliocentric one (the Earth and Mercury to Pluto) with the
// aspect set "Standard" list every ingress, station and aspect that a bisection of the
// reference longitudes finds, each once per bodies, kind and angle and nothing else,
// and the eclipse listing every solar and lunar eclipse of magnitude 0.02 or more with
// its type. Found times keep the bounds of the biography accuracy test at the run's
// step h (E the series' error):
// - an aspect or ingress: (E + h^5 |f^(5)| / 80) / |f'|, f the separation less the angle;
// - a station: (h^4 |lambda^(5)| / 20 + 2 pi E / 88 d) / |lambda''|;
// - an eclipse: 10 minutes.
// An aspect whose separation turns within a few E of its angle may be listed as a
// pair of close crossings or not at all: such moments are listed in the output, not
// counted. VELMORAK_FULL_SWEEP=1 runs every year from 1900 to 2100 instead.

#include "offline_ephemeris.h"

#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"
#include "data/aspect_set.h"
#include "data/option_views.h"
#include "display/canvas_fixture.h"
#include "display/chart_context.h"
#include "ephemeris/phenomena_run.h"

#include <gtest/gtest.h>

#ifdef VELMORAK_HAVE_SWE
#include "biography/accuracy_support.h"
#endif

#include <cstdlib>
#include <map>

namespace velmorak {
namespace {

#ifdef VELMORAK_HAVE_SWE

using namespace testing;
using B = PhenomenaBody;

// Everything a run needs, built as a plain local object inside a TEST. Members are initialised in
// the order written, so ephemeris must stay first: offline refers into it, and wheels is built
// from offline, aspect_set_name, chart_sources and drawing.
struct AccuracyRun : CanvasFixture {
    OfflineEphemeris ephemeris{messages};
    OfflineBiography& offline = ephemeris.offline;
    std::string aspect_set_name = "Standard";
    SimpleChartSources chart_sources;
    ChartDrawingState drawing;
    ChartContext wheels{canvas,          offline.calculation, offline.slots, offline.current, offline.zodiac,
                        aspect_set_name, chart_sources,       drawing,       {},              {}};
    SilentEphemerisHost host;

    // Drains one listing into a vector. When make_phenomena_source returns null the result is
    // simply empty, so the comparison then reports the missing rows. The source is declared after
    // the context and is therefore destroyed before it, which keeps the context alive for as long
    // as the source may use it.
    std::vector<PhenomenaEntry> run(const PhenomenaRequest& r) {
        EphemerisContext c{wheels,
                           *offline.calculation_context,
                           offline.aspect_set,
                           offline.chart_options,
                           zodiac_table_lookup(offline.chart_options.zodiac_recordset.get()),
                           offline.zodiac,
                           offline.current,
                           {},
                           host};
        std::unique_ptr<PhenomenaSource> source = make_phenomena_source(c, r);
        std::vector<PhenomenaEntry> out;
        PhenomenaEntry e;
        while (source && source->next(e)) out.push_back(e);
        return out;
    }
    // GoogleTest leaves TestBody pure virtual, so this empty body is what allows the struct to be
    // created as a local variable. The framework does not run SetUp or TearDown on an object made
    // this way.
    void TestBody() override {}
};

// A reference body: its longitude (radians) at a UT Julian day, its glyph and the error
// allowed to the series.
struct Body {
    std::function<double(double)> longitude;
    std::string glyph;
    double error;
};

// Heliocentric reference longitude in radians. swe_calc expects ephemeris time, hence the
// conversion from UT to t.jde first. The flags ask for the geometric position on the mean equinox
// of date: no light time, nutation, aberration or light deflection. A negative return is the
// library's error code and its message is printed with the failure.
double helio_longitude(int body, double jd_ut) {
    TimeArguments t;
    set_time_arguments(t, jd_ut);
    double xx[6];
    char error[256] = "";
    const int flags = SEFLG_SWIEPH | SEFLG_HELCTR | SEFLG_TRUEPOS | SEFLG_NONUT | SEFLG_NOABERR | SEFLG_NOGDEFL;
    EXPECT_GE(swe_calc(t.jde, body, flags, xx, error), 0) << error;
    return xx[0] * kDegToRad;
}

// Bisection of a sign change of f in [a, b] to a hundredth of a second.
double refine(const std::function<double(double)>& f, double a, double b) {
    double fa = f(a);
    // The sign at a stays equal to that of fa, so the root remains between a and b; zero counts as
    // positive. A bracket of half a day takes 23 halvings to get under 1e-7 day. Doubles near
    // Julian day 2451545 are about 5e-10 apart, so the loop cannot stall at this limit.
    while (b - a > 1e-7) {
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

// Makes a longitude continuous around t0 so that derivatives can be taken across 0 degrees: with a
// base of 359 degrees, a value of 1 degree comes out as 361. This holds while f stays within half
// a turn of its value at t0. Both f and base are captured by value, since callers pass temporary
// lambdas that end before the result is used.
std::function<double(double)> unwrapped(const std::function<double(double)>& f, double t0) {
    const double base = f(t0);
    return [f, base](double t) { return base + signed_difference_rad(f(t), base); };
}

// An empty or all-blank glyph falls back to the aspect's digraph; this must follow the same choice
// as the listing, because rows are found by exact text. Index k counts from 1, as in the loop of
// aspects().
std::string aspect_symbol(const AspectSet& a, int k) {
    const std::string& glyph = a.aspect_set_glyphs[static_cast<std::size_t>(k)];
    return glyph.find_first_not_of(' ') == std::string::npos ? a.aspect_digraphs[static_cast<std::size_t>(k)] : glyph;
}

// Holds the found entries and the bodies by reference, so both vectors must outlive it. The
// constructor tabulates each body's longitude once on a common grid; aspects() and ingresses()
// look for sign changes in that table and call the reference again only to refine them.
struct Comparison {
    const std::vector<PhenomenaEntry>& found;
    const std::vector<Body>& bodies;
    Span span;
    double h;
    double scan;
    std::vector<double> grid;
    std::vector<std::vector<double>> table;  // body, grid point
    int grazing = 0;

    Comparison(const std::vector<PhenomenaEntry>& f, const std::vector<Body>& b, Span s, double step, double scan_days)
        : found(f), bodies(b), span(s), h(step), scan(scan_days) {
        // Two days of margin on both sides give crossings near the ends of the span a bracket and
        // neighbouring points. For a year of 365 days at half a day this makes 739 points. Steps
        // of 0.5 and 0.25 are exact in binary, so the repeated addition does not drift.
        for (double t = span.start - 2.0; t <= span.end + 2.0; t += scan) grid.push_back(t);
        for (const Body& body : bodies) {
            std::vector<double> row;
            for (const double t : grid) row.push_back(body.longitude(t));
            table.push_back(std::move(row));
        }
    }

    std::vector<Found> rows_of(const std::string& text) const {
        std::vector<Found> out;
        for (const PhenomenaEntry& e : found)
            if (e.text == text) out.push_back({e.date, text});
        return out;
    }

    // The crossings of zero by q = value(i) - offset on the circle, and the moments where
    // it turns within `graze` of zero (grazing, not counted).
    void crossings(const std::function<double(std::size_t)>& on_grid, const std::function<double(double)>& q,
                   double graze, std::vector<double>& roots, std::vector<double>& grazes) const {
        for (std::size_t i = 0; i + 1 < grid.size(); ++i) {
            const double a = on_grid(i), b = on_grid(i + 1);
            // A sign change also appears where the reduced angle jumps from +pi to -pi on the far
            // side of the circle. The size test tells them apart: -1 to 1 degree differs by 2 and
            // is a root, 179 to -179 differs by 358 and is not.
            if ((a < 0.0) != (b < 0.0) && std::fabs(a - b) < kPi) roots.push_back(refine(q, grid[i], grid[i + 1]));
            if (i > 0) {
                const double rise = signed_difference_rad(a, on_grid(i - 1));
                const double next = signed_difference_rad(b, a);
                // Opposite signs of the steps before and after mean that the separation turned
                // near this point. The extreme may lie between grid points, closer to zero than a
                // itself, so the two steps are added to the limit: with graze 40 arcseconds and
                // steps of 12 and 6, the point counts when a is under 58.
                if (rise * next < 0.0 && std::fabs(a) < graze + std::fabs(next) + std::fabs(rise)) {
                    grazes.push_back(grid[i]);
                }
            }
        }
    }

    // Checks each pair of bodies at each angle of the set. The request ticks every body in both
    // columns, so an aspect is expected twice, once in each order of the two glyphs, and both
    // texts are compared with the same reference times.
    void aspects(const AspectSet& set) {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            for (std::size_t j = i + 1; j < bodies.size(); ++j) {
                for (int k = 1; k <= set.aspect_count; ++k) {
                    const double angle = static_cast<double>(set.aspect_angles[static_cast<std::size_t>(k)]) * kDegToRad;
                    const std::string sym = aspect_symbol(set, k);
                    const std::string ij = bodies[i].glyph + " " + sym + " " + bodies[j].glyph;
                    const std::string ji = bodies[j].glyph + " " + sym + " " + bodies[i].glyph;
                    // Angles of 0 and 180 degrees are each a single point of the circle, so trying
                    // both sides would find every root twice. An angle of 90 has two: side -1
                    // finds the separation at 90 degrees, side +1 at 270.
                    const bool both = angle > 1e-9 && angle < kPi - 1e-9;
                    std::vector<double> roots, grazes;
                    for (const double side : {-1.0, 1.0}) {
                        if (side > 0.0 && !both) break;
                        const auto q = [&](double t) {
                            return signed_difference_rad(bodies[i].longitude(t) - bodies[j].longitude(t) + side * angle,
                                                         0.0);
                        };
                        // The same quantity as q, read from the table instead of computed. The two
                        // must stay the same expression, or the bracket found on the grid would
                        // not hold a root of q.
                        const auto g = [&](std::size_t p) {
                            return signed_difference_rad(table[i][p] - table[j][p] + side * angle, 0.0);
                        };
                        crossings(g, q, 4.0 * (bodies[i].error + bodies[j].error), roots, grazes);
                    }
                    std::vector<Found> reference;
                    for (const double t : roots) {
                        // Near a turn the listing may hold two crossings or none, so roots within
                        // two grid steps of one are dropped here and the listed rows around it are
                        // dropped below by the same test. With a half-day grid that is one day
                        // either way; changing only one of the two windows would leave unmatched
                        // rows.
                        const bool near_graze = std::any_of(grazes.begin(), grazes.end(),
                                                            [&](double x) { return std::fabs(x - t) < 2.0 * scan; });
                        if (!near_graze) reference.push_back({t, ij});
                    }
                    grazing += static_cast<int>(grazes.size());
                    for (const std::string& text : {ij, ji}) {
                        std::vector<Found> rows = rows_of(text);
                        std::erase_if(rows, [&](const Found& r) {
                            return std::any_of(grazes.begin(), grazes.end(),
                                               [&](double x) { return std::fabs(x - r.time) < 2.0 * scan; });
                        });
                        std::vector<Found> ref = reference;
                        for (Found& f : ref) f.text = text;
                        const Body& a = bodies[i];
                        const Body& b = bodies[j];
                        expect_matched(text.c_str(), rows, ref, 0.5,
                                       [&](const Found& x) {
                                           const auto f = unwrapped(
                                               [&](double t) { return a.longitude(t) - b.longitude(t); }, x.time);
                                           // An error in angle becomes an error in time when
                                           // divided by the speed of the separation. With 5
                                           // arcseconds allowed to each body and a separation
                                           // changing one degree a day, the first part is 10/3600
                                           // day, or 4 minutes; it grows as the bodies' relative
                                           // motion slows. The aspect's angle is constant and
                                           // drops out of the derivatives.
                                           return (a.error + b.error + fifth_difference(f, x.time, h) / 80.0) /
                                                  std::fabs(first_derivative(f, x.time));
                                       },
                                       span);
                    }
                }
            }
        }
    }

    // Compares sign changes body by body. Listed rows are picked by the body's glyph and the
    // ingress mark at their start, whatever sign follows, so a row naming the wrong sign is still
    // picked up and set against the reference.
    void ingresses() {
        const std::string mark = " " + glyph_text(glyph_marks.back()) + " ";
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            std::vector<Found> rows;
            for (const PhenomenaEntry& e : found)
                if (e.text.rfind(bodies[i].glyph + mark, 0) == 0) rows.push_back({e.date, e.text});
            std::vector<Found> reference;
            for (int s = 0; s < 12; ++s) {
                const double boundary = s * kPi / 6.0;
                const auto q = [&](double t) { return signed_difference_rad(bodies[i].longitude(t), boundary); };
                const auto g = [&](std::size_t p) { return signed_difference_rad(table[i][p], boundary); };
                std::vector<double> roots, grazes;
                // The turns collected in grazes are not used here, so a body that turns close to a
                // sign boundary is still held to its crossings.
                crossings(g, q, 0.0, roots, grazes);
                for (const double t : roots) {
                    const bool rising = q(t + 0.01) > q(t - 0.01);
                    // Boundary s is the start of sign s. Moving forwards the body enters s, moving
                    // backwards the sign before it: across boundary 3 that is sign 2, and across
                    // boundary 0 it is (0 + 11) % 12 = 11. The direction comes from samples 0.01
                    // day either side of the root.
                    const int entered = rising ? s : (s + 11) % 12;
                    reference.push_back(
                        {t, bodies[i].glyph + mark + glyph_text(sign_glyphs[static_cast<std::size_t>(entered)])});
                }
            }
            // The roots were gathered boundary by boundary, so they are put back into order of
            // time.
            std::sort(reference.begin(), reference.end(), [](const Found& a, const Found& b) { return a.time < b.time; });
            const Body& b = bodies[i];
            expect_matched(("ingresses " + b.glyph).c_str(), rows, reference, 0.5,
                           [&](const Found& x) {
                               const auto f = unwrapped(b.longitude, x.time);
                               return (b.error + fifth_difference(f, x.time, h) / 80.0) /
                                      std::fabs(first_derivative(f, x.time));
                           },
                           span);
        }
    }

    // Stations of the bodies from `first` on (Mercury to Pluto).
    void stations(std::size_t first) {
        for (std::size_t i = first; i < bodies.size(); ++i) {
            const Body& b = bodies[i];
            std::vector<Found> rows;
            for (const PhenomenaEntry& e : found) {
                if (e.text == b.glyph + " R") rows.push_back({e.date, "R"});
                if (e.text == b.glyph + " D") rows.push_back({e.date, "D"});
            }
            const auto motion = [&](double t) {
                // The change over 0.02 day has the sign of the daily motion, and taking it as a
                // signed difference keeps it small when the longitude passes 360 degrees. Its
                // zeros are the stations.
                return signed_difference_rad(b.longitude(t + 0.01), b.longitude(t - 0.01));
            };
            std::vector<Found> reference;
            for (const double t : zeros(motion, span.start - 2.0, span.end + 2.0, 0.5)) {
                // A negative second derivative means the longitude is at a maximum, so the body
                // goes backwards from here, "R"; a positive one marks a minimum and the return to
                // forward motion, "D".
                reference.push_back({t, second_derivative(unwrapped(b.longitude, t), t) < 0.0 ? "R" : "D"});
            }
            expect_matched(("stations " + b.glyph).c_str(), rows, reference, 2.0,
                           [&](const Found& x) {
                               const auto lambda = unwrapped(b.longitude, x.time);
                               const double fifth = fifth_difference(lambda, x.time, h) / h;
                               // fifth_difference carries h to the fifth power, hence the division
                               // by h above. The other term bounds the error in speed of a series
                               // error of size E with a period of 88 days: for 5 arcseconds, about
                               // 0.36 arcsecond a day. Dividing by the acceleration turns an error
                               // in speed into one in time.
                               return (fifth / 20.0 + kTwoPi * b.error / 88.0) /
                                      std::fabs(second_derivative(lambda, x.time));
                           },
                           span);
        }
    }
};

std::vector<int> sampled(std::vector<int> years, int from, int to) {
    // Only the exact value "1" replaces the samples with every year of the range, both ends
    // included.
    if (const char* full = std::getenv("VELMORAK_FULL_SWEEP"); full != nullptr && std::string(full) == "1") {
        years.clear();
        for (int y = from; y <= to; ++y) years.push_back(y);
    }
    return years;
}

// Covers a single calendar year with each given body ticked in both columns, which is why
// aspects() expects both orders of a pair. The third search switch is off in the heliocentric
// view, whose test compares no stations.
PhenomenaRequest request(PhenomenaView view, int year, const std::vector<B>& bodies) {
    PhenomenaRequest r;
    r.view = view;
    r.start_year = r.end_year = year;
    r.search = {true, true, view != PhenomenaView::heliocentric, false};
    for (const B b : bodies) r.bodies.first(b) = r.bodies.second(b) = true;
    return r;
}

// A macro because GTEST_SKIP returns from the function it stands in, which must be the test
// itself, and because f has to remain in the test's scope. The last statement has no semicolon;
// the caller supplies it.
#define VELMORAK_OPEN_ACCURACY()                                                          \
    AccuracyRun f;                                                                        \
    if (!f.ephemeris.open("Geocentric"))                                                  \
        GTEST_SKIP() << "no option.mdb or planet tables in VELMORAK_TEST_DATA (./test.sh builds them)"; \
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH))

TEST(PhenomenaAccuracy, GeocentricAspectsIngressesAndStationsOfSampledYears) {
    VELMORAK_OPEN_ACCURACY();
    const std::vector<B> planets = {B::sun, B::mercury, B::venus, B::mars, B::jupiter,
                                    B::saturn, B::uranus, B::neptune, B::pluto};
    for (const int year : sampled({1900, 1967, 2000, 2020, 2034, 2100}, 1900, 2100)) {
        // The Moon over 2000-2020.
        const bool moon = year >= 2000 && year <= 2020;
        std::vector<B> ticked = planets;
        // The Moon goes in at index 1, right after the Sun, so that the bodies with stations start
        // at index 2 instead of 1. The call of stations() below depends on this order.
        if (moon) ticked.insert(ticked.begin() + 1, B::moon);
        SCOPED_TRACE(::testing::Message() << "geocentric " << year << (moon ? " with the Moon" : ""));
        const PhenomenaRequest r = request(PhenomenaView::geocentric, year, ticked);
        std::vector<PhenomenaEntry> found = f.run(r);
        std::vector<Body> bodies;
        for (const B b : ticked) {
            // From Mercury to Pluto both numberings must run in the same order, with Mercury as 2
            // in PhenomenaBody; the Sun and Moon are mapped by name. Reordering that enumeration
            // would compare bodies with the wrong reference.
            const int se = b == B::sun ? SE_SUN : b == B::moon ? SE_MOON : SE_MERCURY + static_cast<int>(b) - 2;
            bodies.push_back({[se](double t) { return reference_longitude(se, t); }, phenomena_body_glyph(b),
                              (b == B::moon ? 15.0 : 5.0) * kArcsecond});
        }
        const Span span{first_of_year(year, "G"), first_of_year(year + 1, "G")};
        // The Moon moves about 13 degrees a day, so the grid is halved to a quarter of a day when
        // it takes part, or some 3.3 degrees a step. The run's own step is passed separately,
        // because the tolerances depend on it and not on the grid.
        Comparison c(found, bodies, span, phenomena_step(r), moon ? 0.25 : 0.5);
        c.aspects(f.offline.aspect_set);
        c.ingresses();
        c.stations(moon ? 2 : 1);
        std::printf("geocentric %d: %zu entries, %d grazing aspects listed, not counted\n", year, found.size(),
                    c.grazing);
    }
}

TEST(PhenomenaAccuracy, HeliocentricAspectsAndIngressesOfSampledYears) {
    VELMORAK_OPEN_ACCURACY();
    const std::vector<B> ticked = {B::earth, B::mercury, B::venus, B::mars, B::jupiter,
                                   B::saturn, B::uranus, B::neptune, B::pluto};
    for (const int year : sampled({1900, 2000, 2100}, 1900, 2100)) {
        SCOPED_TRACE(::testing::Message() << "heliocentric " << year);
        const PhenomenaRequest r = request(PhenomenaView::heliocentric, year, ticked);
        std::vector<PhenomenaEntry> found = f.run(r);
        std::vector<Body> bodies;
        for (const B b : ticked) {
            // The Earth stands outside the run of numbers from Mercury to Pluto and is mapped by
            // name.
            const int se = b == B::earth ? SE_EARTH : SE_MERCURY + static_cast<int>(b) - 2;
            bodies.push_back({[se](double t) { return helio_longitude(se, t); }, phenomena_body_glyph(b),
                              5.0 * kArcsecond});
        }
        const Span span{first_of_year(year, "G"), first_of_year(year + 1, "G")};
        Comparison c(found, bodies, span, phenomena_step(r), 0.5);
        c.aspects(f.offline.aspect_set);
        c.ingresses();
        std::printf("heliocentric %d: %zu entries, %d grazing aspects listed, not counted\n", year, found.size(),
                    c.grazing);
    }
}

std::string type_of(int flags, bool lunar) {
    // The library returns the type as bits. Lunar eclipses that are neither total nor partial are
    // penumbral, "PN"; solar ones with none of the tested bits count as partial, "P".
    if (lunar) return (flags & SE_ECL_TOTAL) ? "T" : (flags & SE_ECL_PARTIAL) ? "P" : "PN";
    if (flags & SE_ECL_ANNULAR_TOTAL) return "AT";
    if (flags & SE_ECL_TOTAL) return "T";
    if (flags & SE_ECL_ANNULAR) return "A";
    return "P";
}

TEST(PhenomenaAccuracy, TheEclipseListingHoldsEveryEclipseWithItsType) {
    VELMORAK_OPEN_ACCURACY();
    // Eclipses total by a hair, whose type may differ between the two: the hybrid solar
    // eclipse of 3 January 1927 (annular along most of its path) and the lunar eclipse
    // of 4 April 2015 (umbral magnitude 1.001, total for under five minutes).
    const std::vector<double> borderline_types = {2424884.349, 2457117.000};
    std::vector<std::pair<int, int>> spans = {{1900, 1909}, {2000, 2009}, {2090, 2100}};
    if (const char* full = std::getenv("VELMORAK_FULL_SWEEP"); full != nullptr && std::string(full) == "1") {
        // The full sweep takes the two centuries as one span, so eclipses near the decade limits
        // are tested without a break.
        spans = {{1900, 2100}};
    }
    for (const auto& [decade, last] : spans) {
        SCOPED_TRACE(::testing::Message() << "eclipses " << decade << "-" << last);
        PhenomenaRequest r;
        r.view = PhenomenaView::eclipses;
        r.start_year = decade;
        r.end_year = last;
        const std::vector<PhenomenaEntry> found = f.run(r);
        const Span span{first_of_year(decade, "G"), first_of_year(last + 1, "G")};
        std::vector<Found> rows;
        const std::string solar = glyph_text(190), lunar = glyph_text(191);
        for (const PhenomenaEntry& e : found) {
            const bool is_lunar = e.text.find(lunar) != std::string::npos;
            const std::size_t type_at = e.text.find(glyph_text(234));
            // Reduces a row to its kind and type, such as "lunar PN", the form type_of gives the
            // reference. The type is what follows glyph 234, stepped over as one byte. Without
            // that glyph npos + 1 wraps to 0, the whole text is kept and the row cannot pass for a
            // bare type.
            rows.push_back({e.date, std::string(is_lunar ? "lunar " : "solar ") + e.text.substr(type_at + 1)});
        }
        std::vector<Found> reference;
        for (const bool is_lunar : {true, false}) {
            // The search starts a day before the span and stops a day after it, so an eclipse
            // close to either limit is present in the reference.
            double t = span.start - 1.0;
            for (;;) {
                double tret[10];
                char error[256] = "";
                const int got = is_lunar ? swe_lun_eclipse_when(t, SEFLG_SWIEPH, 0, tret, 0, error)
                                         : swe_sol_eclipse_when_glob(t, SEFLG_SWIEPH, 0, tret, 0, error);
                ASSERT_GT(got, 0) << error;
                if (tret[0] >= span.end + 1.0) break;
                const std::string text = std::string(is_lunar ? "lunar " : "solar ") + type_of(got, is_lunar);
                if (reference_eclipse_magnitude(tret[0], is_lunar) >= kFaintEclipse) {
                    reference.push_back({tret[0], text});
                } else {
                    // An eclipse under the magnitude limit may be listed or not, so its row is
                    // removed if there is one. Solar and lunar eclipses lie about two weeks apart,
                    // so a window of one day cannot take a neighbour's row.
                    std::erase_if(rows, [&](const Found& x) { return std::fabs(x.time - tret[0]) < 1.0; });
                }
                // Moves past the eclipse just found, which the next search could otherwise return
                // again. Two eclipses of one kind are at least a lunar month apart, so none is
                // skipped.
                t = tret[0] + 1.0;
            }
        }
        for (const double t : borderline_types) {
            // Removed from both lists, so for these moments neither the type nor the time is
            // compared.
            std::erase_if(rows, [&](const Found& x) { return std::fabs(x.time - t) < 1.0; });
            std::erase_if(reference, [&](const Found& x) { return std::fabs(x.time - t) < 1.0; });
        }
        expect_matched("eclipses", rows, reference, 1.0, [](const Found&) { return 10.0 / 1440.0; }, span);
    }
}

#endif

}  // namespace
}  // namespace velmorak
