// The tables of the bi-wheels: both charts' positions side by side, both charts'
// house cusps, and the cross-aspect grids.

#include "page_fixture.h"

#include "core/angle_text.h"
#include "display/aspect_grids.h"
#include "display/houses_tables.h"
#include "display/position_tables.h"

#include <set>

namespace velmorak::testing {
namespace {

struct BiWheelTables : PageFixture {
    // Slot 3 the outer chart, slot 2 the inner one; their glyph lists are set per test.
    std::map<int, std::vector<int>> glyph_codes;
    std::map<int, std::string> house_systems;
    std::vector<std::string> calls;
    TwoCharts charts{slots, {}, {}, {true, true}};

    BiWheelTables() {
        slots.first_chart_slot = 2;
        slots.second_chart_slot = 3;
        slots.predictive_slot = 1;
        slots.at(1, 2) = "Birth";
        slots.at(1, 3) = "Transit";
        charts.calculate_chart = [this](std::int16_t slot) {
            calls.push_back("chart " + std::to_string(slot));
            load(slot);
        };
        charts.calculate_progressed_event = [this](std::int16_t radix, std::int16_t target) {
            calls.push_back("progressed " + std::to_string(radix) + " " + std::to_string(target));
            load(target);
        };
        glyph_codes[2] = {161, 162, 163, 164};
        glyph_codes[3] = {161, 162, 163, 164};
    }
    // The chart of a slot: its glyphs, longitudes slot*10 + entry degrees, every
    // entry retrograde.
    void load(int slot) {
        PositionLists& p = calculation.position_lists;
        const auto& codes = glyph_codes[slot];
        p.geo_count = p.helio_count = static_cast<std::int16_t>(codes.size());
        for (std::size_t k = 0; k < codes.size(); ++k) {
            p.geo_glyphs[k + 1] = p.helio_glyphs[k + 1] = g(codes[k]);
            p.geo_longitudes[k + 1] = p.helio_longitudes[k + 1] = rad(slot * 10.0 + static_cast<double>(k + 1));
            p.geo_retrograde[k + 1] = "R";
        }
        calculation.houses.houses_in_use = house_systems.count(slot) ? house_systems[slot] : "Placidus";
        for (int k = 1; k <= 12; ++k) calculation.houses.house_cusps[k] = rad(slot * 30.0 + k);
    }
    std::string position(int slot, int entry) const {
        return format_zodiac_position_dm(rad(slot * 10.0 + entry), true);
    }
    // Texts of one table row (y), left to right.
    std::vector<std::string> row(double y) const {
        std::vector<RecordedCall> in_row;
        for (const auto& t : texts()) {
            if (std::abs(t.args[1] - y) < 0.01) in_row.push_back(t);
        }
        std::sort(in_row.begin(), in_row.end(), [](const auto& a, const auto& b) { return a.args[0] < b.args[0]; });
        std::vector<std::string> out;
        for (const auto& t : in_row) out.push_back(t.text);
        return out;
    }
};

TEST_F(BiWheelTables, DoublePositionsFollowTheLongerListAndMergeEachChartDownIt) {
    glyph_codes[3] = {161, 162, 163, 165, 166};  // outer: no body 164, two more
    glyph_codes[2] = {161, 162, 163, 164, 166};  // inner: body 164, not 165
    SideTableContext t = side();
    const float top = 1000.0f, bottom = 1700.0f;
    draw_double_positions_table(t, charts, 100.0f, top, bottom, 0.75f);
    EXPECT_EQ(calls, (std::vector<std::string>{"chart 3", "chart 2"}));
    EXPECT_EQ(texts().at(0).text, "   OUTER   INNER");
    const float pitch = (bottom - top) / 7.0f;
    // The title takes one line of the table's font above the ruled rows.
    const float h = RecordingSurface::kSymbolHeight * 20.0f * display.chart_scale;
    const float y0 = top + h;
    // Equal counts: the outer chart's glyphs give the rows.
    EXPECT_EQ(row(y0 + 4 * pitch), (std::vector<std::string>{g(165), position(3, 4), "R"}));
    // Row 5 (glyph 166): the outer's fifth body; the inner's cursor waits at 164
    // (missing from the rows), so the inner column stays empty from row 4 on.
    EXPECT_EQ(row(y0 + 5 * pitch), (std::vector<std::string>{g(166), position(3, 5), "R"}));
    EXPECT_EQ(row(y0 + 3 * pitch), (std::vector<std::string>{g(163), position(3, 3), "R", position(2, 3), "R"}));
    // The Sun and the Moon carry no mark.
    EXPECT_EQ(row(y0 + 1 * pitch), (std::vector<std::string>{g(161), position(3, 1), position(2, 1)}));
    // The lists hold the inner chart afterwards; the ruling ends a row above bottom.
    EXPECT_EQ(calculation.position_lists.geo_glyphs[4], g(164));
    EXPECT_NEAR(max_line_y(), bottom - pitch + h, 0.05);
}

TEST_F(BiWheelTables, ProgressedChartsAreCalculatedFromTheRadixAndHelioTablesHaveNoMarks) {
    slots.at(1, 3) = "Progressed: Secondary";
    glyph_codes[2] = {161, 162, 163, 164, 165};  // the longer list gives the rows
    SideTableContext t = side();
    draw_helio_double_positions_table(t, charts, 100.0f, 1000.0f, 1700.0f, 0.75f);
    EXPECT_EQ(calls, (std::vector<std::string>{"progressed 1 3", "chart 2"}));
    EXPECT_EQ(texts().at(0).text, "   OUTER INNER");
    for (const auto& text : texts()) EXPECT_NE(text.text, "R");
    std::size_t verticals = 0;
    for (const auto& c : lines()) verticals += vertical(c) ? 1 : 0;
    EXPECT_EQ(verticals, 4u);
}

TEST_F(BiWheelTables, BiWheelHousesShowEachChartsOwnCusps) {
    house_systems[2] = "None";
    SideTableContext t = side();
    draw_houses_table(t, charts, 100.0f, 1000.0f, 2300.0f, 0.75f);
    const float p = 100.0f;  // measured pitch of 13 rows in 1300
    const auto first = row(1000.0f + p);
    ASSERT_EQ(first.size(), 2u);  // number and the outer cusp; the inner chart has none
    EXPECT_EQ(first[0], " 1");
    EXPECT_EQ(first[1], format_zodiac_position_dm(rad(91.0), true));
    int headings = 0;
    for (const auto& text : texts()) headings += text.text == "Houses" ? 1 : 0;
    EXPECT_EQ(headings, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"chart 3", "chart 2"}));
    for (const auto& text : texts()) EXPECT_LE(text_right(text), tables.table_right_edge + 0.01) << text.text;

    printer.paper.clear();
    calls.clear();
    charts.double_chart_flags = {true, false};  // only the inner chart
    house_systems.clear();
    draw_houses_table(t, charts, 100.0f, 1000.0f, 2300.0f, 0.75f);
    EXPECT_EQ(calls, (std::vector<std::string>{"chart 2"}));
    std::size_t verticals = 0;
    for (const auto& c : lines()) verticals += vertical(c) ? 1 : 0;
    EXPECT_EQ(verticals, 3u);
}

TEST_F(BiWheelTables, BiWheelHousesKeepLeftOfTheWheelInTheirRows) {
    SideTableContext t = side();
    t.right_limit = 0.0f;
    draw_houses_table(t, charts, 100.0f, 1000.0f, 2300.0f, 0.75f);
    const float natural = tables.table_right_edge;
    const auto rows_of = [&] {
        std::set<double> ys;
        for (const auto& text : texts()) ys.insert(text.args[1]);
        return ys;
    };
    const std::set<double> natural_rows = rows_of();

    // The ring begins two thirds of the way: the table is drawn smaller in the same rows.
    printer.paper.clear();
    SideTableContext narrow = side();
    narrow.right_limit = 100.0f + (natural - 100.0f) * 2.0f / 3.0f;
    draw_houses_table(narrow, charts, 100.0f, 1000.0f, 2300.0f, 0.75f);
    EXPECT_LE(tables.table_right_edge, narrow.right_limit);
    for (const auto& text : texts()) EXPECT_LE(text_right(text), narrow.right_limit) << text.text;
    for (const RecordedCall& line : lines())
        EXPECT_LE(std::max(line.args[0], line.args[2]), narrow.right_limit + 0.01);
    EXPECT_EQ(rows_of(), natural_rows);
}

struct CrossAspects : TableAspects {
    std::array<std::int16_t, 2> matrix_sizes() const override { return {3, 5}; }
    std::string first_chart_glyph(int i) const override { return PageFixture::g(200 + i); }
};

TEST_F(BiWheelTables, CrossGridsPairTheInnerColumnsWithTheOuterRowsUnderTheirTitle) {
    CrossAspects cross;
    cross.cells[{static_cast<int>(AspectGridKind::GeoCross), 5, 3}] = {"Tr", g(196), 1.5f};
    SideTableContext t = side();
    draw_geo_cross_aspect_grid(t, cross, 100.0f, 1000.0f, 1600.0f, 0.75f);
    EXPECT_EQ(cross.built, std::vector<AspectGridKind>{AspectGridKind::GeoCross});
    EXPECT_EQ(cross.reads.size(), 15u);
    ASSERT_FALSE(texts().empty());
    EXPECT_EQ(texts().front().text, "Cross Aspects             INNER PLANETS");
    EXPECT_LT(texts().front().args[1], 1000.0);
    EXPECT_EQ(texts().at(1).text, g(201));  // the first inner body heads column 1
    std::size_t h = 0, v = 0;
    for (const auto& c : lines()) (horizontal(c) ? h : v) += 1;
    EXPECT_EQ(h, 6u);
    EXPECT_EQ(v, 4u);
    EXPECT_NEAR(max_line_y(), 1600.0, 0.05);  // the second chart's count plus one rows

    printer.paper.clear();
    draw_helio_cross_aspect_grid(t, cross, 100.0f, 1000.0f, 1600.0f, 0.75f);
    EXPECT_EQ(texts().front().text, "Cross Aspects      INNER PLANETS");
}

}  // namespace
}  // namespace velmorak::testing
