// The five comparisons on charts whose longitudes the tests choose: the orb classes
// of planets in similar positions, the rotations and thresholds of similar charts, the
// interval numbers of constellations, decans and houses, the two separations of the
// heliocentric elements, and the direct and supplementary angles.

#include "similars_fixture.h"

#include "core/angle_text.h"
#include "core/constant_tables.h"

#include <cmath>
#include <numbers>

namespace velmorak::testing {
namespace {

// Drives each comparison through the same path: boxes and texts are set in the choices, a
// comparison is made from them and checked, it takes the event chart, and then it writes its lines
// for a compared chart into a recording sink. The tests read those lines by column, so the column
// order is part of what they fix. Charts are built with round longitudes, which lets the expected
// separations be worked out by hand. Choices, settings, aspects and sink are shared within one
// test, so a test that compares more than once empties the sink and, where needed, the panels in
// between.
constexpr GlyphCode kSun = 161, kMoon = 162, kMercury = 163, kVenus = 164, kMars = 165, kJupiter = 166,
                    kNode = 176, kStar = 97;

// State shared by the helpers and the test body. GoogleTest builds a new fixture for each test, so
// ticks and lines do not carry over from one test to the next.
struct Comparing : ::testing::Test {
    SimilarsChoices choices;
    ComparisonSettings settings;
    AspectSet aspects;
    RecordingSink sink;

    Comparing() {
        // The settings keep a pointer to the fixture's own aspect set. Tests therefore assign to
        // aspects in place, and the pointer sees the new contents without being set again.
        settings.aspect_set = &aspects;
        settings.sign_mode = false;
        // Boundaries are stored from index 1: 0 degrees at 1, 30 at 2, up to 330 at 12.
        for (int k = 1; k <= 12; ++k) settings.sign_boundaries[static_cast<std::size_t>(k)] = (k - 1) * 30.0f;
    }
    // Houses are given by their usual numbers 1 to 12 and stored from 0. Boxes are only switched
    // on here, so a test that needs fewer boxes must clear the panels first.
    void tick(Panel panel, std::initializer_list<int> bodies, std::initializer_list<int> houses = {}) {
        for (int b : bodies) choices.panel(panel).bodies[static_cast<std::size_t>(b)] = true;
        for (int h : houses) choices.panel(panel).houses[static_cast<std::size_t>(h - 1)] = true;
    }
    // The event's birth chart, then one compared chart against it.
    void compare(const CalculationState& event, const CalculationState& table, const std::string& version = " ",
                 int event_row = 1, std::string_view view = "Geocentric") {
        // A new comparison is made on each call, so changes a test makes to choices or settings
        // between two calls take effect.
        auto comparison = make_comparison(choices, settings);
        // A failed ASSERT leaves this helper but not the test that called it, so the expectations
        // after the call still run, on a sink without new lines.
        ASSERT_TRUE(comparison);
        ASSERT_FALSE(comparison->check());
        // The event chart has to be taken first, since compare receives only the other chart. The
        // same row number goes to both calls.
        comparison->take_event_chart(event, view, event_row);
        comparison->compare(table, view, event_row, version, sink);
    }
};

// ---- Planets in similar positions

TEST_F(Comparing, EachPairOfClassesUsesItsOwnOrbColumnAndTwoStarsNeverMatch) {
    // One conjunction whose orbs are 1 (Sun), 2 (Moon), 3 (planets), 4 (elements), 5 (stars).
    aspects = aspect_set_of({{0.0f, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}}});
    settings.chart_star_glyphs = {g(kStar)};
    choices.comparison = similars_code::similar_planets;
    choices.planets = 2;
    struct Case {
        int event_box;
        GlyphCode event_glyph;
        int table_box;
        GlyphCode table_glyph;
        double orb;  // the widest separation that still matches; -1: never
    };
    // The cases show which class decides. Among classes 1 to 3 the smaller wins: Sun with Moon
    // uses 1, Moon with Mars 2. An element or a star overrides that: node with Sun uses 4, and a
    // star with the node or with Mars uses 5.
    const Case cases[] = {
        {box::sun, kSun, box::moon, kMoon, 1.0},      {box::moon, kMoon, box::mars, kMars, 2.0},
        {box::mars, kMars, box::venus, kVenus, 3.0},  {box::node, kNode, box::sun, kSun, 4.0},
        {box::stars, kStar, box::node, kNode, 5.0},   {box::mars, kMars, box::stars, kStar, 5.0},
        {box::stars, kStar, box::stars, kStar, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "event " << c.event_box << " table " << c.table_box);
        // The values lie 0.01 degrees on either side of each whole orb, so a pair that used a
        // neighbouring column would give a wrong line count.
        for (double separation : {0.0, 0.99, 1.01, 1.99, 2.01, 2.99, 3.01, 3.99, 4.01, 4.99, 5.01}) {
            choices.panels = {};
            tick(Panel::event, {c.event_box});
            tick(Panel::tables, {c.table_box});
            sink = {};
            compare(geo_chart({{c.event_glyph, 100.0}}), geo_chart({{c.table_glyph, 100.0 + separation}}));
            // For two stars the orb is -1, which even a separation of 0 exceeds, so no line is
            // expected at any distance.
            EXPECT_EQ(sink.lines.size(), separation <= c.orb ? 1u : 0u) << "separation " << separation;
        }
    }
}

TEST_F(Comparing, SameBodiesPairEachBodyWithItselfAndDifferentBodiesPairEveryTwo) {
    // An orb of 180 degrees around aspect 0 accepts any separation, so the number of lines equals
    // the number of pairs formed.
    aspects = aspect_set_of({{0.0f, {180.0f, 180.0f, 180.0f, 180.0f, 180.0f}}});
    choices.comparison = similars_code::similar_planets;
    tick(Panel::event, {box::sun, box::moon});
    tick(Panel::tables, {box::mars});  // not read with the same bodies
    const CalculationState chart = geo_chart({{kSun, 10.0}, {kMoon, 50.0}, {kMars, 90.0}});
    choices.planets = 1;
    compare(chart, chart);
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0][0], g(kSun));
    EXPECT_EQ(sink.lines[1][0], g(kMoon));

    choices.planets = 2;
    choices.panels = {};
    tick(Panel::event, {box::sun, box::moon});
    tick(Panel::tables, {box::sun, box::moon});
    sink = {};
    compare(chart, chart);
    // Event body by event body, compared body by compared body: table, aspect, event columns.
    ASSERT_EQ(sink.lines.size(), 4u);
    // Each row holds the compared body and then the event body. The event body changes slowest:
    // both compared bodies meet the event's Sun before its Moon has a turn.
    const std::string order[4][2] = {{g(kSun), g(kSun)}, {g(kMoon), g(kSun)}, {g(kSun), g(kMoon)}, {g(kMoon), g(kMoon)}};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(sink.lines[static_cast<std::size_t>(n)][0], order[n][0]);
        EXPECT_EQ(sink.lines[static_cast<std::size_t>(n)][2], order[n][1]);
    }
}

TEST_F(Comparing, ASeparationInTheOrbsOfTwoAspectsGivesTwoLinesInTheSetsOrder) {
    aspects = aspect_set_of({{60.0f, {3.0f, 3.0f, 3.0f, 3.0f, 3.0f}}, {0.0f, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
                             {58.0f, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}}});
    choices.comparison = similars_code::similar_planets;
    tick(Panel::event, {box::mars});
    // 57.5 lies 2.5 from 60, inside the orb of 3, and 0.5 from 58, inside the orb of 1; the aspect
    // 0 is far off. Column 1 is the aspect's place in the set counted from 1, hence "1" and "3",
    // and column 5 is the distance from the exact aspect.
    compare(geo_chart({{kMars, 200.0}}), geo_chart({{kMars, 142.5}}));  // 57.5 degrees apart, either side
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0][1], "1");
    EXPECT_EQ(sink.lines[0][5], format_longitude_deg_min(2.5f));
    EXPECT_EQ(sink.lines[1][1], "3");
}

TEST_F(Comparing, AnUncertainTimeLeavesOutTheComparedHousePointsAgainstPlanetsAndHousesOnly) {
    aspects = aspect_set_of({{0.0f, {180.0f, 180.0f, 180.0f, 180.0f, 180.0f}}});
    choices.comparison = similars_code::similar_planets;
    choices.planets = 2;
    tick(Panel::event, {box::sun, box::mars}, {10});
    tick(Panel::tables, {}, {1});
    const CalculationState chart = geo_chart({{kSun, 10.0}, {kMars, 50.0}});
    for (const auto& [version, lines] : std::vector<std::pair<std::string, std::size_t>>{
             {"?", 1u}, {"*", 1u}, {"? ", 3u}, {"??", 3u}, {" ", 3u}}) {
        sink = {};
        compare(chart, chart, version);
        // Only the Sun (orb class 1) still meets the compared Ascendant.
        EXPECT_EQ(sink.lines.size(), lines) << "version '" << version << "'";
        EXPECT_EQ(sink.lines[0][2], g(kSun));
    }
}

TEST_F(Comparing, HousePointsShowAnHBeforeTheirNumberAndTheEpochRowIsMarked) {
    aspects = aspect_set_of({{0.0f, {180.0f, 180.0f, 180.0f, 180.0f, 180.0f}}});
    choices.comparison = similars_code::similar_planets;
    tick(Panel::event, {}, {2, 10});
    const CalculationState chart = geo_chart({{kSun, 10.0}});
    // Row 2 stands for the epoch, which adds (E) to the event's position. The tenth cusp of the
    // fixture chart is at 270 degrees, and MC keeps its name where house 2 becomes H2.
    compare(chart, chart, " ", 2);
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0][0], "H2");
    EXPECT_EQ(sink.lines[0][2], "H2");
    EXPECT_EQ(sink.lines[1][0], "MC");
    EXPECT_EQ(sink.lines[1][4], format_zodiac_position_dm(270.0 * kRadians, false) + "(E)");
}

// Two bodies on each side could form four pairs. When one chart lacks Chiron, two remain: column 0
// then shows only the Sun if the compared chart lacks it, column 2 if the event chart does.
TEST_F(Comparing, ABodyEitherChartDoesNotHoldTakesPartInNoPair) {
    aspects = aspect_set_of({{0.0f, {180.0f, 180.0f, 180.0f, 180.0f, 180.0f}}});
    choices.comparison = similars_code::similar_planets;
    choices.planets = 2;
    tick(Panel::event, {box::sun, box::chiron});
    tick(Panel::tables, {box::sun, box::chiron});
    CalculationState event = geo_chart({{kSun, 10.0}, {glyph_chiron, 20.0}});
    CalculationState table = event;
    table.chiron_table_ok = 0;  // the compared chart's Chiron table served no position
    compare(event, table);
    EXPECT_EQ(sink.lines.size(), 2u);  // Sun and Chiron against the Sun only
    for (const auto& line : sink.lines) EXPECT_EQ(line[0], g(kSun));
    sink = {};
    compare(table, event);  // now the event's Chiron is the one without a position
    EXPECT_EQ(sink.lines.size(), 2u);
    for (const auto& line : sink.lines) EXPECT_EQ(line[2], g(kSun));
    // A house point of a heliocentric chart, and the Sun there, are not held.
    sink = {};
    choices.panels = {};
    tick(Panel::event, {box::sun}, {1});
    tick(Panel::tables, {box::sun}, {1});
    compare(event, event, " ", 1, "Heliocentric");
    EXPECT_TRUE(sink.lines.empty());
}

// ---- Similar charts

TEST_F(Comparing, AChartTurnedByACommonRotationMatchesAndItsRotationIsShownWithinOneTurn) {
    choices.comparison = similars_code::similar_charts;
    choices.similar = similars_code::same_orientation;
    // The orb is one degree, and three hits are required from three bodies, so a group counts only
    // when every body agrees with its reference.
    choices.similar_orb_degs = "1";
    choices.similar_orb_mins = "0";
    choices.similar_hits = "3";
    tick(Panel::event, {box::sun, box::moon, box::mars});
    // The compared chart is the event's turned by 20 degrees the other way round.
    const CalculationState event = geo_chart({{kSun, 10.0}, {kMoon, 100.0}, {kMars, 200.5}});
    const CalculationState table = geo_chart({{kSun, 30.0}, {kMoon, 120.0}, {kMars, 220.0}});
    compare(event, table);
    // One group of three rows for each of the three references.
    ASSERT_EQ(sink.lines.size(), 9u);
    EXPECT_EQ(sink.found_count, 1);
    EXPECT_EQ(sink.named, std::vector<bool>({true, false, false, false, false, false, false, false, false}));
    EXPECT_EQ(sink.lines[0][5], format_longitude_deg_min(340.0f));  // -20 degrees
    // Subtracting floating-point longitudes can leave a tiny remainder of either sign, so the text
    // for zero is accepted with both signs.
    EXPECT_TRUE(sink.lines[0][4] == format_signed_deg_min(0.0f) || sink.lines[0][4] == format_signed_deg_min(-1e-6f));
    // Rotation is event minus compared. The Sun gives 10 - 30 = -20 and Mars 200.5 - 220 = -19.5,
    // so with the Sun as reference Mars is off by +0.5. With Mars as reference the rotation itself
    // is -19.5, shown as 340.5.
    EXPECT_EQ(sink.lines[2][4], format_signed_deg_min(0.5f));
    EXPECT_EQ(sink.lines[6][5], format_longitude_deg_min(340.5f));  // Mars as the reference

    // Without rotation no pair is within the orb; a threshold above the bodies is never reached.
    for (const auto& [variant, hits, lines] : std::vector<std::tuple<std::int16_t, std::string, std::size_t>>{
             {similars_code::same_same, "1", 0u}, {similars_code::same_orientation, "4", 0u},
             {similars_code::same_orientation, "0", 9u}}) {
        // Unrotated, the bodies are 20, 20 and 19.5 degrees apart, so not even one hit is reached.
        // Four hits cannot come from three bodies, while a threshold of 0 still lists the groups
        // that match.
        choices.similar = variant;
        choices.similar_hits = hits;
        sink = {};
        compare(event, table);
        EXPECT_EQ(sink.lines.size(), lines) << variant << " hits " << hits;
    }
}

TEST_F(Comparing, ADifferenceEqualToTheOrbIsAHitAndTheFirstRowCarriesTheName) {
    choices.comparison = similars_code::similar_charts;
    choices.similar = similars_code::all_same;
    choices.similar_orb_degs = "2";
    choices.similar_orb_mins = "30";
    choices.similar_hits = "2";
    tick(Panel::event, {box::sun, box::moon});
    tick(Panel::tables, {box::mars, box::jupiter});
    const CalculationState event = geo_chart({{kSun, 10.0}, {kMoon, 100.0}});
    // Sun to Mars and Moon to Jupiter are both exactly 2.5 degrees, which equals the orb of 2
    // degrees 30 minutes, so both count and the threshold of 2 is met. Moving Jupiter to 97.4
    // makes its distance 2.6 and leaves one hit.
    compare(event, geo_chart({{kMars, 12.5}, {kJupiter, 97.5}}));
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.named, std::vector<bool>({true, false}));
    EXPECT_EQ(sink.lines[0][5], format_longitude_deg_min(0.0f));
    sink = {};
    compare(event, geo_chart({{kMars, 12.5}, {kJupiter, 97.4}}));  // one hit short of the threshold
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_EQ(sink.found_count, 0);
}

// The refusal comes from check, before any chart is taken. A leading space is allowed, but an
// empty text, a fraction or trailing letters are not.
TEST_F(Comparing, AHitsTextThatIsNoWholeNumberIsRefused) {
    choices.comparison = similars_code::similar_charts;
    tick(Panel::event, {box::sun});
    for (const std::string text : {"x", "1.5", "", "2a"}) {
        choices.similar_hits = text;
        const auto refused = make_comparison(choices, settings)->check();
        ASSERT_TRUE(refused) << "'" << text << "'";
        EXPECT_EQ(refused->title, "HITS ERROR");
    }
    choices.similar_hits = " 7";
    EXPECT_FALSE(make_comparison(choices, settings)->check());
}

// ---- Constellation, decan and house numbers

TEST(IntervalNumber, AStartBelongsToTheIntervalItBeginsAndBoundariesMayRunEitherWay) {
    // Four boundary lists in radians: 36 equal decans, 12 equal signs, cusps that run backwards,
    // and houses of unequal width. Numbers count from 1 in the order of the list, not by
    // longitude.
    std::vector<double> decans, signs, reversed, wide;
    for (int k = 0; k < 36; ++k) decans.push_back(k * 10.0 * kRadians);
    for (int k = 0; k < 12; ++k) signs.push_back(k * 30.0 * kRadians);
    // Cusps stored backwards: 0, 330, 300, .., 30.
    for (int k = 0; k < 12; ++k) reversed.push_back(std::fmod(360.0 - k * 30.0, 360.0) * kRadians);
    // A first house 120 degrees wide, the others sharing the rest.
    wide.push_back(0.0);
    // The eleven remaining houses share 240 degrees, about 21.8 each, so the second starts at 120
    // and the third near 141.8.
    for (int k = 1; k < 12; ++k) wide.push_back((120.0 + (k - 1) * 240.0 / 11.0) * kRadians);
    struct Case {
        const std::vector<double>* boundaries;
        double degrees;
        int number;
    };
    // With reversed cusps an interval runs downwards from its start: 345 lies between 0 and 330
    // and belongs to 1, while 15 lies between 30, the twelfth start, and 0. In the wide list 100
    // and 119 are nearer to the start at 120 than to the one at 0, yet still belong to 1, so
    // picking the nearest boundary would be wrong.
    const Case cases[] = {{&decans, 0.0, 1},     {&decans, 10.0, 2},    {&decans, 355.0, 36}, {&decans, 45.0, 5},
                          {&signs, 45.0, 2},     {&signs, 359.9, 12},   {&signs, 30.0, 2},    {&reversed, 15.0, 12},
                          {&reversed, 345.0, 1}, {&reversed, 0.0, 1},   {&reversed, 330.0, 2}, {&wide, 100.0, 1},
                          {&wide, 5.0, 1},       {&wide, 119.0, 1},     {&wide, 121.0, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(interval_number(*c.boundaries, c.degrees * kRadians), c.number) << c.degrees;
    }
}

TEST_F(Comparing, SameSignAndDecanAndHouseGiveOneLineEachInThatOrder) {
    choices.comparison = similars_code::same_constellation;
    choices.same = 1;
    choices.in_constellation = choices.in_decan = choices.in_house = true;
    tick(Panel::event, {box::mars});
    // 45 and 48 share house 2 (30 to 60), the second sign and the decan from 40 to 50. The lines
    // come as house, sign, decan. Moving the compared Mars to 51 crosses into the next decan and
    // drops only that line.
    compare(geo_chart({{kMars, 45.0}}), geo_chart({{kMars, 48.0}}));
    ASSERT_EQ(sink.lines.size(), 3u);
    EXPECT_EQ(sink.lines[0][2], "H2");
    EXPECT_EQ(sink.lines[1][2], g(glyph_signs[1]));
    EXPECT_EQ(sink.lines[2][2], g(glyph_signs[1]) + "2");  // decan 5: the second of Taurus
    sink = {};
    compare(geo_chart({{kMars, 45.0}}), geo_chart({{kMars, 51.0}}));  // same sign and house, next decan
    EXPECT_EQ(sink.lines.size(), 2u);
}

// Event Mars and Ascendant against compared Venus and Ascendant make four pairs, all in the first
// sign. Ticking the house box adds a house test, but it also takes pairs with a house point out of
// the sign test.
TEST_F(Comparing, WithHouseTickedAPairHoldingAHousePointGivesNoLineAtAll) {
    choices.comparison = similars_code::same_constellation;
    choices.same = 2;
    choices.in_constellation = true;
    tick(Panel::event, {box::mars}, {1});
    tick(Panel::tables, {box::venus}, {1});
    const CalculationState event = geo_chart({{kMars, 5.0}});
    const CalculationState table = geo_chart({{kVenus, 6.0}});
    compare(event, table);
    EXPECT_EQ(sink.lines.size(), 4u);  // every pair in Aries
    choices.in_house = true;
    sink = {};
    compare(event, table);
    // Mars and Venus only: in house 1 and in Aries.
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_EQ(sink.lines[0][0], g(kVenus));
    EXPECT_EQ(sink.lines[0][2], "H1");
    // With an uncertain time the compared Ascendant gives nothing, its bodies still do.
    choices.in_house = false;
    sink = {};
    // The compared Ascendant drops out, which leaves Venus against the event's Mars and against
    // its Ascendant. The event's own house point is still used.
    compare(event, table, "?");
    EXPECT_EQ(sink.lines.size(), 2u);
    // House systems without intermediate cusps make no house test.
    choices.in_house = true;
    CalculationState no_houses = table;
    // The house line disappears, but the ticked box still keeps house points out, so the sign line
    // of Mars and Venus is the only one left.
    no_houses.houses.houses_in_use = "None";
    sink = {};
    compare(event, no_houses);
    EXPECT_EQ(sink.lines.size(), 1u);
}

// Nothing at all is ticked at first, so several refusals would apply; the titles show the order in
// which they are given. The compared list is asked for only once same is 2.
TEST_F(Comparing, NothingTickedInTheConstellationFrameIsRefusedBeforeTheBodies) {
    choices.comparison = similars_code::same_constellation;
    const auto refused = make_comparison(choices, settings)->check();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->title, "NO COMPARISON TYPE SELECTED");
    choices.in_decan = true;
    EXPECT_EQ(make_comparison(choices, settings)->check()->title, "NO EVENT PLANETS SELECTED");
    tick(Panel::event, {box::sun});
    choices.same = 2;
    EXPECT_EQ(make_comparison(choices, settings)->check()->title, "NO TABLE PLANETS SELECTED");
}

// ---- Heliocentric elements

CalculationState helio_chart(double mars, double mars_node, double mars_perihelion) {
    CalculationState state;
    set_start_glyphs(state.position_lists);
    PositionLists& p = state.position_lists;
    p.helio_count = 4;
    // Lists are filled from index 1. The filler bodies stand at 37, 67 and 97 degrees, each at
    // least 7 degrees from its own nodes, apsides and the points square to them, so with an orb of
    // 1 they add no lines of their own. Index 4 is overwritten afterwards with Mars.
    for (int k = 1; k <= 4; ++k) {
        p.helio_longitudes[static_cast<std::size_t>(k)] = (30.0 * k + 7.0) * kRadians;
        p.helio_nodes[static_cast<std::size_t>(k)] = (90.0 * k + 45.0) * kRadians;
        p.helio_perihelia[static_cast<std::size_t>(k)] = (90.0 * k + 60.0) * kRadians;
    }
    p.helio_longitudes[4] = mars * kRadians;
    p.helio_nodes[4] = mars_node * kRadians;
    p.helio_perihelia[4] = mars_perihelion * kRadians;
    state.chiron_table_ok = state.asteroid_table_ok = -1;
    return state;
}

TEST_F(Comparing, ABodyNearItsOwnNodeInBothChartsIsListedWithBothSeparations) {
    choices.comparison = similars_code::similar_elements;
    choices.elements = 1;
    choices.elements_nodes = true;
    choices.orb_elements_degs = "1";
    choices.orb_elements_mins = "0";
    // Mars is 0.5 past its node in the event chart and 0.8 past it in the compared chart, both
    // inside 1 degree. Column 1 joins body, aspect, point and the point's owner; column 3 is the
    // compared chart's separation and column 4 the event's.
    const CalculationState event = helio_chart(100.5, 100.0, 10.0);
    compare(event, helio_chart(200.8, 200.0, 10.0), " ", 1, "Heliocentric");
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0][1], g(kMars) + g(192) + g(176) + g(kMars));
    EXPECT_EQ(sink.lines[0][2], format_zodiac_position_dm(200.0 * kRadians, false));
    EXPECT_EQ(sink.lines[0][3], format_signed_deg_min(0.8f));
    EXPECT_EQ(sink.lines[0][4], format_signed_deg_min(0.5f));

    // An equal separation passes in the compared chart and fails in the event's.
    sink = {};
    compare(helio_chart(101.0, 100.0, 10.0), helio_chart(200.5, 200.0, 10.0), " ", 1, "Heliocentric");
    EXPECT_TRUE(sink.lines.empty());
    sink = {};
    compare(helio_chart(100.5, 100.0, 10.0), helio_chart(201.0, 200.0, 10.0), " ", 1, "Heliocentric");
    EXPECT_EQ(sink.lines.size(), 1u);
}

TEST_F(Comparing, ElementsTestsFindDescendingNodesAphelionsAndSquaresOnlyAhead) {
    choices.comparison = similars_code::similar_elements;
    choices.elements = 1;
    choices.orb_elements_degs = "1";
    choices.elements_nodes = choices.nodes_square = choices.elements_apsides = choices.apsides_square = true;
    struct Case {
        double mars, node, perihelion;
        GlyphCode aspect, point;
    };
    // Each case hits one point exactly and misses the rest. In the third, Mars at 190 is 90 past
    // its node at 100 but 90 before its perihelion at 280, and only the first is listed. The first
    // case does the same with a perihelion at 10: 280 is 90 before it and adds no line.
    const Case cases[] = {{280.0, 100.0, 10.0, 192, 177},  // descending node
                          {190.0, 50.0, 10.0, 192, 181},   // aphelion
                          {190.0, 100.0, 280.0, 197, 176}, // 90 past the node (and 90 before the perihelion)
                          {100.0, 190.0, 10.0, 197, 180}}; // 90 past the perihelion only, 90 before the node
    for (const Case& c : cases) {
        sink = {};
        const CalculationState chart = helio_chart(c.mars, c.node, c.perihelion);
        // The chart is compared with itself, so both separations are 0 and the outcome depends
        // only on which points are tested.
        compare(chart, chart, " ", 1, "Heliocentric");
        std::vector<std::string> marsh;
        for (const auto& line : sink.lines)
            if (line[1].front() == static_cast<char>(kMars)) marsh.push_back(line[1]);
        ASSERT_EQ(marsh.size(), 1u) << c.mars;
        EXPECT_EQ(marsh[0], g(kMars) + g(c.aspect) + g(c.point) + g(kMars));
    }
}

// Setting elements to 2 tests bodies against the points of other bodies. Mercury stands at 67,
// exactly on the Earth's stored node and on its aphelion, 247 - 180 = 67. The aphelion must be
// listed and the node must not.
TEST_F(Comparing, TheEarthOwnsNoNodeAndTheBodiesAreMatchedByGlyph) {
    choices.comparison = similars_code::similar_elements;
    choices.elements = 2;
    choices.elements_nodes = choices.elements_apsides = true;
    choices.orb_elements_degs = "0";
    choices.orb_elements_mins = "30";
    CalculationState event = helio_chart(137.0, 100.0, 10.0);
    event.position_lists.helio_nodes[1] = 67.0 * kRadians;       // the Earth's "node" on Mercury
    event.position_lists.helio_perihelia[1] = 247.0 * kRadians;  // and its aphelion too
    CalculationState table = event;
    // The compared list holds Mercury before the Earth.
    std::swap(table.position_lists.helio_glyphs[1], table.position_lists.helio_glyphs[2]);
    // The four lists run in parallel by index, so all of them are swapped together. Only the order
    // changes, and a pairing by index would then set the event's Earth against the compared
    // Mercury.
    std::swap(table.position_lists.helio_longitudes[1], table.position_lists.helio_longitudes[2]);
    std::swap(table.position_lists.helio_nodes[1], table.position_lists.helio_nodes[2]);
    std::swap(table.position_lists.helio_perihelia[1], table.position_lists.helio_perihelia[2]);
    compare(event, table, " ", 1, "Heliocentric");
    const std::string mercury_on_earth_aphelion = g(kMercury) + g(192) + g(181) + g(171);
    bool seen = false;
    for (const auto& line : sink.lines) {
        EXPECT_NE(line[1], g(kMercury) + g(192) + g(176) + g(171));
        seen = seen || line[1] == mercury_on_earth_aphelion;
    }
    EXPECT_TRUE(seen);
}

// "0" degrees and an unreadable minutes text add up to an orb of 0, which is refused; a single
// minute is enough to pass. The boxes of both comparisons are set each time, so one loop serves
// both.
TEST_F(Comparing, AnOrbOfNothingIsRefusedBeforeTheHeading) {
    for (std::int16_t comparison : {similars_code::similar_elements, similars_code::similar_angles}) {
        choices.comparison = comparison;
        choices.orb_elements_degs = choices.angles_orb_degs = "0";
        choices.orb_elements_mins = choices.angles_orb_mins = "x";
        auto refused = make_comparison(choices, settings)->check_before_heading();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->title, "NO ORB ENTERED");
        choices.orb_elements_mins = choices.angles_orb_mins = "1";
        EXPECT_FALSE(make_comparison(choices, settings)->check_before_heading());
    }
}

// ---- Similar angular separation

TEST_F(Comparing, AnglesAreComparedUnsignedAndSupplementaryOnRequest) {
    // The angle is the first body minus the second, taken from the event and event_2 panels. With
    // angles at 1 these two panels serve the compared chart as well, so the tables panels stay
    // empty.
    choices.comparison = similars_code::similar_angles;
    choices.angles = 1;
    choices.angles_orb_degs = "1";
    tick(Panel::event, {box::sun});
    tick(Panel::event_2, {box::moon});
    struct Case {
        double event_moon, table_moon;
        bool complementary;
        std::vector<std::string> table_angles;
    };
    auto a = [](float angle, bool c) { return format_signed_deg_min(angle) + (c ? "(C)" : ""); };
    // Sun minus Moon is 30 in the event and -150 in the chart with the Moon at 250: 150 is far
    // from 30, but 180 - 150 = 30 matches and is marked (C). In the last case 90 is within a
    // degree of both 89.5 and 180 - 89.5 = 90.5, so the same angle is listed twice, direct first.
    const Case cases[] = {
        {70.0, 130.0, false, {a(-30.0f, false)}},  // +30 against -30
        {70.0, 250.0, false, {}},                  // 30 against 150
        {70.0, 250.0, true, {a(-150.0f, true)}},
        {10.0, 10.5, true, {a(89.5f, false), a(89.5f, true)}},
    };
    for (const Case& c : cases) {
        choices.complementary = c.complementary;
        sink = {};
        compare(geo_chart({{kSun, 100.0}, {kMoon, c.event_moon}}), geo_chart({{kSun, 100.0}, {kMoon, c.table_moon}}));
        std::vector<std::string> shown;
        for (const auto& line : sink.lines) shown.push_back(line[1]);
        EXPECT_EQ(shown, c.table_angles) << c.event_moon << " " << c.table_moon;
    }
}

// Both event lists hold just the Moon while the second table list is still empty, and the missing
// list is the one named. So empty lists are reported before identical ones.
TEST_F(Comparing, AngleChecksNameTheMissingOrIdenticalLists) {
    choices.comparison = similars_code::similar_angles;
    choices.angles = 2;
    // The comparison is made anew on each call, so the title reflects the ticks at that moment; an
    // empty title means the choices were accepted.
    auto title = [&] {
        auto refused = make_comparison(choices, settings)->check();
        return refused ? refused->title : std::string();
    };
    tick(Panel::event, {box::moon});
    EXPECT_EQ(title(), "NO EVENT PLANETS SELECTED");
    tick(Panel::event_2, {box::moon});
    tick(Panel::tables, {box::sun});
    EXPECT_EQ(title(), "NO TABLE PLANETS SELECTED");
    tick(Panel::tables_2, {box::mars});
    EXPECT_EQ(title(), "IDENTICAL EVENT PLANETS SELECTED");
    // The first event list is now Sun and Moon, the second only Moon. Sharing a body is allowed;
    // only lists that are the same as a whole are refused.
    tick(Panel::event, {box::sun});
    EXPECT_EQ(title(), "");
    // tick cannot clear a box, so Mars is switched off by hand. Otherwise the second table list
    // would be Sun and Mars and would differ from the first.
    choices.panel(Panel::tables_2).bodies[box::mars] = false;
    tick(Panel::tables_2, {box::sun});
    EXPECT_EQ(title(), "IDENTICAL TABLE PLANETS SELECTED");
}

}  // namespace
}  // namespace velmorak::testing
