// The chart point table: its bands, the angle letters, and the longitudes it stores.

#include "display/chart_fixture.h"

#include <set>

namespace velmorak::testing {
namespace {

using ChartPoints = ChartFixture;

std::string g(int code) { return std::string(1, static_cast<char>(code)); }

TEST_F(ChartPoints, FullListsKeepEveryPointInAnEntryOfItsOwn) {
    // 39 geocentric bodies with houses and angles; 35 heliocentric bodies with nodes
    // and apsides: no point overwrites another.
    std::vector<double> geo(kGeoSize);
    for (int k = 0; k < kGeoSize; ++k) geo[k] = k * 9.0;
    set_geo(geo);
    set_houses(100.0, "Equal");
    calculation.houses.midheaven = 13.0 * kDegToRad;  // not on cusp 10: M and I are added
    ChartPointTable table;
    table.clear();
    add_house_points(table, calculation.houses, 0.0);
    add_geocentric_points(table, calculation.position_lists, calculation.houses, 0.0, true);
    int labelled = 0;
    std::multiset<std::string> labels;
    for (int e = 1; e <= kChartPointCount; ++e) {
        if (table.chart_point_labels[e].empty()) continue;
        ++labelled;
        labels.insert(table.chart_point_labels[e]);
    }
    EXPECT_EQ(labelled, 12 + kGeoSize + 2);
    EXPECT_EQ(labels.count("M"), 1u);
    EXPECT_EQ(labels.count("I"), 1u);
    EXPECT_EQ(labels.count("A"), 0u);  // the Ascendant is cusp 1
    EXPECT_EQ(table.chart_point_labels[12 + kGeoSize], calculation.position_lists.geo_glyphs[kGeoSize]);

    std::vector<double> helio(kHelioSize);
    for (int k = 0; k < kHelioSize; ++k) helio[k] = k * 10.0;
    set_helio(helio);
    table.clear();
    add_heliocentric_points(table, calculation.position_lists, 0.0, 1, sources.star_glyphs);
    labelled = 0;
    for (int e = 1; e <= kChartPointCount; ++e) labelled += !table.chart_point_labels[e].empty();
    // Bodies, nodes of all but the Earth (two each), perihelia and aphelia of all.
    EXPECT_EQ(labelled, kHelioSize + 2 * (kHelioSize - 1) + 2 * kHelioSize);
    // Mercury (entry 2): its ascending node is its glyph followed by the node mark.
    EXPECT_EQ(table.chart_point_labels[chart_band::ascending_nodes + 2], g(163) + g(244));
    EXPECT_EQ(table.chart_point_labels[chart_band::aphelia + 1], g(171) + g(247));
    EXPECT_TRUE(table.chart_point_labels[chart_band::ascending_nodes + 1].empty());
    EXPECT_FLOAT_EQ(table.chart_point_longitudes[chart_band::descending_nodes + 2], 195.0f);
}

TEST_F(ChartPoints, HouseSystemsAndAngleLetters) {
    ChartPointTable table;
    struct Case {
        const char* system;
        double mc_offset;  // Midheaven moved off cusp 10 by this much (degrees)
        int markers;
        std::string letters;
    } cases[] = {
        {"None", 0.0, 0, ""},
        {"Asc. MC only", 0.0, 4, ""},
        {"Placidus", 0.0, 12, ""},
        {"Equal", 4.0, 12, "IM"},
        {"Equal", 0.04, 12, ""},  // 0.0007 radian from cusp 10: still the cusp
        {"Equal", 0.06, 12, "IM"},
    };
    for (const Case& c : cases) {
        set_houses(100.0, c.system);
        calculation.houses.midheaven += c.mc_offset * kDegToRad;
        table.clear();
        add_house_points(table, calculation.houses, 0.0);
        add_geocentric_points(table, calculation.position_lists, calculation.houses, 0.0, true);
        int markers = 0;
        std::string letters;
        for (int e = 1; e <= kChartPointCount; ++e) {
            if (table.chart_point_labels[e] == " ") ++markers;
            if (table.chart_point_labels[e] == "A" || table.chart_point_labels[e] == "D" ||
                table.chart_point_labels[e] == "M" || table.chart_point_labels[e] == "I") {
                letters += table.chart_point_labels[e];
            }
        }
        std::sort(letters.begin(), letters.end());
        EXPECT_EQ(markers, c.markers) << c.system;
        EXPECT_EQ(letters, c.letters) << c.system << " " << c.mc_offset;
        if (std::string(c.system) == "Asc. MC only") {
            for (int e : {2, 3, 5, 6, 8, 9, 11, 12}) EXPECT_TRUE(table.chart_point_labels[e].empty());
        }
    }
}

TEST_F(ChartPoints, LongitudesAreWheelDegreesInOneTurn) {
    EXPECT_FLOAT_EQ(wheel_degrees(kTwoPi, 0.0), 0.0f);
    EXPECT_FLOAT_EQ(wheel_degrees(kPi, kPi), 0.0f);
    EXPECT_NEAR(wheel_degrees(10.0 * kDegToRad, -20.0 * kDegToRad), 350.0f, 1e-4);
    EXPECT_NEAR(wheel_degrees(350.0 * kDegToRad, 20.0 * kDegToRad), 10.0f, 1e-4);
    const float just_below = wheel_degrees(kTwoPi - 1e-12, 0.0);
    EXPECT_GE(just_below, 0.0f);
    EXPECT_LT(just_below, 360.0f);

    // A chart star in the heliocentric list gets no node or apsis points.
    set_helio({0, 10, 20});
    sources.star_glyphs[3] = calculation.position_lists.helio_glyphs[3];
    ChartPointTable table;
    table.clear();
    add_heliocentric_points(table, calculation.position_lists, 0.0, 2, sources.star_glyphs);
    EXPECT_FALSE(table.chart_point_labels[3].empty());
    EXPECT_TRUE(table.chart_point_labels[chart_band::perihelia + 3].empty());
    EXPECT_FALSE(table.chart_point_labels[chart_band::perihelia + 2].empty());
    // Filling twice gives the same table as filling once.
    const ChartPointTable once = table;
    add_heliocentric_points(table, calculation.position_lists, 0.0, 2, sources.star_glyphs);
    EXPECT_EQ(once.chart_point_labels, table.chart_point_labels);
    EXPECT_EQ(once.chart_point_longitudes, table.chart_point_longitudes);
}

}  // namespace
}  // namespace velmorak::testing
