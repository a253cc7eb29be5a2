// Side tables beside a chart: positions, latitudes, nodes, houses, elements and modes,
// and the aspect grids, drawn on the recording printer.

#include "page_fixture.h"

#include "core/angle_text.h"
#include "display/aspect_grids.h"
#include "display/elements_table.h"
#include "display/houses_tables.h"
#include "display/position_tables.h"

#include <optional>

namespace velmorak::testing {
namespace {

using PageTables = PageFixture;

// Rows of a table: the y of its horizontal rules, top to bottom.
std::vector<double> rule_rows(const std::vector<RecordedCall>& lines) {
    std::vector<double> ys;
    for (const auto& c : lines) {
        // Zero-length lines are left out. Rows are returned in the order they were drawn, without
        // sorting, so callers that use front and back rely on the tables ruling from top to
        // bottom.
        if (PageFixture::horizontal(c) && c.args[0] != c.args[2]) ys.push_back(c.args[1]);
    }
    return ys;
}

// Collects the texts of one row in drawing order, so index 0 is the first text printed there.
// Callers index with at, which throws on a missing text and so fails the test cleanly.
std::vector<RecordedCall> texts_at_y(const std::vector<RecordedCall>& texts, double y) {
    std::vector<RecordedCall> out;
    for (const auto& c : texts) {
        if (std::abs(c.args[1] - y) < 0.01) out.push_back(c);
    }
    return out;
}

// Runs each table through one shared set of checks: the rules span exactly the given top and
// bottom, their number follows the list, and the texts stay within the frame.
TEST_F(PageTables, EverySingleTableRulesItsListsRowsDownToTheBottomAndKeepsItsTextsInside) {
    struct Case {
        const char* name;
        void (*draw)(SideTableContext&, float, float, float, float);
        // Rows including the heading. The helio latitudes table has no row for the Earth, so its
        // heading takes the place of that row and the count is helio_count without the extra one.
        int ruled_rows;
    };
    const PositionLists& p = calculation.position_lists;
    const Case cases[] = {
        {"positions", draw_positions_table, p.geo_count + 1},
        {"helio positions", draw_helio_positions_table, p.helio_count + 1},
        {"lemni positions", draw_lemni_positions_table, p.lemni_count + 1},
        {"latitudes and declinations", draw_latitudes_declinations_table, p.geo_base_count + 1},
        {"helio latitudes", draw_helio_latitudes_table, p.helio_count},
        {"nodes and perihelia", draw_nodes_perihelia_table, p.helio_base_count + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer.paper.clear();
        SideTableContext t = side();
        c.draw(t, 500.0f, 1000.0f, 4000.0f, 0.75f);
        const auto ys = rule_rows(lines());
        // A table of n rows needs n + 1 rules. With 11 bodies the positions table has 12 rows and
        // 13 rules.
        ASSERT_EQ(ys.size(), static_cast<std::size_t>(c.ruled_rows + 1));
        EXPECT_FLOAT_EQ(ys.front(), 1000.0f);
        EXPECT_NEAR(ys.back(), 4000.0, 0.5);
        // Nothing reaches past the right rule or below the bottom rule.
        for (const auto& text : texts()) {
            EXPECT_LE(PageFixture::text_right(text), tables.table_right_edge + 0.01) << text.text;
            EXPECT_LT(text.args[1], 4000.0);
        }
        // The right edge a table leaves in the shared state must be where its rules really end,
        // because a neighbouring table can be placed from it.
        EXPECT_FLOAT_EQ(max_line_x(), tables.table_right_edge);
        // The font size in force after the draw is also the one kept in chart_scale, which the
        // grid test below uses to tell cell texts from headings.
        EXPECT_FLOAT_EQ(display.chart_scale, display.current_font_size);
    }
}

// Draws each table twice, first without a limit to learn its natural width and then with 60
// percent of that width, and finally measures it without drawing.
TEST_F(PageTables, ATableTooWideForTheRoomLeftShrinksItsFontAndKeepsItsRows) {
    struct Case {
        const char* name;
        void (*draw)(SideTableContext&, float, float, float, float);
    };
    const Case cases[] = {{"positions", draw_positions_table},
                          {"houses", draw_single_houses_table},
                          {"elements", draw_elements_modes_table},
                          {"nodes", draw_nodes_perihelia_table}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer.paper.clear();
        SideTableContext free = side();
        // A limit of zero means no limit, though it lies left of the table's start at 1000.
        free.right_limit = 0.0f;
        c.draw(free, 1000.0f, 1000.0f, 4000.0f, 0.75f);
        // Edge and rows are copied now because the next draw overwrites the shared edge and the
        // paper is cleared.
        const float natural = tables.table_right_edge;
        const auto natural_rows = rule_rows(lines());
        printer.paper.clear();
        SideTableContext tight = side();
        tight.right_limit = 1000.0f + 0.6f * (natural - 1000.0f);
        c.draw(tight, 1000.0f, 1000.0f, 4000.0f, 0.75f);
        EXPECT_LE(tables.table_right_edge, tight.right_limit);
        // The table must shrink to fit, but not much further. With a natural edge of 2000 the
        // limit is 1600, and an edge from just above 1500 up to 1600 is accepted.
        EXPECT_GT(tables.table_right_edge, 1000.0f + 0.5f * (natural - 1000.0f));
        // The rows are compared exactly: a smaller font narrows the columns while the row pitch
        // still comes from top and bottom.
        EXPECT_EQ(rule_rows(lines()), natural_rows);
        for (const auto& text : texts()) EXPECT_LE(PageFixture::text_right(text), tight.right_limit + 0.01);

        // A measuring pass draws nothing and leaves the shared values alone.
        printer.paper.clear();
        // 5 is a marker that no real draw from 1000 would leave behind.
        tables.table_right_edge = 5.0f;
        // The callback draws through the context it is handed, m, and not through tight. The width
        // returned is the natural one although tight has a limit, so a caller can learn how much
        // room a table would like.
        const float width = side_table::table_width(tight, 1000.0f, [&](SideTableContext& m) {
            c.draw(m, 1000.0f, 1000.0f, 4000.0f, 0.75f);
        });
        EXPECT_NEAR(width, natural - 1000.0f, 0.01);
        EXPECT_TRUE(printer.paper.drawings().empty());
        EXPECT_EQ(tables.table_right_edge, 5.0f);
    }
}

TEST_F(PageTables, PositionsTableShowsRetrogradeMarksFromMercuryOnAndGrowsWithTheList) {
    calculation.position_lists.geo_retrograde[1] = "R";  // never shown for the Sun
    SideTableContext t = side();
    draw_positions_table(t, 0.0f, 0.0f, 1200.0f, 0.75f);
    // Eleven bodies and the heading share 1200, which makes 100 per row and puts body i at i *
    // 100.
    const float pitch = 1200.0f / 12.0f;
    int marks = 0;
    for (const auto& text : texts()) {
        // The heading row at y 0 holds an R of its own, which must not be counted as a mark.
        if (text.text != "R" || text.args[1] == 0.0) continue;  // not the heading
        ++marks;
        // Dividing by the pitch turns the height back into the list index, so each mark can be
        // checked against its own body.
        const int row = static_cast<int>(std::lround(text.args[1] / pitch));
        EXPECT_GE(row, 3);
        EXPECT_EQ(calculation.position_lists.geo_retrograde[row], "R");
    }
    EXPECT_EQ(marks, 5);  // rows 3, 5, 7, 9, 11
    // The second text on the row is the position, after the glyph. Row 3 stands at y 300.
    EXPECT_EQ(texts_at_y(texts(), 3 * pitch).at(1).text,
              format_zodiac_position_dm(calculation.position_lists.geo_longitudes[3], true));
}

TEST_F(PageTables, LatitudeTablesLeaveOutTheSunsLatitudeTheEarthsRowAndItsNode) {
    SideTableContext t = side();
    draw_latitudes_declinations_table(t, 0.0f, 0.0f, 1200.0f, 0.75f);
    // Twelve rows again, so body i lies at i * 100.
    const float pitch = 1200.0f / 12.0f;
    // Row 1: the Sun's glyph and declination only.
    EXPECT_EQ(texts_at_y(texts(), pitch).size(), 2u);
    // The second body has all three texts: glyph, latitude and declination.
    EXPECT_EQ(texts_at_y(texts(), 2 * pitch).size(), 3u);

    printer.paper.clear();
    // Nine rows in 900 keep the pitch at 100, so the first body is again at y 100.
    draw_helio_latitudes_table(t, 0.0f, 0.0f, 900.0f, 0.75f);
    // No row for the Earth: Mercury's glyph on row 1.
    EXPECT_EQ(texts_at_y(texts(), 100.0).at(0).text, g(162));

    printer.paper.clear();
    draw_nodes_perihelia_table(t, 0.0f, 0.0f, 1000.0f, 0.75f);
    const auto earth = texts_at_y(texts(), 100.0);
    ASSERT_EQ(earth.size(), 2u);  // glyph and perihelion, no node
    EXPECT_EQ(earth[1].text, format_zodiac_position_dm(calculation.position_lists.helio_perihelia[1], true));
}

TEST_F(PageTables, HousesTableNumbersTheCuspsAndDrawsNothingWithoutCusps) {
    SideTableContext t = side();
    // Twelve cusps and the heading make 13 rows of 100, so cusp n stands at n * 100 and there are
    // 14 rules. Numbers below ten are padded to two characters.
    draw_single_houses_table(t, 0.0f, 0.0f, 1300.0f, 0.75f);
    EXPECT_EQ(texts_at_y(texts(), 100.0).at(0).text, " 1");
    EXPECT_EQ(texts_at_y(texts(), 1200.0).at(0).text, "12");
    EXPECT_EQ(house_number_text(9), " 9");
    EXPECT_EQ(rule_rows(lines()).size(), 14u);
    const float edge = tables.table_right_edge;
    for (const char* system : {"None", "Asc. MC only"}) {
        printer.paper.clear();
        calculation.houses.houses_in_use = system;
        // 77 is a marker: a table that draws nothing must leave the shared right edge alone, or
        // whatever is placed from it would move.
        tables.table_right_edge = 77.0f;
        draw_single_houses_table(t, 0.0f, 0.0f, 1300.0f, 0.75f);
        EXPECT_TRUE(printer.paper.drawings().empty()) << system;
        EXPECT_EQ(tables.table_right_edge, 77.0f);
    }
    EXPECT_GT(edge, 0.0f);
}

// The expected sign is the number of boundaries strictly below the degrees. At 30.0 just the
// boundary at 0 is below, giving 1; at 30.01 the one at 30 counts too, giving 2.
TEST_F(PageTables, SignsCountAtTheirBoundaries) {
    std::array<float, 13> equal{};
    for (int k = 1; k <= 12; ++k) equal[k] = 30.0f * static_cast<float>(k - 1);
    // The shifted boundaries run from 10 to 340. Values up to and including 10 have none below
    // them and give 0; they are not wrapped round to sign 12.
    std::array<float, 13> shifted = equal;
    for (int k = 1; k <= 12; ++k) shifted[k] += 10.0f;
    struct Case {
        float degrees;
        const std::array<float, 13>* boundaries;
        int sign;
    };
    const Case cases[] = {
        {30.0f, &equal, 1},    {30.01f, &equal, 2},  {0.0f, &equal, 0},  {0.01f, &equal, 1},
        {359.99f, &equal, 12}, {5.0f, &shifted, 0},  {10.0f, &shifted, 0}, {40.0f, &shifted, 1},
        {355.0f, &shifted, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sign_of_degrees(c.degrees, *c.boundaries), c.sign) << c.degrees;
    }
    // These values fit modes repeating every three signs and elements every four. Sign 10 is (10 -
    // 1) % 4 + 1 = 2 and sign 8 is (8 - 1) % 3 + 1 = 2.
    EXPECT_EQ(sign_mode_of(1), 1);
    EXPECT_EQ(sign_element_of(10), 2);  // Capricorn: cardinal earth
    EXPECT_EQ(sign_mode_of(8), 2);
    EXPECT_EQ(sign_element_of(8), 4);  // Scorpio: fixed water
}

TEST_F(PageTables, ElementsTableCountsTheDisplayListIncludingNegativeLongitudes) {
    PositionLists& p = calculation.position_lists;
    // The count is cut to the five entries set below, so that the fixture's other bodies do not
    // enter the totals.
    p.display_count = 5;
    p.display_longitudes[1] = rad(30.0);    // exactly on the boundary: Aries
    p.display_longitudes[2] = rad(0.0);     // not above the first boundary: not counted
    p.display_longitudes[3] = rad(-20.0);   // 340: Pisces
    p.display_longitudes[4] = rad(725.0);   // 5: Aries
    p.display_longitudes[5] = rad(215.0);   // Scorpio
    SideTableContext t = side();
    draw_elements_modes_table(t, 0.0f, 0.0f, 500.0f, 0.75f);
    // The first index is the mode and the second the element, both from 1. Scorpio at 215 has
    // eight boundaries below it, so it is sign 8 and lands in [2][4].
    const auto& counts = tables.element_mode_counts;
    EXPECT_EQ(counts[1][1], 2);  // cardinal fire
    EXPECT_EQ(counts[3][4], 1);  // mutable water
    EXPECT_EQ(counts[2][4], 1);  // fixed water
    int total = 0;
    // The sum takes in the unused zero slots as well, so a body counted there would show. Four of
    // the five bodies count, since the one at exactly 0 has no sign.
    for (const auto& row : counts) for (auto n : row) total += n;
    EXPECT_EQ(total, 4);
    // Fire row: Ca 2, Fi 0, Mu 0.
    const auto fire = texts_at_y(texts(), 100.0);
    // The row holds its name and three mode counts. Five rows in 500, heading included, put Fire
    // at y 100.
    ASSERT_EQ(fire.size(), 4u);
    EXPECT_EQ(fire[0].text, "Fire");
    EXPECT_EQ(fire[1].text, " 2");
    EXPECT_EQ(fire[2].text, " 0");
    EXPECT_EQ(rule_rows(lines()).size(), 6u);
}

// Checks the shape of the half grid first, then the heading at its right end, and last the texts
// of the two cells that hold an aspect.
TEST_F(PageTables, TriangularGridPairsEachBodyWithTheLaterOnesInAStaircase) {
    const int n = calculation.position_lists.helio_count;  // 9
    // The key is the grid kind, then the later body, then the earlier one. The second cell has a
    // blank glyph, so that its digraph has to be printed instead.
    aspects.cells[{static_cast<int>(AspectGridKind::Helio), 3, 1}] = {"Sq", g(195), 3.0f};
    aspects.cells[{static_cast<int>(AspectGridKind::Helio), 5, 2}] = {"Qx", " ", 10.1f};
    SideTableContext t = side();
    draw_helio_aspect_grid(t, aspects, 100.0f, 1000.0f, 1900.0f, 0.75f);
    ASSERT_EQ(aspects.built, std::vector<AspectGridKind>{AspectGridKind::Helio});
    // Each pair is read under a key of its own: nine bodies give 9 * 8 / 2 = 36. A cell asked for
    // in reverse order would fail the next check.
    EXPECT_EQ(aspects.reads.size(), static_cast<std::size_t>(n * (n - 1) / 2));
    for (const auto& [key, count] : aspects.reads) EXPECT_GT(key[1], key[2]);

    std::vector<RecordedCall> h, v;
    for (const auto& c : lines()) (horizontal(c) ? h : v).push_back(c);
    ASSERT_EQ(h.size(), static_cast<std::size_t>(n));
    ASSERT_EQ(v.size(), static_cast<std::size_t>(n));
    // The top rule spans a single cell, which gives the cell width for the checks below.
    const double cell = h[0].args[2] - h[0].args[0];
    // Rule i, counted from 0, reaches i + 1 cells, so the one before the last already has the full
    // eight.
    EXPECT_NEAR(h[n - 2].args[2] - h[n - 2].args[0], (n - 1) * cell, 0.01);
    EXPECT_NEAR(h[n - 1].args[2] - h[n - 1].args[0], (n - 1) * cell, 0.01);  // bottom spans n-1
    EXPECT_FLOAT_EQ(static_cast<float>(h[n - 1].args[1]), 1900.0f);
    // The last heading stands beside the last cell, and the grid ends with it.
    std::optional<RecordedCall> last_heading;
    // The last body's glyph is looked for right of the last vertical rule, which sets this heading
    // apart from any other text with the same glyph.
    for (const auto& c : texts()) {
        if (c.text == calculation.position_lists.helio_glyphs[n] && c.args[0] > v.back().args[0]) last_heading = c;
    }
    ASSERT_TRUE(last_heading.has_value());
    EXPECT_NEAR(tables.table_right_edge, PageFixture::text_right(*last_heading), 0.01);

    // The square's glyph and orb, and the digraph where the glyph is blank.
    std::vector<std::string> cells;
    for (const auto& c : texts()) {
        // Headings are printed larger than the cell texts. One and a half times chart_scale
        // separates them, leaving just the aspect and orb texts.
        if (c.font_size < display.chart_scale * 1.5f) cells.push_back(c.text);
    }
    const std::string degree = g(248), minute = g(249);
    // Orbs print as degrees and minutes, each padded to two characters: 10.1 is 10 degrees and 0.1
    // * 60 = 6 minutes. The order follows the drawing, with the pair (3, 1) before (5, 2).
    EXPECT_EQ(cells, (std::vector<std::string>{" " + g(195), " 3" + degree + " 0" + minute, " Qx",
                                               "10" + degree + " 6" + minute}));
}

// The two lists are different, so no pair is a repeat of another and the full rectangle is read,
// unlike the half grid above.
TEST_F(PageTables, GeoHelioGridIsARectangleOfDisplayColumnsAndHelioRows) {
    const PositionLists& p = calculation.position_lists;
    SideTableContext t = side();
    draw_geo_helio_aspect_grid(t, aspects, 100.0f, 1000.0f, 2000.0f, 0.75f);
    EXPECT_EQ(aspects.reads.size(), static_cast<std::size_t>(p.display_count * p.helio_count));
    std::size_t h = 0, v = 0;
    for (const auto& c : lines()) (horizontal(c) ? h : v) += 1;
    // One more rule than there are rows, and one more than there are columns, closes the frame on
    // both sides.
    EXPECT_EQ(h, static_cast<std::size_t>(p.helio_count + 1));
    EXPECT_EQ(v, static_cast<std::size_t>(p.display_count + 1));
    EXPECT_NEAR(max_line_y(), 2000.0, 0.01);
}

}  // namespace
}  // namespace velmorak::testing

#include "data/aspect_set.h"
#include "data/star_catalogue.h"
#include "display/calculation_aspect_grids.h"

namespace velmorak::testing {
namespace {

// Uses the real grid source instead of the recording one: positions and an aspect set go in, build
// computes the matrix for one grid kind, and cell then reads from it.
TEST(CalculationAspectGrids, GridCellsComeFromTheMatrixOfThePositionsInMemory) {
    CalculationState state;
    PositionLists& p = state.position_lists;
    p.display_count = 3;
    const std::string glyphs[] = {"", PageFixture::g(161), PageFixture::g(165), PageFixture::g(166)};
    // The lists count from 1, so entry 0 is a filler. Bodies 1 and 2 are 93 degrees apart, 3 off
    // the square; bodies 1 and 3 are 190 apart, or 170 the short way, far outside the orb.
    const double longitudes[] = {0, 10.0, 103.0, 200.0};
    for (int i = 1; i <= 3; ++i) {
        p.display_glyphs[i] = glyphs[i];
        p.display_longitudes[i] = PageFixture::rad(longitudes[i]);
    }
    AspectSet set;
    set.aspect_count = 1;
    set.aspect_angles = {0, 90};
    set.aspect_digraphs = {"", "Sq"};
    // A blank glyph makes the cell text fall back to the digraph, which the last check relies on.
    set.aspect_set_glyphs = {"", " "};
    set.aspect_aspectogram = {0, 1};
    // The same orb of 8 is given to each class of body, so the result does not depend on how a
    // glyph is classed.
    set.orbs_sun = set.orbs_moon = set.orbs_planets = set.orbs_elements = set.orbs_stars = {0, 8};
    StarCatalogue stars;
    CalculationAspectGrids grids(state, set, stars);
    // The matrix has to be built before its cells are read.
    grids.build(AspectGridKind::Geo);
    const AspectGridCell square = grids.cell(AspectGridKind::Geo, 2, 1);
    EXPECT_EQ(square.digraph, "Sq");
    EXPECT_NEAR(square.orb, 3.0f, 1e-3);
    // An empty digraph means no aspect between the two bodies.
    EXPECT_TRUE(grids.cell(AspectGridKind::Geo, 3, 1).digraph.empty());
    EXPECT_TRUE(grids.cell(AspectGridKind::Geo, 9, 1).digraph.empty());  // outside the matrix
    EXPECT_EQ(aspect_cell_texts(square).aspect, " Sq");
}

}  // namespace
}  // namespace velmorak::testing
