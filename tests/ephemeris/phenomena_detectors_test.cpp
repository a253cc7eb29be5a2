// The phenomena detectors on bodies moved by hand: which pairs the two columns of
// bodies give in each world view, and what a sweep of windows (crossings on every
// second one, stations on each) finds: aspects on the sides they happen, node and
// apsis passages, ingresses in either direction, stations once, and nothing for a
// world view that is none of the three.

#include "core/angle_text.h"
#include "core/calculation_state.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "data/aspect_set.h"
#include "ephemeris/phenomena_detectors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace velmorak {
namespace {

using B = PhenomenaBody;

std::string ch(GlyphCode code) { return glyph_text(code); }
std::string body(B b) { return phenomena_body_glyph(b); }

AspectSet aspect_set(const std::vector<float>& angles) {
    AspectSet a;
    a.aspect_set_name = "Test";
    a.aspect_count = static_cast<std::int16_t>(angles.size());
    a.aspect_angles = {0};
    a.aspect_set_glyphs = {""};
    a.aspect_digraphs = {""};
    for (const float angle : angles) {
        a.aspect_angles.push_back(angle);
        // The sextile without a glyph: its two letters stand for it.
        a.aspect_set_glyphs.push_back(angle == 60.0f ? " " : aspect_glyph(angle, 0));
        a.aspect_digraphs.push_back(angle == 60.0f ? "SX" : "XX");
    }
    a.orbs_sun = a.orbs_moon = a.orbs_planets = a.orbs_elements = a.orbs_stars =
        std::vector<float>(angles.size() + 1, 0.0f);
    return a;
}

TEST(PhenomenaPairs, TheColumnsGiveThePairsOfTheirWorldView) {
    const std::vector<std::string> geo = {"", body(B::sun), body(B::moon), body(B::mercury), body(B::venus), "*"};
    const std::vector<std::string> lemni = {"", body(B::sun), body(B::earth), body(B::mercury)};
    const std::vector<std::string> helio = {"", body(B::earth), body(B::mercury), body(B::venus)};
    struct Case {
        const char* what;
        SampleKind kind;
        const std::vector<std::string>& glyphs;
        std::vector<B> left, right;
        bool stars;
        std::vector<std::pair<int, int>> pairs;
        std::vector<int> bodies;
    };
    const Case cases[] = {
        {"both columns: both pairs, never a body with itself", SampleKind::geocentric, geo,
         {B::sun, B::mercury}, {B::sun, B::mercury}, false, {{1, 3}, {3, 1}}, {1, 3}},
        {"left only searches nothing but the body", SampleKind::geocentric, geo, {B::venus}, {}, false, {}, {4}},
        {"a star on the right only", SampleKind::geocentric, geo, {B::moon}, {}, true, {{2, 5}}, {2}},
        {"the Moon has no place heliocentric, the Earth none geocentric", SampleKind::heliocentric, helio,
         {B::moon, B::earth}, {B::moon, B::venus}, false, {{1, 3}}, {1}},
        {"the lemnicentric Sun and Earth are never paired", SampleKind::lemnicentric, lemni,
         {B::sun, B::earth}, {B::sun, B::earth, B::mercury}, false, {{1, 3}, {2, 3}}, {1, 2}},
        {"no bodies", SampleKind::geocentric, geo, {}, {B::sun}, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhenomenaBodies b;
        for (const B x : c.left) b.first(x) = true;
        for (const B x : c.right) b.second(x) = true;
        b.stars = c.stars;
        const PhenomenaPairs p = prepare_phenomena_pairs(c.kind, b, c.glyphs, {"*"});
        const int n = static_cast<int>(c.glyphs.size()) - 1;
        ASSERT_EQ(p.count(), n);
        std::vector<std::pair<int, int>> pairs;
        std::vector<int> bodies;
        for (int i = 1; i <= n; ++i) {
            if (p.body(i)) bodies.push_back(i);
            for (int j = 1; j <= n; ++j)
                if (p.pair(i, j)) pairs.emplace_back(i, j);
        }
        EXPECT_EQ(pairs, c.pairs);
        EXPECT_EQ(bodies, c.bodies);
    }
}

// Bodies whose longitudes (degrees) are functions of the day, swept from day 80 to
// day 140 a step at a time as a run sweeps its span.
struct HandRun {
    SampleKind kind;
    std::vector<std::function<double(double)>> rows;
    std::vector<std::string> glyphs;
    // Heliocentric: the node and perihelion of every row, degrees.
    std::function<double(int, double)> node = [](int, double) { return 300.0; };
    std::function<double(int, double)> perihelion = [](int, double) { return 200.0; };
    std::vector<float> angles;
    PhenomenaSearch search;
    std::vector<B> left, right;
    float step = 1.0f;
    CalculationState state;

    std::vector<PhenomenaEntry> run() {
        const int n = static_cast<int>(rows.size());
        const PositionCalculation calculate = [&](double t) -> const CalculationState& {
            PositionLists& p = state.position_lists;
            for (int r = 1; r <= n; ++r) {
                const double l = reduce_deg(rows[static_cast<std::size_t>(r - 1)](t)) * kDegToRad;
                const auto i = static_cast<std::size_t>(r);
                p.geo_longitudes[i] = p.helio_longitudes[i] = p.lemni_longitudes[i] = l;
                p.helio_nodes[i] = reduce_deg(node(r, t)) * kDegToRad;
                p.helio_perihelia[i] = reduce_deg(perihelion(r, t)) * kDegToRad;
            }
            return state;
        };
        EphemerisSamples s;
        s.kind = kind;
        s.count = n;
        s.longitudes.resize(n);
        s.nodes.resize(n);
        s.perihelia.resize(n);
        s.glyphs = glyphs;
        s.latitudes.assign(glyphs.size(), 0.0);
        s.last_station_time.assign(glyphs.size(), 0.0);
        s.last_station_kind.assign(glyphs.size(), 0);
        s.window.step = step;
        s.window.direction = 1;
        const auto store = [&](int k, double t) {
            const PositionLists& p = calculate(t).position_lists;
            s.window.times[static_cast<std::size_t>(k)] = t;
            for (int r = 1; r <= n; ++r) {
                s.longitudes.at(r, k) = p.geo_longitudes[static_cast<std::size_t>(r)];
                s.nodes.at(r, k) = p.helio_nodes[static_cast<std::size_t>(r)];
                s.perihelia.at(r, k) = p.helio_perihelia[static_cast<std::size_t>(r)];
            }
        };
        double t = 80.0;
        for (int k = 1; k <= 5; ++k) store(k, t + (k - 5) * step);
        PhenomenaBodies b;
        for (const B x : left) b.first(x) = true;
        for (const B x : right) b.second(x) = true;
        const PhenomenaPairs pairs = prepare_phenomena_pairs(kind, b, glyphs, {});
        std::array<float, 13> signs{};
        for (int i = 1; i <= 12; ++i) signs[static_cast<std::size_t>(i)] = static_cast<float>((i - 1) * 30);
        const AspectSet aspects = aspect_set(angles);
        const PhenomenaDetection detection{aspects, signs, true, search};
        std::vector<PhenomenaEntry> found;
        bool crossings = true;
        while (t < 140.0) {
            detect_phenomena(s, pairs, detection, crossings, calculate, found);
            crossings = !crossings;
            slide_ephemeris_samples(s);
            t += step;
            store(5, t);
        }
        return found;
    }

    static double reduce_deg(double x) { return x - 360.0 * std::floor(x / 360.0); }
};

std::vector<std::string> texts(const std::vector<PhenomenaEntry>& found) {
    std::vector<std::string> out;
    for (const PhenomenaEntry& e : found) out.push_back(e.text);
    return out;
}

const PhenomenaEntry* find_text(const std::vector<PhenomenaEntry>& found, const std::string& text) {
    for (const PhenomenaEntry& e : found)
        if (e.text == text) return &e;
    return nullptr;
}

// The Sun at 1 degree a day from 0; Mercury standing at 100 degrees: the Sun passes
// 40 (Mercury - 60) on day 40 and later 160 (Mercury + 60) on day 160; a faster run
// makes the sweep see both sides.
TEST(PhenomenaDetection, AnAspectIsFoundOnBothSidesButConjunctionAndOppositionOnOne) {
    HandRun r;
    r.kind = SampleKind::geocentric;
    // Mercury at 100; the Sun from 0 at 3 degrees a day: 40 (Sun behind by 60) on day
    // 13 + 1/3, 100 (conjunct) on day 33 + 1/3, 160 on day 53 + 1/3, 280 (opposite) on
    // day 93 + 1/3 — all after the sweep's start only from day 80 on: shift by 70 days.
    r.rows = {[](double t) { return 3.0 * (t - 70.0); }, [](double) { return 0.0; },
              [](double) { return 100.0; }};
    r.glyphs = {"", body(B::sun), body(B::moon), body(B::mercury)};
    r.angles = {0.0f, 60.0f, 180.0f};
    r.left = {B::sun};
    r.right = {B::mercury};
    const std::vector<PhenomenaEntry> found = r.run();
    const std::string sun = body(B::sun), mercury = body(B::mercury);
    // In time order: Sun - Mercury = -60 at day 83 1/3, 0 at 103 1/3, +60 at 123 1/3;
    // the opposition (day 163 1/3) lies beyond the sweep.
    ASSERT_EQ(texts(found), (std::vector<std::string>{sun + " SX " + mercury, sun + " " + aspect_glyph(0, 0) + " " + mercury,
                                                      sun + " SX " + mercury}));
    EXPECT_NEAR(found[0].date, 83.0 + 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(found[1].date, 103.0 + 1.0 / 3.0, 1e-6);
    EXPECT_NEAR(found[2].date, 123.0 + 1.0 / 3.0, 1e-6);
    // The bodies' positions at the moment: at the conjunction both at 10 Cancer, at the
    // sextile the Sun at 10 Taurus.
    EXPECT_EQ(found[1].body1, found[1].body2);
    EXPECT_EQ(found[0].body1, format_zodiac_position_dm(40.0 * kDegToRad, true));
    EXPECT_EQ(found[0].body2, format_zodiac_position_dm(100.0 * kDegToRad, true));

    // The opposition is searched on one side only: found once.
    HandRun o = r;
    o.rows[0] = [](double t) { return 280.0 + 3.0 * (t - 100.0); };
    o.angles = {180.0f};
    EXPECT_EQ(texts(o.run()), (std::vector<std::string>{sun + " " + aspect_glyph(180, 0) + " " + mercury}));
}

TEST(PhenomenaDetection, NodeAndApsisPassagesNeedAnAngleOfZeroNinetyOrHundredEighty) {
    // The heliocentric Earth at 2 degrees a day from 260 on day 80: over Mercury's node at
    // 300 on day 100, at 90 from it (30) on day 145 — after the sweep — and over the
    // perihelia at 200 only before the sweep. Venus stands still, Mars is not ticked.
    const std::string earth = body(B::earth), mercury = body(B::mercury);
    struct Case {
        std::vector<float> angles;
        std::vector<std::string> texts;
    };
    const std::string node_mark = ch(glyph_moon_nodes[0]);
    const Case cases[] = {
        {{0.0f}, {earth + " " + aspect_glyph(0, 0) + " " + mercury + " " + node_mark}},
        {{60.0f, 120.0f}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        HandRun r;
        r.kind = SampleKind::heliocentric;
        r.rows = {[](double t) { return 260.0 + 2.0 * (t - 80.0); }, [](double) { return 10.0; },
                  [](double) { return 20.0; }};
        r.glyphs = {"", earth, mercury, body(B::venus)};
        r.node = [](int planet, double) { return planet == 2 ? 300.0 : 50.0 * planet; };
        r.perihelion = [](int, double) { return 135.0; };
        r.angles = c.angles;
        r.search.aspects = false;
        r.search.nodes_apsides = true;
        r.left = {B::earth};
        SCOPED_TRACE(c.angles.size());
        const std::vector<PhenomenaEntry> found = r.run();
        EXPECT_EQ(texts(found), c.texts);
        if (!found.empty()) {
            EXPECT_NEAR(found[0].date, 100.0, 1e-6);
            EXPECT_EQ(found[0].body2, format_zodiac_position_dm(300.0 * kDegToRad, true));
        }
    }
    // A square finds the passages on both sides of the node: with the node moving back
    // (695 - 4t) the Earth (100 + 2t) is 90 degrees behind it on day 84 1/6 and 90 ahead
    // on day 114 1/6.
    HandRun r;
    r.kind = SampleKind::heliocentric;
    r.rows = {[](double t) { return 260.0 + 2.0 * (t - 80.0); }, [](double) { return 10.0; }};
    r.glyphs = {"", earth, mercury};
    r.node = [](int planet, double t) { return planet == 2 ? 695.0 - 4.0 * t : 0.0; };
    r.perihelion = [](int, double) { return 135.0; };
    r.angles = {90.0f};
    r.search.aspects = false;
    r.search.nodes_apsides = true;
    r.left = {B::earth};
    const std::vector<PhenomenaEntry> found = r.run();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].text, earth + " " + aspect_glyph(90, 0) + " " + mercury + " " + node_mark);
    EXPECT_NEAR(found[0].date, 84.0 + 1.0 / 6.0, 1e-6);
    EXPECT_NEAR(found[1].date, 114.0 + 1.0 / 6.0, 1e-6);
}

TEST(PhenomenaDetection, IngressesNameTheSignEnteredAndStationsAreListedOnce) {
    // Mercury swings about 0 Aries: 5 sin(2 pi (t - 80) / 40) degrees. It enters Aries at
    // day 80 (rising), falls back into Pisces at day 100, enters Aries again at 120;
    // turns retrograde at day 90, direct at 110, retrograde at 130.
    HandRun r;
    r.kind = SampleKind::geocentric;
    r.rows = {[](double) { return 50.0; }, [](double) { return 60.0; },
              [](double t) { return 5.0 * std::sin(2.0 * kPi * (t - 80.0) / 40.0); }};
    r.glyphs = {"", body(B::sun), body(B::moon), body(B::mercury)};
    r.search.aspects = false;
    r.search.ingresses = true;
    r.search.stations = true;
    r.left = {B::mercury, B::sun};
    const std::vector<PhenomenaEntry> found = r.run();
    const std::string m = body(B::mercury);
    const std::string ingress = " " + ch(glyph_marks.back()) + " ";
    const auto at = [&](const std::string& text, double day) {
        for (const PhenomenaEntry& e : found)
            if (e.text == text && std::fabs(e.date - day) < 0.05) return true;
        return false;
    };
    EXPECT_TRUE(at(m + ingress + ch(sign_glyphs[11]), 100.0)) << "back into Pisces";
    EXPECT_TRUE(at(m + ingress + ch(sign_glyphs[0]), 120.0));
    EXPECT_TRUE(at(m + " R", 90.0));
    EXPECT_TRUE(at(m + " D", 110.0));
    EXPECT_TRUE(at(m + " R", 130.0));
    EXPECT_EQ(std::count_if(found.begin(), found.end(), [&](const PhenomenaEntry& e) { return e.text == m + " D"; }), 1);
    // The Sun is never searched for stations, and it stands still here.
    EXPECT_EQ(find_text(found, body(B::sun) + " R"), nullptr);
    EXPECT_EQ(find_text(found, body(B::sun) + " D"), nullptr);
    for (const PhenomenaEntry& e : found) {
        EXPECT_TRUE(e.body2.empty()) << e.text;
        EXPECT_FALSE(e.body1.empty()) << e.text;
    }

    // A world view that is none of the three finds nothing.
    HandRun none = r;
    none.kind = SampleKind::none;
    EXPECT_TRUE(none.run().empty());
    // Heliocentric runs have no stations.
    HandRun helio = r;
    helio.kind = SampleKind::heliocentric;
    helio.glyphs = {"", body(B::earth), body(B::venus), body(B::mercury)};
    helio.left = {B::mercury};
    helio.search.ingresses = false;
    EXPECT_TRUE(helio.run().empty());
}

}  // namespace
}  // namespace velmorak
