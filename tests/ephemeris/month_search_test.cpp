// The month search on a window filled by hand: aspects found on the side they happen,
// sign ingresses in either direction, stations listed once though the windows overlap,
// and the star calendar's selection and texts.

#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "data/aspect_set.h"
#include "ephemeris/month_phenomena.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace velmorak {
namespace {

std::string ch(unsigned char code) { return std::string(1, static_cast<char>(code)); }

// Conjunction, sextile, square and opposition with their glyphs, every orb open.
AspectSet four_aspects() {
    AspectSet a;
    a.aspect_set_name = "Test";
    a.aspect_count = 4;
    a.aspect_angles = {0, 0, 60, 90, 180};
    a.aspect_set_glyphs = {"", ch(192), ch(196), ch(195), ch(198)};
    a.aspect_digraphs = {"", "CJ", "SX", "SQ", "OP"};
    a.orbs_sun = a.orbs_moon = a.orbs_planets = a.orbs_elements = a.orbs_stars = {0, 8, 4, 6, 8};
    return a;
}

// A window of `rows` bodies around day 100 (step one day), each row's longitude in
// degrees a function of the day.
struct HandWindow {
    EphemerisSamples s;
    AspectSet aspects = four_aspects();
    std::array<float, 13> signs{};
    std::vector<std::function<double(double)>> rows;
    MonthPhenomena main, ingresses;

    HandWindow(SampleKind kind, std::vector<std::function<double(double)>> r, bool star_calendar = false)
        : rows(std::move(r)) {
        s.kind = kind;
        s.star_calendar = star_calendar;
        s.count = static_cast<int>(rows.size());
        s.longitudes.resize(s.count);
        s.nodes.resize(s.count);
        s.perihelia.resize(s.count);
        s.glyphs.assign(rows.size() + 1, "");
        for (int r = 1; r <= s.count; ++r) s.glyphs[static_cast<std::size_t>(r)] = glyph_text(glyph_bodies[r - 1]);
        s.latitudes.assign(rows.size() + 1, 0.0);
        s.last_station_time.assign(rows.size() + 1, 0.0);
        s.last_station_kind.assign(rows.size() + 1, 0);
        s.window.step = 1.0f;
        s.window.direction = 1;
        for (int b = 1; b <= 12; ++b) signs[static_cast<std::size_t>(b)] = static_cast<float>((b - 1) * 30);
        place(100.0);
    }
    // Samples 1..5 at middle - 2 .. middle + 2.
    void place(double middle) {
        for (int k = 1; k <= 5; ++k) {
            const double t = middle + (k - 3);
            s.window.times[static_cast<std::size_t>(k)] = t;
            for (int r = 1; r <= s.count; ++r) {
                s.longitudes.at(r, k) = signed_difference_rad(rows[static_cast<std::size_t>(r - 1)](t) * kDegToRad, 0.0);
            }
        }
    }
    void search(bool crossings = true) {
        const MonthSearchSettings settings{aspects, 0, 0, signs, s.star_calendar};
        search_month_phenomena(s, settings, crossings, main, ingresses);
    }
    std::string glyph(int row) const { return s.glyphs[static_cast<std::size_t>(row)]; }
};

double fixed(double degrees, double) { return degrees; }

TEST(MonthSearch, AnAspectIsFoundOnTheSideItHappensAndConjunctionsAndOppositionsOnce) {
    struct Case {
        double mercury_at_day_100;  // Mercury moves 1 degree a day, the Sun stands at 10
        unsigned char aspect;
        double day;
    };
    for (const Case c : {Case{69.6, 196, 100.4}, Case{-50.3, 196, 100.3}, Case{10.5, 192, 99.5},
                         Case{9.5, 192, 100.5}, Case{189.75, 198, 100.25}, Case{-80.2, 195, 100.2}}) {
        SCOPED_TRACE(testing::Message() << "Mercury at " << c.mercury_at_day_100);
        HandWindow w(SampleKind::geocentric, {[](double t) { return fixed(10.0, t); },
                                              [](double t) { return fixed(200.0, t); },
                                              [c](double t) { return c.mercury_at_day_100 + (t - 100.0); }});
        w.search();
        ASSERT_EQ(w.main.size(), 1u);
        EXPECT_EQ(w.main[0].text, w.glyph(1) + ch(c.aspect) + w.glyph(3));
        EXPECT_NEAR(w.main[0].time, c.day, 1e-6);
    }
}

TEST(MonthSearch, AnIngressNamesTheSignEnteredInEitherDirection) {
    struct Case {
        double at_day_100;
        double speed;
        int entered;  // 0 Aries .. 11 Pisces
        double day;
    };
    for (const Case c : {Case{29.5, 1.0, 1, 100.5}, Case{-0.25, 0.5, 0, 100.5},
                         // backwards over 0: the twelfth sign
                         Case{0.5, -1.0, 11, 100.5}, Case{60.3, -0.6, 1, 100.5}}) {
        SCOPED_TRACE(testing::Message() << "at " << c.at_day_100 << " speed " << c.speed);
        HandWindow w(SampleKind::geocentric, {[](double t) { return fixed(15.0, t); },
                                              [](double t) { return fixed(135.0, t); },
                                              [c](double t) { return c.at_day_100 + c.speed * (t - 100.0); }});
        w.search();
        ASSERT_EQ(w.main.size(), 1u);
        EXPECT_EQ(w.main[0].text, w.glyph(3) + ch(month_mark::ingress) + glyph_text(sign_glyphs[c.entered]));
        EXPECT_NEAR(w.main[0].time, c.day, 1e-6);
    }
}

// Mercury turns direct 0.05 degree before the end of Aries: within one window it moves
// back into Aries and on into Taurus again, and both ingresses are listed with the
// sign each enters.
TEST(MonthSearch, BothIngressesAroundAStationNearABoundaryAreListed) {
    HandWindow w(SampleKind::geocentric, {[](double t) { return fixed(15.0, t); },
                                          [](double t) { return fixed(135.0, t); },
                                          [](double t) { return 29.95 + 0.1 * (t - 100.2) * (t - 100.2); }});
    w.search();
    MonthPhenomena ingresses;
    for (const MonthPhenomenon& p : w.main) {
        if (p.text.find(ch(month_mark::ingress)) != std::string::npos) ingresses.push_back(p);
    }
    sort_month_phenomena(ingresses);
    ASSERT_EQ(ingresses.size(), 2u);
    EXPECT_EQ(ingresses[0].text, w.glyph(3) + ch(month_mark::ingress) + glyph_text(sign_glyphs[0]));
    EXPECT_NEAR(ingresses[0].time, 100.2 - std::sqrt(0.5), 1e-6);
    EXPECT_EQ(ingresses[1].text, w.glyph(3) + ch(month_mark::ingress) + glyph_text(sign_glyphs[1]));
    EXPECT_NEAR(ingresses[1].time, 100.2 + std::sqrt(0.5), 1e-6);
}

// Mercury turns direct at day 100.5: the windows around days 100 and 101 both see the
// turning point, and it is listed once. A later turn of the same kind is listed again.
TEST(MonthSearch, AStationSeenByTwoWindowsIsListedOnce) {
    const auto mercury = [](double t) { return 100.0 + 0.02 * (t - 100.5) * (t - 100.5); };
    HandWindow w(SampleKind::geocentric,
                 {[](double t) { return fixed(15.0, t); }, [](double t) { return fixed(135.0, t); }, mercury});
    for (const double middle : {99.0, 100.0, 101.0, 102.0}) {
        w.place(middle);
        w.search(false);
    }
    ASSERT_EQ(w.main.size(), 1u);
    EXPECT_EQ(w.main[0].text, w.glyph(3) + " D");
    EXPECT_NEAR(w.main[0].time, 100.5, 1e-6);
    // Only the stations were searched: no aspect or ingress besides.
    w.rows[2] = [](double t) { return 100.0 + 0.02 * (t - 140.5) * (t - 140.5); };
    w.place(140.0);
    w.search(false);
    ASSERT_EQ(w.main.size(), 2u);
    EXPECT_NEAR(w.main[1].time, 140.5, 1e-6);
}

// The star calendar keeps the conjunctions, oppositions and squares of its geocentric
// bodies, writes them with separators, and lists the ingresses apart; the sextile of
// the same motion is not kept.
TEST(MonthSearch, TheStarCalendarKeepsItsAspectsAndListsIngressesApart) {
    HandWindow w(SampleKind::geocentric,
                 {[](double t) { return fixed(0.0, t); }, [](double t) { return fixed(200.0, t); },
                  [](double t) { return 89.8 + 0.5 * (t - 100.0); }, [](double t) { return 59.7 + (t - 100.0); }},
                 true);
    w.search();
    const std::string sep = ch(month_mark::separator);
    ASSERT_EQ(w.main.size(), 1u);
    EXPECT_EQ(w.main[0].text, w.glyph(1) + sep + ch(195) + sep + w.glyph(3));
    EXPECT_NEAR(w.main[0].time, 100.4, 1e-6);
    ASSERT_EQ(w.ingresses.size(), 2u);
    sort_month_phenomena(w.ingresses);
    EXPECT_EQ(w.ingresses[0].text, w.glyph(4) + sep + ch(month_mark::ingress) + sep + glyph_text(sign_glyphs[2]));
    EXPECT_EQ(w.ingresses[1].text, w.glyph(3) + sep + ch(month_mark::ingress) + sep + glyph_text(sign_glyphs[3]));
}

// The lemnicentric Sun (row 1) and Earth (row 2) are stored half a turn round once they
// pass the centre of the view, here just after the middle sample. Either one, entering
// Taurus at day 100.5, is listed as it moves: its ingress once, at its moment, and no
// station, ingress or aspect that the stored half turn would make.
TEST(MonthSearch, TheLemnicentricSunAndEarthAreListedAsTheyMoveWhereTheyAreStoredHalfATurnRound) {
    const auto moving = [](double t) { return 29.8 + 0.4 * (t - 100.0); };
    const auto stored = [moving](double t) { return moving(t) + (t > 100.0 ? 180.0 : 0.0); };
    for (const int turned : {1, 2}) {
        SCOPED_TRACE(turned == 1 ? "the Sun" : "the Earth");
        const std::function<double(double)> fixed_sun = [](double t) { return fixed(200.0, t); };
        const std::function<double(double)> fixed_earth = [](double t) { return fixed(250.0, t); };
        HandWindow w(SampleKind::lemnicentric, {turned == 1 ? stored : fixed_sun, turned == 2 ? stored : fixed_earth,
                                                [](double t) { return fixed(100.0, t); }});
        w.search();
        std::string listed;
        for (const MonthPhenomenon& p : w.main) listed += p.text + " at " + std::to_string(p.time) + "; ";
        ASSERT_EQ(w.main.size(), 1u) << listed;
        EXPECT_EQ(w.main[0].text, w.glyph(turned) + ch(month_mark::ingress) + glyph_text(sign_glyphs[1]));
        EXPECT_NEAR(w.main[0].time, 100.5, 1e-6);
    }
}

TEST(MonthSearch, AListOrderedByTimeKeepsTheOrderFoundWithinOneTime) {
    MonthPhenomena list{{3.0, "c"}, {1.0, "a"}, {3.0, "d"}, {2.0, "b"}, {1.0, "a2"}};
    sort_month_phenomena(list);
    std::string order;
    for (const MonthPhenomenon& p : list) order += p.text + " ";
    EXPECT_EQ(order, "a a2 b c d ");
}

}  // namespace
}  // namespace velmorak
