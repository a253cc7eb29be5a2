// The walk over the four frames of the aspect listing: which pairs are taken, their
// numbers, which body is the first side, and how a screen listing resumes.

#include "core/constant_tables.h"
#include "listings/aspect_pairs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace velmorak {
namespace {

// Drives walk_aspect_pairs with ticked boxes and checks the pairs it hands to a step, which pins
// down the numbering from 1 to 386. RecordingStep takes the place of the writer: without a screen
// it just stores the pairs, with one it stops the walk and moves the counters on. printed() gives
// the result of a single uninterrupted walk, while the screen tests call the walk repeatedly with
// the same counters and expect it to go on from where the step left them.
std::string g(GlyphCode code) { return glyph_text(code); }

// Records the pairs taken. As a screen page writer does, it can stop the walk and
// move the resume point past the pair it was given.
class RecordingStep : public PairStep {
public:
    std::vector<TakenPair> taken;
    // Must point at the counters that are passed to the walk; otherwise the walk would resume at
    // the pair just taken and deliver it again.
    ListingCounters* screen = nullptr;  // set: behave as the writer finishing each pair on the screen
    void run(const TakenPair& pair, bool& stop) override {
        taken.push_back(pair);
        if (screen == nullptr) return;
        stop = true;
        // Pairs of the two-column frames have a number each, so the number goes up. Geo/helio
        // pairs share the number of their geocentric body and differ by line, 1 to 14: after (174,
        // 14) the line would be 15, so it wraps to 1 and the number becomes 175.
        if (pair.advance) {
            ++screen->pair_count;
        } else if (++screen->line > 14) {
            screen->line = 1;
            ++screen->pair_count;
        }
    }
};

// A printed walk: every ticked pair.
std::vector<TakenPair> printed(const AspectPairChoices& choices) {
    ListingCounters counters;
    counters.start_print();
    RecordingStep step;
    bool stop = false;
    walk_aspect_pairs(choices, counters, step, stop);
    EXPECT_FALSE(stop);
    // A print keeps no resume point: the counters end at 0 even though every pair was passed.
    EXPECT_EQ(counters.pair_count, 0);
    EXPECT_EQ(counters.line, 0);
    return step.taken;
}

// The position found here is also the index into the tick columns of the same frame. An unknown
// key records a failure without ending the test, so the 0 returned then merely lets the caller go
// on.
std::size_t at(std::span<const PairBody> bodies, std::string_view key) {
    for (std::size_t k = 0; k < bodies.size(); ++k)
        if (bodies[k].key == key) return k;
    ADD_FAILURE() << "no body " << key;
    return 0;
}

TEST(AspectPairs, APairIsTakenWithItsNumberFirstSideAndLabels) {
    struct Case {
        const char* what;
        PairFrame frame;
        const char* a;
        // Column of body a, 1 or 2. Body b is ticked in the other one, so the cases also show that
        // the columns do not decide which body comes first.
        int column_a;
        const char* b;
        // False changes the world view of the geocentric frame to Tychonic.
        bool geocentric;
        // The number follows the order of the frame's list, not the first side. With 19 geocentric
        // bodies the first takes numbers 1 to 18 and the second 19 to 35, so the Sun and the Moon,
        // third and fourth, get 36. Later frames count on: the first heliocentric pair is 191, the
        // first lemnicentric one 282.
        std::int32_t number;
        std::string first_glyph, first_label, second_label, world_view;
    };
    const std::string sun = g(glyph_bodies[0]), moon = g(glyph_bodies[1]), mercury = g(glyph_bodies[2]),
                      jupiter = g(glyph_bodies[5]), saturn = g(glyph_bodies[6]), earth = g(glyph_bodies[10]),
                      juno = g(glyph_asteroids[3]), vesta = g(glyph_asteroids[2]), ceres = g(glyph_asteroids[0]),
                      node = g(glyph_moon_nodes[0]), chiron = g(glyph_chiron);
    const Case cases[] = {
        {"Sun and Moon: the Moon first", PairFrame::Geocentric, "sun", 1, "moon", true, 36, moon, moon, sun,
         "Geocentric"},
        {"the same ticked the other way round", PairFrame::Geocentric, "moon", 1, "sun", true, 36, moon, moon, sun,
         "Geocentric"},
        {"Tychonic Mercury before the Sun", PairFrame::Geocentric, "mercury", 1, "sun", false, 37, mercury,
         "HEM " + mercury, sun, "Tychonic"},
        {"Jupiter and Juno: Juno first", PairFrame::Geocentric, "juno", 1, "jupiter", true, 114, juno, "GEO " + juno,
         "GEO " + jupiter, "Geocentric"},
        {"Jupiter stays first against the node", PairFrame::Geocentric, "jupiter", 2, "node", true, 110, jupiter,
         "GEO " + jupiter, node + moon, "Geocentric"},
        {"the node before Saturn", PairFrame::Geocentric, "saturn", 1, "node", true, 120, node, node + moon,
         "GEO " + saturn, "Geocentric"},
        {"Ceres and Pallas, the last pair", PairFrame::Geocentric, "ceres", 1, "pallas", true, 171, ceres,
         "GEO " + ceres, "GEO " + g(glyph_asteroids[1]), "Geocentric"},
        {"Ascendant and Midheaven", PairFrame::Geocentric, "mh", 1, "asc", true, 1, g(glyph_ascendant), "ASC", "MC",
         "Geocentric"},
        {"heliocentric Earth and Mercury: Mercury first", PairFrame::Heliocentric, "earth", 1, "mercury", true, 191,
         mercury, "HEL " + mercury, earth, "Heliocentric"},
        {"heliocentric Vesta against Jupiter", PairFrame::Heliocentric, "vesta", 1, "jupiter", true, 242,
         vesta, "VESTA", "HEL " + jupiter, "Heliocentric"},
        {"lemnicentric Sun and Earth", PairFrame::Lemnicentric, "sun", 1, "earth", true, 282, sun, "SUN", "EARTH",
         "Lemnicentric"},
        {"lemnicentric Sun and Mercury", PairFrame::Lemnicentric, "mercury", 2, "sun", true, 283, mercury, "MERCURY",
         "SUN", "Lemnicentric"},
        {"lemnicentric Juno before Jupiter", PairFrame::Lemnicentric, "jupiter", 1, "juno", true, 348, juno, "JUNO",
         "JUPITER", "Lemnicentric"},
        {"lemnicentric Chiron before Saturn", PairFrame::Lemnicentric, "saturn", 1, "chiron", true, 354, chiron,
         "CHIRON", "SATURN", "Lemnicentric"},
        {"lemnicentric Jupiter before Chiron", PairFrame::Lemnicentric, "chiron", 1, "jupiter", true, 346, jupiter,
         "JUPITER", "CHIRON", "Lemnicentric"},
        {"lemnicentric Ceres and Pallas, the very last pair", PairFrame::Lemnicentric, "ceres", 1, "pallas", true, 386,
         ceres, "CERES", "PALLAS", "Lemnicentric"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AspectPairChoices choices;
        choices.geocentric = c.geocentric;
        std::span<const PairBody> bodies = c.frame == PairFrame::Geocentric     ? geocentric_bodies()
                                           : c.frame == PairFrame::Heliocentric ? heliocentric_bodies()
                                                                                : lemnicentric_bodies();
        auto tick = [&](std::string_view key, int column) {
            const std::size_t k = at(bodies, key);
            switch (c.frame) {
                case PairFrame::Geocentric: (column == 1 ? choices.geo_1 : choices.geo_2)[k] = true; break;
                case PairFrame::Heliocentric: (column == 1 ? choices.hel_1 : choices.hel_2)[k] = true; break;
                default: (column == 1 ? choices.lem_1 : choices.lem_2)[k] = true; break;
            }
        };
        tick(c.a, c.column_a);
        // 3 minus the column gives the opposite one: 1 becomes 2 and 2 becomes 1.
        tick(c.b, 3 - c.column_a);
        const std::vector<TakenPair> taken = printed(choices);
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].number, c.number);
        EXPECT_EQ(taken[0].first.glyph, c.first_glyph);
        EXPECT_EQ(taken[0].first_label, c.first_label);
        EXPECT_EQ(taken[0].second_label, c.second_label);
        EXPECT_EQ(taken[0].world_view, c.world_view);
        // Inside one frame the first side has the view of the whole pair; in a geo/helio pair the
        // two differ.
        EXPECT_EQ(taken[0].first.view, c.world_view);
    }
}

TEST(AspectPairs, OnlyBodiesTickedInOppositeColumnsMakeAPair) {
    AspectPairChoices both_columns;  // one body in both columns
    both_columns.geo_1[4] = both_columns.geo_2[4] = true;
    EXPECT_TRUE(printed(both_columns).empty());
    AspectPairChoices same_column;
    same_column.geo_1[4] = same_column.geo_1[5] = true;
    EXPECT_TRUE(printed(same_column).empty());
    AspectPairChoices crossed_twice;  // two bodies each in both columns: their pair once
    // Bodies 2 and 3 could meet as 2 with 3 and again as 3 with 2. Both crossings have the same
    // number, so the walk must not take the second.
    crossed_twice.hel_1[2] = crossed_twice.hel_2[2] = crossed_twice.hel_1[3] = crossed_twice.hel_2[3] = true;
    EXPECT_EQ(printed(crossed_twice).size(), 1u);
}

TEST(AspectPairs, EveryBoxTickedPrintsAllPairsInTheirOrderWithTheFirstSidesOfEachFrame) {
    AspectPairChoices all;
    for (auto* column : {&all.geo_1, &all.geo_2, &all.gh_left}) column->fill(true);
    // A loop of its own, because a braced list needs pointers of one type and these columns differ
    // in type from the ones above.
    for (auto* column : {&all.gh_right, &all.hel_1, &all.hel_2}) column->fill(true);
    all.lem_1.fill(true);
    all.lem_2.fill(true);
    const std::vector<TakenPair> taken = printed(all);
    // 19 geocentric bodies make 19 * 18 / 2 = 171 pairs, 14 heliocentric ones 91 and 15
    // lemnicentric ones 105. The geo/helio part is a full grid of 19 by 14, which brings the total
    // to 633.
    ASSERT_EQ(taken.size(), 171u + 19u * 14u + 91u + 105u);
    // Numbers: each pair of the two-column frames once, in order; the geo/helio bodies
    // each with its 14 partners.
    std::int32_t last = 0;
    int swapped_geo = 0, swapped_helio = 0, swapped_lemni = 0;
    for (const TakenPair& p : taken) {
        // Equal neighbours are allowed because the 14 partners of one geo/helio body share its
        // number.
        EXPECT_GE(p.number, last);
        last = p.number;
    }
    // True when the first side stands later in the frame's list than the second, so the walk has
    // swapped them. Bodies are recognised by glyph, which therefore has to be unique within a
    // list.
    auto later_body_first = [](const TakenPair& p, std::span<const PairBody> bodies) {
        std::size_t first = 0, second = 0;
        for (std::size_t k = 0; k < bodies.size(); ++k) {
            if (bodies[k].glyph == p.first.glyph) first = k;
            if (bodies[k].glyph == p.second.glyph) second = k;
        }
        return first > second;
    };
    // Numbers 172 to 190 fall into none of the branches, since a geo/helio pair has its sides in
    // two different lists and no swap to count.
    for (const TakenPair& p : taken) {
        if (p.number <= kGeocentricPairs) swapped_geo += later_body_first(p, geocentric_bodies());
        else if (p.number > kLastGeoHelioBody && p.number <= kLastHeliocentricPair)
            swapped_helio += later_body_first(p, heliocentric_bodies());
        else if (p.number > kLastHeliocentricPair) swapped_lemni += later_body_first(p, lemnicentric_bodies());
    }
    // These totals guard the choice of the first side as a whole: turning round a single pair
    // changes its frame's count by one.
    EXPECT_EQ(swapped_geo, 41);
    EXPECT_EQ(swapped_helio, 30);
    EXPECT_EQ(swapped_lemni, 32);
    EXPECT_EQ(taken.back().number, kLastPair);
    // The geo/helio pairs: the geocentric body first, view by view.
    const TakenPair& gh = taken[171];
    // Index 171 comes right after the 171 geocentric pairs, so this is the first geocentric body
    // with its first heliocentric partner.
    EXPECT_EQ(gh.number, 172);
    EXPECT_EQ(gh.line, 1);
    EXPECT_EQ(gh.world_view, "Geo/Helio");
    EXPECT_EQ(gh.first.view, "Geocentric");
    EXPECT_EQ(gh.second.view, "Heliocentric");
    EXPECT_FALSE(gh.advance);
    EXPECT_EQ(taken[171 + 12].second_label, "HEL" + g(glyph_asteroids[0]));  // Ceres: no blank
}

TEST(AspectPairs, AScreenListingResumesAtTheTickedPairsInTurn) {
    // Pairs 5 and 9: the Ascendant with Mercury (1, 6) and with Uranus (1, 10).
    AspectPairChoices choices;
    choices.geo_1[0] = true;
    choices.geo_2[5] = choices.geo_2[9] = true;
    ListingCounters counters;
    counters.start_screen();
    RecordingStep step;
    step.screen = &counters;
    bool stop = false;
    walk_aspect_pairs(choices, counters, step, stop);
    ASSERT_EQ(step.taken.size(), 1u);
    EXPECT_EQ(step.taken[0].number, 5);
    EXPECT_TRUE(stop);
    // The walk leaves the counter on the pair it took, 5, and the step adds one. Without that step
    // the next run would show pair 5 again.
    EXPECT_EQ(counters.pair_count, 6);
    // stop is still true from the run before. The walk has to clear it itself, or the last run
    // could not end with false.
    walk_aspect_pairs(choices, counters, step, stop);
    ASSERT_EQ(step.taken.size(), 2u);
    EXPECT_EQ(step.taken[1].number, 9);
    EXPECT_EQ(counters.pair_count, 10);
    // After the last ticked pair the walk passes over every pair.
    walk_aspect_pairs(choices, counters, step, stop);
    EXPECT_EQ(step.taken.size(), 2u);
    EXPECT_FALSE(stop);
    // One past the last number, 387, is the finished state: a further run would start beyond every
    // pair.
    EXPECT_EQ(counters.pair_count, kLastPair + 1);
}

TEST(AspectPairs, TheGeoHelioWalkResumesWithItsTwoCounters) {
    AspectPairChoices choices;
    choices.gh_left[2] = true;   // the Sun, number 174
    choices.gh_left[4] = true;   // Mercury, number 176
    choices.gh_right[0] = true;  // Earth, partner 1
    choices.gh_right[13] = true; // Pallas, partner 14
    ListingCounters counters;
    counters.start_screen();
    RecordingStep step;
    step.screen = &counters;
    bool stop = false;
    std::vector<std::pair<std::int32_t, std::int32_t>> shown;
    // Four pairs are ticked, so the fifth run has to end without a stop. The limit also ends the
    // loop if the walk keeps stopping.
    for (int run = 0; run < 5; ++run) {
        walk_aspect_pairs(choices, counters, step, stop);
        if (!stop) break;
        shown.emplace_back(step.taken.back().number, step.taken.back().line);
    }
    // After (174, 14) the counters stand at (175, 1). Body 175 is not ticked, so the walk goes on
    // to 176 by itself.
    EXPECT_EQ(shown, (std::vector<std::pair<std::int32_t, std::int32_t>>{{174, 1}, {174, 14}, {176, 1}, {176, 14}}));
    EXPECT_FALSE(stop);
    EXPECT_EQ(counters.line, 1);

    // A geocentric body with no partner ticked is passed over: its partners move the
    // inner counter, then the outer one moves on once.
    AspectPairChoices lonely;
    lonely.gh_left[2] = true;
    ListingCounters at_sun;
    at_sun.pair_count = 174;
    at_sun.line = 1;
    RecordingStep none;
    // This step has no screen and leaves the counters alone, so any change in them is the walk's
    // own.
    walk_aspect_pairs(lonely, at_sun, none, stop);
    EXPECT_TRUE(none.taken.empty());
    // Back at 1, so that the next geocentric body would begin with its first partner.
    EXPECT_EQ(at_sun.line, 1);
    EXPECT_EQ(at_sun.pair_count, kLastPair + 1);
}

}  // namespace
}  // namespace velmorak
