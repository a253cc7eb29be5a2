// Chart page layouts of each world view, and the all-planets page: where the wheel is
// asked for and where each table lands, on the recording printer.

#include "page_fixture.h"

#include "display/all_world_views.h"
#include "display/chart_context.h"
#include "display/page_layouts.h"
#include "display/zodiac_ring.h"

#include <map>

namespace velmorak::testing {
namespace {

struct PageLayouts : PageFixture {
    float L = 0, R = 0, T = 0, B = 0, W = 0, H = 0;
    void read_page() {
        L = display.drawing_area[area::page_left];
        R = display.drawing_area[area::page_right];
        T = display.drawing_area[area::page_top];
        B = display.drawing_area[area::page_bottom];
        W = R - L;
        H = B - T;
    }
    // Horizontal rules that begin at x (or anywhere when x is NaN) at height y.
    bool rule_at(float x, float y) const {
        for (const auto& c : lines()) {
            if (!horizontal(c)) continue;
            if (std::abs(c.args[1] - y) > 0.05) continue;
            if (std::isnan(x) || std::abs(c.args[0] - x) < 0.05) return true;
        }
        return false;
    }
    // The first horizontal rule at height y that begins right of x: its start.
    double first_rule_start_right_of(double x, float y) const {
        double best = 1e9;
        for (const auto& c : lines()) {
            if (horizontal(c) && std::abs(c.args[1] - y) < 0.05 && c.args[0] > x) best = std::min(best, c.args[0]);
        }
        return best;
    }
    float tlh() const { return display.text_line_height; }
    // The left and right ends of the level rules that start at or right of x, from
    // y_top down to y_bottom, up to the next table: where one table's rules reach.
    struct Extent {
        double left, right;
    };
    Extent rules_between(double x, double y_top, double y_bottom) const {
        std::vector<RecordedCall> rules;
        for (const auto& c : lines()) {
            if (!horizontal(c) || c.args[1] < y_top - 0.05 || c.args[1] > y_bottom + 0.05) continue;
            if (c.args[0] >= x - 0.05) rules.push_back(c);
        }
        std::sort(rules.begin(), rules.end(), [](const auto& a, const auto& b) { return a.args[0] < b.args[0]; });
        Extent e{1e9, -1e9};
        for (const auto& c : rules) {
            if (e.right > -1e9 && c.args[0] > e.right + 0.05) break;  // a table further right
            e.left = std::min(e.left, c.args[0]);
            e.right = std::max(e.right, c.args[2]);
        }
        return e;
    }
};

TEST_F(PageLayouts, GeocentricAndTychonicPagesStackTablesLeftOfTheWheelAndUnderIt) {
    for (const char* view : {"Geocentric", "Tychonic"}) {
        SCOPED_TRACE(view);
        printer.paper.clear();
        wheel_calls.clear();
        display.world_view = view;
        read_page();
        display_geo_page(page, "Standard");
        ASSERT_EQ(wheel_calls, std::vector<std::string>{"display_geo_chart"});
        EXPECT_FLOAT_EQ(wheel_area[area::left], L + 0.15f * W);
        EXPECT_FLOAT_EQ(wheel_area[area::right], R);
        EXPECT_FLOAT_EQ(wheel_area[area::top], T);
        EXPECT_FLOAT_EQ(wheel_area[area::bottom], T + 0.75f * H);
        EXPECT_EQ(calculation.calculation_switches.moon_distance, 0);
        EXPECT_EQ(calculation.calculation_switches.series_level, 1);

        const float d = page.chart_centre[1] - page.chart_centre[0];
        const float s = B - page.chart_centre[1];
        const float bottom1 = T + d * (0.4f + 0.015f * (calculation.position_lists.geo_count - 11));
        EXPECT_TRUE(rule_at(L, T));
        EXPECT_TRUE(rule_at(L, bottom1));
        const float top2 = bottom1 + tlh() / 2.0f;
        EXPECT_TRUE(rule_at(L, top2));
        EXPECT_NEAR(max_line_y(), B, 0.05);
        // The grid fills the rows from top3 down to B, one row per body of the
        // display list: its first rule lies one row under top3.
        const float top3 = std::max(top2 + 0.3f * d + tlh(), B - 1.35f * s);
        const float grid_row = (B - top3) / static_cast<float>(calculation.position_lists.display_count);
        EXPECT_TRUE(rule_at(NAN, top3 + grid_row));
        EXPECT_FALSE(rule_at(NAN, top3 + 0.5f * grid_row));
        // The elements table stands right of the grid and the latitude table right of
        // that, a quarter line apart, both down to B: their rectangles do not overlap.
        const Extent grid = rules_between(L, top3 + grid_row, B);
        const double elements_x = first_rule_start_right_of(L, B - 0.2f * s);
        ASSERT_LT(elements_x, 1e9) << "no elements table";
        const Extent elements = rules_between(elements_x, B - 0.2f * s, B);
        const double latitudes_x = first_rule_start_right_of(elements_x, B - 0.6f * s);
        ASSERT_LT(latitudes_x, 1e9) << "no latitude table";
        const Extent latitudes = rules_between(latitudes_x, B - 0.6f * s, B);
        EXPECT_NEAR(elements.left, grid.right + tlh() / 4.0f, 0.05);
        EXPECT_NEAR(latitudes.left, elements.right + tlh() / 4.0f, 0.05);
        EXPECT_LE(latitudes.right, R + 0.05);
    }
    printer.paper.clear();
    wheel_calls.clear();
    display_geo_page(page, "Star");
    EXPECT_EQ(wheel_calls, std::vector<std::string>{"display_star_geo_chart"});
}

TEST_F(PageLayouts, LongListsPushTheGridBelowTheHousesTable) {
    read_page();
    fill_lists(30, 9, 10, 32);
    display.world_view = "Geocentric";
    display_geo_page(page, "Standard");
    const float d = page.chart_centre[1] - page.chart_centre[0];
    const float s = B - page.chart_centre[1];
    const float bottom1 = T + d * (0.4f + 0.015f * 19);
    const float bottom2 = bottom1 + tlh() / 2.0f + 0.3f * d;
    ASSERT_GT(bottom2 + tlh(), B - 1.35f * s);
    // The grid's first rule: one grid row below bottom2 + tlh.
    const float top3 = bottom2 + tlh();
    const float row = (B - top3) / 32.0f;
    EXPECT_TRUE(rule_at(NAN, top3 + row));
}

TEST_F(PageLayouts, HeliocentricPageSetsItsTablesSideBySideUnderTheWheel) {
    read_page();
    display.world_view = "Heliocentric";
    for (const char* kind : {"Standard", "Star", "Triple"}) display_helio_page(page, kind);
    EXPECT_EQ(wheel_calls, (std::vector<std::string>{"display_helio_chart", "display_star_helio_chart",
                                                     "display_helio_triple_chart"}));
    EXPECT_FLOAT_EQ(wheel_area[area::left], L);
    EXPECT_FLOAT_EQ(wheel_area[area::bottom], T + 0.825f * H);
    EXPECT_FLOAT_EQ(display.drawing_area[area::left], L);
    EXPECT_EQ(calculation.calculation_switches.moon_distance, -1);
    const float wb = page.chart_centre[1];
    // Three tables start at the wheel's bottom, half a line apart.
    std::vector<double> starts;
    for (const auto& c : lines()) {
        if (horizontal(c) && std::abs(c.args[1] - wb) < 0.05) starts.push_back(c.args[0]);
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    EXPECT_EQ(starts.size(), 3u);
    EXPECT_NEAR(max_line_y(), B, 0.05);
}

TEST_F(PageLayouts, LemnicentricPagePutsThePositionsBesideTheWheelAndTheGridUnderIt) {
    read_page();
    display.world_view = "Lemnicentric";
    display_lemni_page(page, "Standard");
    EXPECT_EQ(wheel_calls, std::vector<std::string>{"display_lemni_chart"});
    const float wt = page.chart_centre[0];
    const float wb = page.chart_centre[1];
    const float d = wb - wt;
    EXPECT_TRUE(rule_at(L, wt));
    const int n = calculation.position_lists.lemni_count;
    // Measured pitch: the table ends at the bottom computed from its own list.
    EXPECT_TRUE(rule_at(L, wt + d * (0.25f + 0.015f * static_cast<float>(n - 9))));
    EXPECT_NEAR(max_line_y(), B, 0.05);
    EXPECT_EQ(aspects.built, std::vector<AspectGridKind>{AspectGridKind::Lemni});
}

TEST_F(PageLayouts, GeoHelioPageCaptionsBothHalvesAndEndsAtTheBottom) {
    read_page();
    display.world_view = "Geo/Helio";
    display_geo_helio_page(page, "Standard");
    EXPECT_EQ(wheel_calls, std::vector<std::string>{"display_geo_helio_chart"});
    EXPECT_FLOAT_EQ(display.drawing_area[area::left], L);
    bool geo = false, helio = false;
    for (const auto& t : texts()) {
        if (t.text == "GEOCENTRIC") {
            geo = true;
            EXPECT_FLOAT_EQ(static_cast<float>(t.args[0]), L);
            EXPECT_FLOAT_EQ(static_cast<float>(t.args[1]), page.chart_centre[0]);
        }
        if (t.text == "HELIOCENTRIC") helio = true;
    }
    EXPECT_TRUE(geo);
    EXPECT_TRUE(helio);
    EXPECT_EQ(aspects.built, std::vector<AspectGridKind>{AspectGridKind::GeoHelio});
    EXPECT_NEAR(max_line_y(), B, 0.05);
}

TEST_F(PageLayouts, LongListsKeepEveryPageInsideThePage) {
    fill_lists(20, 14, 16, 24);
    read_page();
    struct Case {
        const char* view;
        void (*draw)(ChartPageContext&, const std::string&);
    };
    const Case cases[] = {{"Geocentric", display_geo_page},
                          {"Geo/Helio", display_geo_helio_page},
                          {"Heliocentric", display_helio_page},
                          {"Lemnicentric", display_lemni_page}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        printer.paper.clear();
        display.world_view = c.view;
        c.draw(page, "Standard");
        EXPECT_LE(max_line_x(), R + 0.05);
        EXPECT_LE(max_line_y(), B + 0.05);
        for (const auto& t : texts()) {
            if (t.text == "HELIOCENTRIC" || t.text == "GEOCENTRIC") continue;
            EXPECT_LE(text_right(t), R + 0.05) << t.text;
        }
    }
}

TEST_F(PageLayouts, UnknownKindDrawsNoWheel) {
    read_page();
    display_geo_page(page, "Compare");
    display_lemni_page(page, "Triple");
    EXPECT_TRUE(wheel_calls.empty());
}

struct AllPlanets : PageLayouts {
    std::vector<std::pair<int, ChartPointTable>> rings;
    AllPlanets() {
        hooks.helio_rectangular_list = [](SpatialView& v) {
            v.count = 10;
            for (int j = 0; j < 10; ++j) {
                v.glyphs[static_cast<std::size_t>(j)] = g(161 + j);
                for (int k = 0; k < 10; ++k) {
                    v.longitudes[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)] = rad(j * 30.0 + k);
                }
            }
        };
        hooks.plot_planets = [this](const ChartPointTable& t, float, float, float r, float, double, int) {
            rings.emplace_back(static_cast<int>(r), t);
        };
    }
};

TEST_F(AllPlanets, EachRingShowsTheOtherBodiesAsItsBodySeesThem) {
    PositionLists lists;
    lists.helio_count = 11;  // one chart star after the ten bodies
    lists.helio_glyphs[11] = g(200);
    lists.helio_longitudes[11] = rad(100.0);
    SpatialView view;
    hooks.helio_rectangular_list(view);
    ChartPointTable t;
    fill_viewpoint_ring(t, view, lists, 3, 0.0, 0);  // the Sun's ring
    EXPECT_EQ(t.chart_point_labels[1], g(161));                  // the Earth
    EXPECT_EQ(t.chart_point_labels[3], g(163));                  // Venus
    EXPECT_EQ(t.chart_point_labels[4], g(165));                  // Mars: the Sun (3) left out
    EXPECT_NEAR(t.chart_point_longitudes[4], 4 * 30.0 + 3, 1e-4);
    EXPECT_TRUE(t.chart_point_labels[10].empty());
    EXPECT_EQ(t.chart_point_labels[12], g(200));
    EXPECT_NEAR(t.chart_point_longitudes[12], 100.0, 1e-4);
    fill_viewpoint_ring(t, view, lists, 6, 0.0, 0);  // Saturn's ring has the Sun
    EXPECT_EQ(t.chart_point_labels[4], g(164));
    fill_viewpoint_ring(t, view, lists, 3, 0.0, 1);  // nodes and apsides in the Sun's ring
    EXPECT_EQ(t.chart_point_labels[27], std::string(1, static_cast<char>(244)) + lists.helio_glyphs[2]);
    EXPECT_FALSE(t.chart_point_labels[76].empty());
    EXPECT_TRUE(t.chart_point_labels[26].empty());  // the Earth has no node
}

// Where the rings stand on paper. Inside the zodiac (R to 0.9 R) each viewpoint ring, from
// Saturn's (k = 6) in to Mercury's (k = 1), has its glyphs just inside 0.9 R less one ring
// width (0.075 R) for each ring outside it and its degree scale a ring width further in,
// at R·(0.9 + 0.075·(k − 7)): 0.825 R down to 0.45 R; the Earth's chart stands inside
// them all, at 0.45 R. The scales are read from the ticks on the recording printer, drawn
// by the program's own tick routine.
TEST_F(AllPlanets, EachViewpointRingAndItsScaleStandOneRingWidthInsideTheLast) {
    CurrentOptionSet option_set;
    option_set.zodiac_direction = 1;
    ZodiacState zodiac;
    std::string aspect_set_name = "Standard";
    SimpleChartSources chart_sources;
    ChartDrawingState drawing;
    ChartContext wheel{canvas, calculation, slots, option_set, zodiac, aspect_set_name, chart_sources, drawing,
                       {},     {},          {}};
    hooks.draw_degree_ticks = [&](float cx, float cy, float radius, double rotation, bool strong) {
        draw_degree_ticks(wheel, cx, cy, radius, rotation, strong);
    };
    read_page();
    display.world_view = "All Planets";
    printer.paper.clear();
    display_all_world_views(page, 0);

    const float radius = display.drawing_area[area::radius];
    const double cx = display.drawing_area[area::left] + radius;
    const double cy = display.drawing_area[area::top] + radius;
    // Ticks per scale, by the scale's radius in thousandths of R.
    std::map<long, int> scales;
    for (const RecordedCall& tick : lines())
        ++scales[std::lround(1000.0 * std::hypot(tick.args[0] - cx, tick.args[1] - cy) / radius)];
    EXPECT_EQ(scales, (std::map<long, int>{{450, 360}, {525, 360}, {600, 360}, {675, 360}, {750, 360}, {825, 360}}));

    ASSERT_EQ(rings.size(), 7u);
    const double glyph_radii[] = {0.9, 0.825, 0.75, 0.675, 0.6, 0.525, 0.45};  // Saturn's ring to the Earth's chart
    for (std::size_t k = 0; k < rings.size(); ++k)
        EXPECT_NEAR(rings[k].first, glyph_radii[k] * radius, 1.5) << "ring " << k;  // recorded in whole twips
}

TEST_F(AllPlanets, PagePutsTheWheelInTheUpperPartAndTheTableUnderIt) {
    read_page();
    display.world_view = "All Planets";
    display_all_planets_page(page, 0);
    EXPECT_FLOAT_EQ(display.drawing_area[area::bottom], T + 0.825f * H);
    ASSERT_EQ(rings.size(), 7u);  // six viewpoint rings and the geocentric chart
    const float radius = display.drawing_area[area::radius];
    EXPECT_FLOAT_EQ(radius, std::min(W, 0.825f * H) / 2.0f);
    EXPECT_FLOAT_EQ(page.chart_centre[1], T + 2 * radius);
    int cells = 0;
    float lowest = 0;
    for (const auto& t : texts()) {
        if (t.args[1] > page.chart_centre[1] && t.text.size() > 2) ++cells;
        lowest = std::max(lowest, static_cast<float>(t.args[1]));
    }
    EXPECT_EQ(cells, 90);
    // Rows are one measured line of the cells' font apart, and the table stays on
    // the page.
    std::vector<double> ys;
    for (const auto& c : lines()) {
        if (horizontal(c) && c.args[1] > page.chart_centre[1]) ys.push_back(c.args[1]);
    }
    ASSERT_EQ(ys.size(), 11u);
    double cell_size = 0;
    for (const auto& t : texts()) {
        if (t.args[1] > page.chart_centre[1] && t.text.size() > 2) cell_size = t.font_size;
    }
    EXPECT_NEAR(ys[1] - ys[0], RecordingSurface::kSymbolHeight * 20.0 * cell_size, 0.01);
    EXPECT_LE(max_line_y(), B + 0.05);
    EXPECT_LE(max_line_x(), R + 0.05);
}

}  // namespace
}  // namespace velmorak::testing

namespace velmorak::testing {
namespace {

TEST_F(PageLayouts, PlanDisplayPutsABareRingInTheAreasTopLeftSquare) {
    struct Case {
        float left, right, top, bottom;
        float cx, cy, r;
    };
    const Case cases[] = {
        {100, 2100, 50, 1050, 600, 550, 500},    // landscape: the left part
        {100, 1100, 50, 2050, 600, 550, 500},    // portrait: the top
    };
    for (const Case& c : cases) {
        std::vector<std::array<double, 5>> rings;
        hooks.draw_zodiac_ring = [&](float cx, float cy, float outer, float inner, double rotation) {
            rings.push_back({cx, cy, outer, inner, rotation});
        };
        display.drawing_area[area::left] = c.left;
        display.drawing_area[area::right] = c.right;
        display.drawing_area[area::top] = c.top;
        display.drawing_area[area::bottom] = c.bottom;
        printer.paper.clear();
        display_plan(page);
        ASSERT_EQ(rings.size(), 1u);
        EXPECT_FLOAT_EQ(rings[0][0], c.cx);
        EXPECT_FLOAT_EQ(rings[0][1], c.cy);
        EXPECT_FLOAT_EQ(rings[0][2], c.r);
        EXPECT_FLOAT_EQ(rings[0][3], 0.86f * c.r);
        EXPECT_EQ(rings[0][4], 0.0);
        EXPECT_FLOAT_EQ(display.drawing_area[area::radius], c.r);
        EXPECT_TRUE(printer.paper.drawings().empty());
    }
}

}  // namespace
}  // namespace velmorak::testing
