// Aspect matrices of one chart and between two charts.

#include "core/aspect_matrices.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmorak {
namespace {

constexpr double deg = kDegToRad;

// A small aspect set held the way the loaded set holds it (element 0 unused).
struct TestAspects {
    std::vector<float> angles{0};
    std::vector<std::string> digraphs{""};
    std::vector<std::string> glyphs{""};
    std::vector<std::int16_t> figure{0};
    std::vector<float> sun{0}, moon{0}, planets{0}, elements{0}, stars{0};

    void add(float angle, std::string digraph, std::string glyph, std::int16_t in_figure, float orb_sun,
             float orb_moon, float orb_planets, float orb_elements, float orb_stars) {
        angles.push_back(angle);
        digraphs.push_back(std::move(digraph));
        glyphs.push_back(std::move(glyph));
        figure.push_back(in_figure);
        sun.push_back(orb_sun);
        moon.push_back(orb_moon);
        planets.push_back(orb_planets);
        elements.push_back(orb_elements);
        stars.push_back(orb_stars);
    }
    AspectDefinitions view() const {
        return {static_cast<std::int16_t>(angles.size() - 1), angles, digraphs, glyphs, figure, sun, moon, planets,
                elements, stars};
    }
};

const std::array<std::string, 9> kStars = {"", "*1", "*2", "", "", "", "", "", ""};

std::string g(GlyphCode code) { return glyph_text(code); }

TEST(ChartAspectMatrices, OrbClassesOfEntriesAndPairs) {
    struct Case {
        std::string glyph;
        int cls;
    } cases[] = {{g(161), 1}, {g(171), 1}, {g(162), 2}, {g(238), 3}, {g(240), 3}, {g(163), 3}, {g(170), 3},
                 {g(176), 4}, {g(177), 0}, {g(180), 4}, {g(181), 0}, {g(172), 4}, {g(223), 4}, {g(224), 4},
                 {g(226), 4}, {g(229), 4}, {g(225), 4}, {"*2", 5},   {g(173), 4}, {g(117), 4}, {g(122), 4},
                 {"zz", 0}};
    for (const Case& c : cases) EXPECT_EQ(orb_class(c.glyph, kStars), c.cls) << c.glyph;
    // An empty star place matches an empty glyph only.
    EXPECT_EQ(orb_class("", kStars), 5);

    struct Pair {
        int a, b, cls;
    } pairs[] = {{5, 5, 0}, {5, 1, 5}, {4, 2, 4}, {1, 2, 1}, {2, 3, 2}, {0, 0, 3}, {0, 2, 2}, {3, 3, 3}};
    for (const Pair& p : pairs) {
        EXPECT_EQ(pair_orb_class(p.a, p.b), p.cls);
        EXPECT_EQ(pair_orb_class(p.b, p.a), p.cls);
    }
}

CalculationState display_chart(std::initializer_list<std::pair<GlyphCode, double>> entries) {
    CalculationState state;
    auto& p = state.position_lists;
    p.display_count = 0;
    for (const auto& [glyph, longitude] : entries) {
        ++p.display_count;
        p.display_glyphs[p.display_count] = glyph_text(glyph);
        p.display_longitudes[p.display_count] = longitude * deg;
    }
    return state;
}

TEST(ChartAspectMatrices, GeocentricCellsHeadersAndTheLastMatchingAspect) {
    TestAspects set;
    set.add(0, "CJ", g(192), 1, 10, 10, 8, 3, 1);
    set.add(90, "SQ", g(197), 1, 8, 6, 6, 2, 1);
    set.add(92, "XX", " ", 0, 8, 6, 6, 2, 1);  // overlaps the square
    set.add(180, "OP", g(202), 0, 8, 8, 8, 2, 1);
    // Sun, Moon, Mars, node, a star.
    CalculationState state = display_chart({{161, 10}, {162, 101}, {165, 370}, {176, 190}, {0, 0}});
    state.position_lists.display_glyphs[5] = "*1";
    state.position_lists.display_longitudes[5] = 11 * deg;
    aspect_matrix_geo(state, set.view(), kStars);
    const AspectMatrix& m = state.aspect_matrices.geo;
    ASSERT_EQ(m.rows(), 5);
    EXPECT_FLOAT_EQ(m.angle(3, 0), 10.0f);  // reduced header
    EXPECT_FLOAT_EQ(m.angle(0, 3), 10.0f);
    EXPECT_EQ(m.angle(2, -1), 2.0f);
    EXPECT_EQ(m.angle(-1, 5), 5.0f);
    EXPECT_EQ(m.angle(0, 0), 0.0f);
    // Sun (column 1) against Moon (row 2): separation 10 - 101 = -91, within the Sun's
    // orb of the square and of the 92-degree aspect: the later one wins layers 0 and 1,
    // the figure layer keeps the square.
    EXPECT_FLOAT_EQ(m.angle(2, 1), -91.0f);
    EXPECT_FLOAT_EQ(m.angle(1, 2), 91.0f);
    EXPECT_EQ(m.code(2, 1, 0), "XX");
    EXPECT_EQ(m.code(2, 1, 1), " ");
    EXPECT_EQ(m.code(2, 1, 2), g(197));
    EXPECT_FLOAT_EQ(m.orb(2, 1), 1.0f);
    // Sun and Mars exactly conjunct: orb 0 but codes set; figure layer set for the
    // conjunction in this matrix.
    EXPECT_EQ(m.orb(3, 1), 0.0f);
    EXPECT_EQ(m.code(3, 1, 0), "CJ");
    EXPECT_EQ(m.code(3, 1, 2), g(192));
    // Exactly 180 apart: +180 in both cells.
    EXPECT_FLOAT_EQ(m.angle(4, 1), 180.0f);
    EXPECT_FLOAT_EQ(m.angle(1, 4), 180.0f);
    EXPECT_EQ(m.code(4, 1, 0), "OP");  // node with the Sun: element orb 2, exact
    EXPECT_TRUE(m.code(4, 1, 2).empty());
    // The star with the Sun one degree off: star orb 1, inclusive bound.
    EXPECT_EQ(m.code(5, 1, 0), "CJ");
    EXPECT_FLOAT_EQ(m.orb(5, 1), 1.0f);
    // Diagonal empty.
    EXPECT_EQ(m.angle(1, 1), 0.0f);
    EXPECT_TRUE(m.code(1, 1, 0).empty());
}

TEST(ChartAspectMatrices, NoAspectSetStillFillsHeadersAndSeparations) {
    TestAspects none;
    CalculationState state = display_chart({{161, 10}, {162, 20}});
    aspect_matrix_geo(state, none.view(), kStars);
    EXPECT_FLOAT_EQ(state.aspect_matrices.geo.angle(2, 1), -10.0f);
    EXPECT_EQ(state.aspect_matrices.geo.orb(2, 1), 0.0f);
    EXPECT_TRUE(state.aspect_matrices.geo.code(2, 1, 0).empty());
}

TEST(ChartAspectMatrices, HelioLemniAndGeoHelioRules) {
    TestAspects set;
    set.add(0, "CJ", g(192), 1, 10, 10, 10, 10, 1);
    CalculationState state;
    auto& p = state.position_lists;
    p.helio_count = 3;
    p.lemni_count = 3;
    p.display_count = 2;
    for (int i = 1; i <= 3; ++i) {
        p.helio_glyphs[i] = glyph_text(helio_glyphs_start[i]);
        p.lemni_glyphs[i] = glyph_text(lemni_glyphs_start[i]);
        p.helio_longitudes[i] = 5 * deg;
        p.lemni_longitudes[i] = 5 * deg;
        p.helio_nodes[i] = 5 * deg;
        p.helio_perihelia[i] = 5 * deg;
    }
    p.display_glyphs[1] = g(161);
    p.display_glyphs[2] = g(162);
    p.display_longitudes[1] = 5 * deg;
    p.display_longitudes[2] = 5 * deg;

    aspect_matrix_helio(state, set.view(), kStars);
    EXPECT_EQ(state.aspect_matrices.helio.code(2, 1, 0), "CJ");
    EXPECT_TRUE(state.aspect_matrices.helio.code(2, 1, 2).empty());  // no conjunction in the figure

    aspect_matrix_lemni(state, set.view(), kStars);
    const AspectMatrix& l = state.aspect_matrices.lemni;
    EXPECT_TRUE(l.code(1, 2, 0).empty());  // Sun and Earth never
    EXPECT_TRUE(l.code(2, 1, 0).empty());
    EXPECT_EQ(l.code(3, 1, 0), "CJ");
    EXPECT_TRUE(l.code(3, 3, 0).empty());

    aspect_matrix_geo_helio(state, set.view(), kStars);
    const AspectMatrix& gh = state.aspect_matrices.geo_helio;
    EXPECT_EQ(gh.rows(), 3);
    EXPECT_EQ(gh.columns(), 2);
    EXPECT_TRUE(gh.code(1, 1, 0).empty());  // the Earth against the Sun
    EXPECT_EQ(gh.code(1, 2, 0), "CJ");
    EXPECT_EQ(gh.code(1, 2, 2), g(192));  // any angle enters the figure here

    p.helio_glyphs[3] = "*1";  // a chart star in the heliocentric list
    aspect_matrix_helio_nodes(state, set.view(), kStars);
    const AspectMatrix& n = state.aspect_matrices.helio_nodes;
    EXPECT_EQ(n.angle(1, 0), 0.0f);  // the Earth's node row stays empty
    EXPECT_TRUE(n.code(1, 2, 0).empty());
    EXPECT_EQ(n.code(2, 2, 0), "CJ");  // a planet against its own node
    EXPECT_EQ(n.angle(3, -1), 0.0f);
    EXPECT_TRUE(n.code(3, 1, 0).empty());  // the star's row never holds an aspect
    EXPECT_EQ(n.code(2, 3, 0), "CJ");      // its column is tested
    aspect_matrix_helio_perihelia(state, set.view(), kStars);
    EXPECT_EQ(state.aspect_matrices.helio_perihelia.code(1, 1, 0), "CJ");
}

TEST(ChartAspectMatrices, TwoChartsNeverReadPastTheFirstChartsEntries) {
    TestAspects set;
    set.add(0, "CJ", g(192), 1, 10, 10, 10, 10, 1);
    const std::array<double, 3> first_lon = {0, 5 * deg, 50 * deg};
    const std::array<std::string, 3> first_glyph = {"", g(161), g(162)};
    std::array<double, 5> second_lon = {0, 5 * deg, 50 * deg, 5 * deg, 7 * deg};
    std::array<std::string, 5> second_glyph = {"", g(161), g(162), g(225), g(238)};
    AspectMatrix m;
    two_chart_matrix(m, {2, first_lon.data(), first_glyph.data()}, 4, {4, second_lon.data(), second_glyph.data()},
                     set.view(), kStars, FigureRule::AnyAngle, true);
    EXPECT_EQ(m.columns(), 4);
    EXPECT_TRUE(m.code(1, 1, 0).empty());  // skipped pair
    EXPECT_EQ(m.code(2, 2, 0), "CJ");      // a body with itself in the other chart
    EXPECT_EQ(m.code(3, 1, 0), "CJ");
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(m.angle(r, 3), 0.0f);
        EXPECT_EQ(m.angle(r, 4), 0.0f);
        EXPECT_TRUE(m.code(r, 4, 0).empty());
    }
    EXPECT_EQ(m.angle(-1, 4), 0.0f);
    EXPECT_EQ(m.angle(0, 4), 0.0f);
}

}  // namespace
}  // namespace velmorak
