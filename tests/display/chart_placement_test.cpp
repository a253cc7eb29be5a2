// Glyph placement around a wheel: slotting, spreading, and drawing every point once.

#include "display/chart_fixture.h"

#include "core/angle_text.h"

#include <cmath>

namespace velmorak::testing {
namespace {

using Placement = ChartFixture;

struct Entry {
    std::string label;
    float longitude;
};

ChartPointTable table_of(const std::vector<Entry>& entries) {
    ChartPointTable table;
    table.clear();
    // Entries are filled from 1, as the loops over the table count from 1. Their order matters:
    // points of equal longitude are slotted in entry order.
    int e = 1;
    for (const Entry& entry : entries) {
        table.chart_point_labels[e] = entry.label;
        table.chart_point_longitudes[e] = entry.longitude;
        ++e;
    }
    return table;
}

// A point goes to its longitude rounded to a whole degree, with 0 standing as slot 360, and gives
// way when that slot is taken. In the insertion case d at 100.6 rounds to 101, where b has the
// greater longitude, so b and c move up to 102 and 103 and d takes 101. The two seam cases differ
// in their slots but keep the same order, because 0.3 counts as 360.3 next to 359.8.
TEST(PlacementSlots, SlottingByLongitude) {
    struct Expect {
        int slot;
        std::string label;
        float longitude;
    };
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::vector<Expect> slots;
    } cases[] = {
        {"alone", {{"a", 45.4f}}, {{45, "a", 45.4f}}},
        {"rounding up", {{"a", 45.5f}}, {{46, "a", 45.5f}}},
        {"seam: 0.3 sorts after 359.8",
         {{"a", 359.8f}, {"b", 0.3f}},
         {{360, "a", 359.8f}, {1, "b", 360.3f}}},
        {"seam, other entry order: still in longitude order",
         {{"b", 0.3f}, {"a", 359.8f}},
         {{359, "a", 359.8f}, {360, "b", 360.3f}}},
        {"equal longitudes: the later entry above",
         {{"a", 100.0f}, {"b", 100.0f}, {"c", 100.0f}},
         {{100, "a", 100.0f}, {101, "b", 100.0f}, {102, "c", 100.0f}}},
        {"insertion moves the run above",
         {{"a", 100.2f}, {"b", 101.0f}, {"c", 102.0f}, {"d", 100.6f}},
         {{100, "a", 100.2f}, {101, "d", 100.6f}, {102, "b", 101.0f}, {103, "c", 102.0f}}},
        {"a lower point below an occupied slot",
         {{"a", 100.6f}, {"b", 100.2f}},
         {{100, "b", 100.2f}, {101, "a", 100.6f}}},
        {"markers move with the run",
         {{" ", 100.0f}, {"a", 101.0f}, {"b", 100.4f}},
         {{100, " ", 100.0f}, {101, "b", 100.4f}, {102, "a", 101.0f}}},
    };
    for (const Case& c : cases) {
        // Each case gets its own table, because slotting may change the longitudes in it.
        ChartPointTable table = table_of(c.entries);
        PlotSlots slots;
        slots.clear();
        slot_chart_points(table, slots);
        // Counting the taken slots finds a point that was stored twice or left behind after a
        // move, which the slot-by-slot checks would miss.
        int occupied = 0;
        for (int s = 1; s <= 360; ++s) occupied += !slots.free(s);
        EXPECT_EQ(occupied, static_cast<int>(c.slots.size())) << c.name;
        for (const Expect& e : c.slots) {
            EXPECT_EQ(slots.plot_texts[e.slot], e.label) << c.name << " slot " << e.slot;
            EXPECT_FLOAT_EQ(slots.plot_longitudes[e.slot], e.longitude) << c.name;
        }
    }
    // The seam shift is written back into the table.
    ChartPointTable table = table_of({{"a", 359.8f}, {"b", 0.3f}});
    PlotSlots slots;
    slot_chart_points(table, slots);
    // Entry 2 is b: 0.3 + 360 = 360.3.
    EXPECT_FLOAT_EQ(table.chart_point_longitudes[2], 360.3f);
}

TEST(PlacementSlots, SeparationsInSlots) {
    EXPECT_EQ(glyph_separation(8.0f, 100.0f), 3);  // G / radius = 0.08
    // With a glyph separation of 3, a second argument of 0 takes one slot off; 1 and 2 leave it
    // whole.
    EXPECT_EQ(marker_separation(3, 0), 2);
    EXPECT_EQ(marker_separation(3, 1), 3);
    EXPECT_EQ(marker_separation(3, 2), 3);
}

TEST(PlacementSlots, SpreadingKeepsGlyphsApartAndMarkersFixed) {
    // Six glyphs on one degree between markers 60 degrees apart: room enough.
    std::vector<Entry> entries = {{" ", 90.0f}, {" ", 150.0f}};
    // All six share one longitude, so they are first slotted in a run from 120 upwards in the
    // order a to f. That order is what the last loop expects after the spreading.
    for (int i = 0; i < 6; ++i) entries.push_back({std::string(1, static_cast<char>('a' + i)), 120.0f});
    ChartPointTable table = table_of(entries);
    PlotSlots slots;
    slots.clear();
    slot_chart_points(table, slots);
    // A separation of 3 means that neighbours end up more than 3 slots apart, so at least 4. Six
    // glyphs between two markers need 7 gaps of 4, or 28 slots, and 60 are there.
    spread_plot_slots(slots, 3, 3);
    EXPECT_TRUE(slots.marker(90));
    EXPECT_TRUE(slots.marker(150));
    std::vector<int> glyphs;
    for (int s = 1; s <= 360; ++s) {
        if (!slots.free(s) && !slots.marker(s)) glyphs.push_back(s);
    }
    // This must stop the test on a wrong count, since front() and back() below may not be called
    // on an empty vector.
    ASSERT_EQ(glyphs.size(), 6u);
    for (std::size_t i = 1; i < glyphs.size(); ++i) EXPECT_GT(glyphs[i] - glyphs[i - 1], 3);
    EXPECT_GT(glyphs.front() - 90, 3);
    EXPECT_GT(150 - glyphs.back(), 3);
    // Their order by longitude is kept.
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        EXPECT_EQ(slots.plot_texts[glyphs[i]], std::string(1, static_cast<char>('a' + i)));
    }
}

TEST_F(Placement, EveryLabelledPointIsDrawnExactlyOnce) {
    // Crowded rings: a full geocentric list in 20 degrees between two close cusps,
    // and a spread one across the seam, on the screen and on paper, at each detail.
    struct Case {
        std::vector<double> longitudes;
        double ascendant;
    } rings[] = {
        {[] {
             std::vector<double> v;
             for (int k = 0; k < kGeoSize; ++k) v.push_back(100.0 + k * 0.5);
             return v;
         }(),
         95.0},
        {{359.9, 0.1, 0.4, 359.5, 180.0, 180.0, 180.0, 1.0, 358.0, 90.0}, 0.2},
    };
    for (const Case& ring : rings) {
        for (bool paper : {false, true}) {
            for (int detail : {0, 1, 2}) {
                // The body longitudes and the houses are renewed in every round, so no round
                // depends on what the one before left in the calculation.
                set_geo(ring.longitudes);
                set_houses(ring.ascendant);
                display.print_to_printer = paper;
                load_colour_sets(canvas);
                chart.clear();
                printer.paper.clear();
                // The detail level is set in the sources before set_effective_display_options is
                // called, as in the other placement tests; keep that order when adding cases.
                sources.plan_degs = detail;
                set_effective_display_options(canvas, 2, -1);
                ChartPointTable& table = drawing.chart_points;
                // The table belongs to the drawing and lives on between rounds, so labels of the
                // previous round have to be removed before the points are added again.
                table.clear();
                // The same rotation of 0.3 radian goes into both groups of points and, turned into
                // degrees (about 17.2), into plot_planets. If they differed, the degree texts
                // would no longer fit the places.
                add_house_points(table, calculation.houses, 0.3);
                add_geocentric_points(table, calculation.position_lists, calculation.houses, 0.3, true);
                int labelled = 0;
                for (int e = 1; e <= kChartPointCount; ++e) {
                    const std::string& l = table.chart_point_labels[e];
                    // A single blank is the label of a cusp marker. It holds a slot but is neither
                    // drawn as a glyph nor given a tick, so it is left out of the count.
                    labelled += !l.empty() && l != " ";
                }
                plot_planets(canvas, table, drawing.plot, context.plot_settings(), 500, 400, 300,
                             1.2f, 0.3 * kRadToDeg, 1);
                const RecordingSurface& surface = paper ? printer.paper : chart;
                const auto texts = drawn_texts(surface);
                const PositionLists& lists = calculation.position_lists;
                for (int k = 1; k <= lists.geo_count; ++k) {
                    auto found = texts.find(lists.geo_glyphs[k]);
                    // An assertion and not an expectation, because the iterator is read on the
                    // next line.
                    ASSERT_NE(found, texts.end()) << "body " << k << " detail " << detail;
                    EXPECT_EQ(found->second, 1) << "body " << k;
                }
                int glyph_draws = 0;
                // Only strings of one character are summed, which keeps the longer degree texts of
                // the higher details out of the glyph count.
                for (const auto& [text, count] : texts) {
                    if (text.size() == 1) glyph_draws += count;
                }
                EXPECT_EQ(glyph_draws, labelled);
                // One tick per point.
                EXPECT_EQ(static_cast<int>(surface.of("line").size()), labelled);
                // Plotting has to leave the glyph position mode at 0, whatever the surface and
                // detail.
                EXPECT_EQ(display.glyph_position.mode, 0);
            }
        }
    }
}

TEST_F(Placement, TickRunsFromTheExactPlaceToTheGlyph) {
    // A lone point is drawn at its own longitude; of two equal points one is moved
    // and its tick leans from the exact place to its slot.
    sources.plan_degs = 0;
    set_effective_display_options(canvas, 2, -1);
    use_colours();
    // The byte A1 is code 161, the Sun's glyph, which is why the tick is expected in the Sun's
    // colour.
    ChartPointTable table = table_of({{"\xA1", 0.0f}});
    plot_planets(canvas, table, drawing.plot, context.plot_settings(), 500, 400, 300, 1.0f, 0.0, 1);
    auto lines = chart.of("line");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].args[0], 800.0, 1e-3);  // exact place at 0 degrees, radius 300
    EXPECT_NEAR(lines[0].args[1], 400.0, 1e-3);
    // At scale 1 the glyph size G is 20, so the tick ends at 500 + 300 - 10.
    EXPECT_NEAR(lines[0].args[2], 790.0, 1e-3);  // tick end at radius - G / 2
    EXPECT_NEAR(lines[0].args[3], 400.0, 1e-3);
    EXPECT_EQ(lines[0].colour, field("sun"));

    chart.clear();
    table = table_of({{"\xA1", 90.0f}, {"\xA2", 90.0f}});
    plot_planets(canvas, table, drawing.plot, context.plot_settings(), 500, 400, 300, 1.0f, 0.0, 1);
    lines = chart.of("line");
    ASSERT_EQ(lines.size(), 2u);
    for (const RecordedCall& line : lines) {
        // The place at 90 degrees is straight above the centre: y = 400 - 300 = 100, since y grows
        // downwards.
        EXPECT_NEAR(line.args[0], 500.0, 1e-3);  // both start at their exact place
        EXPECT_NEAR(line.args[1], 100.0, 1e-3);
    }
    // A lone point off its slot's whole degree still stands at its own longitude: the
    // tick runs along the radius through 45.4 degrees, not 45.
    chart.clear();
    table = table_of({{"\xA1", 45.4f}});
    plot_planets(canvas, table, drawing.plot, context.plot_settings(), 500, 400, 300, 1.0f, 0.0, 1);
    lines = chart.of("line");
    ASSERT_EQ(lines.size(), 1u);
    // The vertical difference is taken as centre minus point, because y grows downwards while
    // angles grow upwards. Had the slot's degree been used, the result would be 45.
    const double tick_angle = std::atan2(400 - lines[0].args[3], lines[0].args[2] - 500) * 180.0 / M_PI;
    EXPECT_NEAR(tick_angle, 45.4, 1e-3);
    // Clockwise zodiac: mirrored about the vertical.
    chart.clear();
    option_set.zodiac_direction = -1;
    table = table_of({{"\xA1", 0.0f}});
    plot_planets(canvas, table, drawing.plot, context.plot_settings(), 500, 400, 300, 1.0f, 0.0, 1);
    // Longitude 0 now lies to the left of the centre: 500 - 300 = 200.
    EXPECT_NEAR(chart.of("line")[0].args[0], 200.0, 1e-3);
}

TEST(PlacementSlots, MarkersStandFastAndGlyphsKeepTheirDistanceFromThem) {
    // Six glyphs on one degree right beside a marker, another marker further on: the
    // markers stay where they are, the glyphs spread away from them.
    std::vector<Entry> entries = {{" ", 100.0f}, {" ", 140.0f}};
    // The six glyphs are slotted from 101 up, directly against the marker at 100. To stay more
    // than 3 slots from it, the lowest must reach at least 104, and with steps of 4 the highest
    // then stands at 124 or above, still short of the limit of 136.
    for (int i = 0; i < 6; ++i) entries.push_back({std::string(1, static_cast<char>('a' + i)), 101.0f});
    ChartPointTable table = table_of(entries);
    PlotSlots slots;
    slots.clear();
    slot_chart_points(table, slots);
    spread_plot_slots(slots, 3, 3);
    EXPECT_TRUE(slots.marker(100));
    EXPECT_TRUE(slots.marker(140));
    int glyphs = 0;
    for (int s = 1; s <= 360; ++s) {
        if (slots.free(s) || slots.marker(s)) continue;
        ++glyphs;
        EXPECT_GT(s - 100, 3) << "slot " << s;
        EXPECT_GT(140 - s, 3) << "slot " << s;
    }
    // Without this count, the distance checks in the loop would also pass if glyphs had been lost.
    EXPECT_EQ(glyphs, 6);
}

TEST_F(Placement, DegreeTextsGiveTheZodiacPositionWithoutTheWheelsRotation) {
    // A wheel turned by 30 degrees: the point at wheel angle 40.5 is at 10.5 Aries.
    sources.plan_degs = 1;
    set_effective_display_options(canvas, 2, -1);
    ChartPointTable table = table_of({{"\xA1", 40.5f}});
    plot_planets(canvas, table, drawing.plot, context.plot_settings(), 500, 400, 300, 1.0f, 30.0, 1);
    const auto texts = drawn_texts(chart);
    // The wheel angle less the rotation is 40.5 - 30 = 10.5. Both texts come from the real
    // formatter, so the test depends on the angle alone and not on how it is written.
    EXPECT_EQ(texts.count(format_zodiac_position_deg(static_cast<float>(10.5 * kDegToRad), true)), 1u);
    EXPECT_EQ(texts.count(format_zodiac_position_deg(static_cast<float>(40.5 * kDegToRad), true)), 0u);
}

TEST_F(Placement, NodeAndApsisLabelsTakeTheBodysColour) {
    use_colours();
    sources.plan_degs = 0;
    set_effective_display_options(canvas, 2, -1);
    // The label is Mercury's glyph followed by the node mark. Looked up as a whole, such a label
    // has class 0 and the plain text colour, as GlyphClassAndColour shows, so the colour has to be
    // found from the body's glyph alone.
    ChartPointTable table = table_of({{glyph(163) + glyph(244), 10.0f}});
    plot_planets(canvas, table, drawing.plot, context.plot_settings(), 500, 400, 300, 1.0f, 0.0, 1);
    const auto texts = chart.of("turned_text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, glyph(163) + glyph(244));
    EXPECT_EQ(texts[0].fore, field("mercury"));
    EXPECT_EQ(chart.of("line")[0].colour, field("mercury"));
}

// Only a single known glyph has a class: 1 for the bodies listed, 2 for perigee and node, 3 for
// the angles, 4 for aspects and 5 for signs. Everything else, including the empty string and a
// two-character label, gets class 0 and the inside text colour.
TEST_F(Placement, GlyphClassAndColour) {
    use_colours();
    struct Case {
        std::string glyph;
        std::int16_t glyph_class;
        const char* field;
    } cases[] = {
        {glyph(161), 1, "sun"},       {glyph(225), 1, "moon"},     {glyph(173), 1, "chiron"},
        {glyph(171), 1, "earth"},     {glyph(180), 2, "Perigee"},  {glyph(245), 2, "node"},
        {glyph(241), 3, "mc"},        {glyph(238), 3, "ascendant"}, {glyph(192), 4, "conjunction"},
        {glyph(233), 4, "Square"},    {glyph(209), 5, "aries_i"},  {glyph(220), 5, "pisces_i"},
        {"", 0, "text_inside"},       {glyph(163) + glyph(244), 0, "text_inside"},
        {"x", 0, "text_inside"},
    };
    for (const Case& c : cases) {
        // The starting values of -1 match no expected result, so an output that is never written
        // makes the case fail.
        Colour colour = -1;
        std::int16_t glyph_class = -1;
        get_glyph_class_colour(canvas, c.glyph, colour, glyph_class);
        EXPECT_EQ(glyph_class, c.glyph_class) << c.field;
        EXPECT_EQ(colour, field(c.field)) << c.field;
    }
    // On paper without colour printing every glyph is black; with it, the paper set.
    on_paper();
    Colour colour = -1;
    std::int16_t glyph_class = 0;
    get_glyph_class_colour(canvas, glyph(161), colour, glyph_class);
    EXPECT_EQ(colour, 5);
    sources.print_colour = false;
    // One glyph each from the bodies, the aspects and the signs; 0 is black.
    for (int code : {161, 192, 209}) {
        get_glyph_class_colour(canvas, glyph(code), colour, glyph_class);
        EXPECT_EQ(colour, 0);
    }
}

}  // namespace
}  // namespace velmorak::testing
