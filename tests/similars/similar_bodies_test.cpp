// The body lists of the panels, the longitudes they take from a chart, the epoch copy
// of an event and the name written for it.

#include "similars_fixture.h"

#include "similars/similar_bodies.h"
#include "similars/similars_choices.h"

namespace velmorak::testing {
namespace {

// Checks the steps that come before a comparison: ticked boxes become a list of codes and orb
// classes, that list is looked up in a chart, and the result is a longitude and a held flag per
// entry. Codes, classes, longitudes and flags share one index, so the tests check order as
// strictly as content. The other tests cover the columns rewritten for an epoch, the joining of
// name parts and the reading of orb and hit texts. No test depends on another.
TEST(SimilarsBodyLists, EveryBoxTickedGivesThirtyEightEntriesInPanelOrder) {
    PanelTicks all;
    all.bodies.fill(true);
    all.houses.fill(true);
    const std::vector<std::string> stars = {"a", "b", "c", "d", "e", "f", "g", "h"};
    const SimilarsBodyList list = panel_body_list(all, stars);
    // 18 bodies, 8 chart stars and 12 house points make 38, so the stars start at index 18 and the
    // houses at 26. The single stars box grows into as many entries as the chart has stars.
    ASSERT_EQ(list.size(), 38);
    const std::vector<GlyphCode> bodies = {161, 171, 162, 176, 180, 163, 164, 165, 166,
                                           167, 168, 169, 170, 172, 228, 229, 226, 227};
    for (std::size_t k = 0; k < bodies.size(); ++k) EXPECT_EQ(list.codes[k], g(bodies[k])) << k;
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(list.codes[18 + k], stars[k]);
        EXPECT_EQ(list.classes[18 + k], 5);
    }
    const std::vector<std::string> houses = {"AS", "2", "3", "IC", "5", "6", "DE", "8", "9", "MC", "11", "12"};
    for (std::size_t k = 0; k < houses.size(); ++k) {
        EXPECT_EQ(list.codes[26 + k], houses[k]);
        EXPECT_EQ(list.classes[26 + k], -3);
    }
    EXPECT_EQ(std::vector<std::int16_t>(list.classes.begin(), list.classes.begin() + 18),
              (std::vector<std::int16_t>{1, 1, 2, 4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4}));
    // Without chart stars the Stars/FP box adds nothing.
    EXPECT_EQ(panel_body_list(all, {}).size(), 30);
}

// With the flag true the table list is a copy of the event list, even when the event list is
// empty. The Sun ticked for the tables shows up only when the flag is false.
TEST(SimilarsBodyLists, TheSameBodiesCopyTheEventListAndIgnoreTheTableBoxes) {
    PanelTicks event, tables;
    event.bodies[box::moon] = event.bodies[box::stars] = true;
    event.houses[9] = true;
    tables.bodies[box::sun] = true;
    const std::vector<std::string> stars = {"x", "y", "z"};
    const SimilarsBodyLists same = selected_body_lists(event, tables, true, stars);
    EXPECT_EQ(same.table.codes, same.event.codes);
    EXPECT_EQ(same.table.classes, same.event.classes);
    EXPECT_EQ(same.event.codes, (std::vector<std::string>{g(162), "x", "y", "z", "MC"}));
    const SimilarsBodyLists different = selected_body_lists(event, tables, false, stars);
    EXPECT_EQ(different.table.codes, std::vector<std::string>{g(161)});
    EXPECT_EQ(selected_body_lists(PanelTicks{}, tables, true, stars).table.size(), 0);
}

TEST(BodyPositions, HousePointsReadTheCuspsInGeocentricAndTychonicChartsOnly) {
    CalculationState state = geo_chart({{161, 12.0}});
    PanelTicks ticks;
    ticks.bodies[box::sun] = true;
    // Ticks count houses from 0 while house_cusps counts from 1, so tick 6 is read from cusp 7 and
    // tick 9 from cusp 10.
    ticks.houses[9] = ticks.houses[6] = true;  // MC, DE
    const SimilarsBodyList list = panel_body_list(ticks, {});
    for (const char* view : {"Geocentric", "Tychonic"}) {
        SidePositions p;
        take_positions(state, view, list, p);
        EXPECT_EQ(p.held, (std::vector<bool>{true, true, true}));
        EXPECT_DOUBLE_EQ(p.longitudes[0], 12.0 * kRadians);
        EXPECT_DOUBLE_EQ(p.longitudes[1], state.houses.house_cusps[7]);   // DE comes first in box order
        EXPECT_DOUBLE_EQ(p.longitudes[2], state.houses.house_cusps[10]);
    }
    // The lemnicentric list holds the Sun, the heliocentric none; neither holds house points.
    for (const auto& [view, sun] : {std::pair{"Heliocentric", false}, {"Lemnicentric", true}, {"Geo/Helio", false}}) {
        SidePositions p;
        take_positions(state, view, list, p);
        EXPECT_EQ(p.held, (std::vector<bool>{sun, false, false})) << view;
    }
}

TEST(EpochCopy, TheEpochTakesTheEpochBlockAndGreenwichTime) {
    ChartSlotColumns slot;
    // Each column holds its own number as text, so a value found elsewhere after the copy tells
    // which column it came from.
    for (std::size_t k = 0; k < slot.size(); ++k) slot[k] = "c" + std::to_string(k);
    const ChartSlotColumns epoch = epoch_copy(slot);
    // The source is one unbroken run, columns 29 to 44. Column 18 is skipped in the target, so the
    // offset drops from 23 to 22: column 17 takes 40 and column 19 takes 41.
    for (int k = 6; k <= 17; ++k) EXPECT_EQ(epoch[static_cast<std::size_t>(k)], "c" + std::to_string(k + 23));
    for (int k = 19; k <= 22; ++k) EXPECT_EQ(epoch[static_cast<std::size_t>(k)], "c" + std::to_string(k + 22));
    EXPECT_EQ(epoch[1], "Epoch");
    EXPECT_EQ((std::vector<std::string>(epoch.begin() + 23, epoch.begin() + 29)),
              (std::vector<std::string>{"GMT", "Z", "0", "W", "0", "0"}));
    EXPECT_EQ(epoch[2], "c2");  // the version and everything else stay
    EXPECT_EQ(epoch[18], "c18");
    EXPECT_EQ(epoch[50], "c50");
}

TEST(EventName, BlankPartsAddNothing) {
    ChartSlotColumns slot;
    slot[1] = "Birth";
    slot[2] = " ";
    slot[3] = "";
    slot[4] = "Smith";
    slot[5] = "  ";
    // Empty and all-space parts are dropped together with their separator, so no double comma
    // appears.
    EXPECT_EQ(event_name_text(slot), "Birth, Smith");
    slot[2] = "?";
    slot[3] = " Dr";
    // Column 2 is written last, after the name columns. Parts that are kept are not trimmed: the
    // space in front of Dr follows the separator's own space, which gives two in a row.
    EXPECT_EQ(event_name_text(slot), "Birth,  Dr, Smith, ?");
}

// Orb boxes are lenient: trailing letters are ignored and a text without a number counts as 0, so
// "1a" and " 6" give 1 + 6/60 = 1.1. The hits box is strict and refuses a text with anything left
// after the whole number.
TEST(OrbTexts, BoxesReadTheNumberTheirTextBeginsWith) {
    EXPECT_FLOAT_EQ(orb_from_texts("2", "30"), 2.5f);
    EXPECT_FLOAT_EQ(orb_from_texts("", "x"), 0.0f);
    EXPECT_FLOAT_EQ(orb_from_texts("1a", " 6"), 1.1f);
    std::int32_t hits = -1;
    EXPECT_TRUE(hits_from_text("12", hits));
    EXPECT_EQ(hits, 12);
    // hits holds 12 from the call before, so reading -1 afterwards proves that a negative number
    // is accepted and stored.
    EXPECT_TRUE(hits_from_text("-1", hits));
    EXPECT_EQ(hits, -1);
    for (const char* bad : {"", " ", "a", "1.", "3x"}) EXPECT_FALSE(hits_from_text(bad, hits)) << bad;
}

}  // namespace
}  // namespace velmorak::testing
