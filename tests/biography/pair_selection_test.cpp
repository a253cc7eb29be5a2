// The body choices of the biography window as pair matrices: which bodies are watched
// and which pairs, within one chart, between two, and across the geocentric and
// heliocentric lists.

#include "pair_sets.h"

#include "biography/pair_selection.h"
#include "core/constant_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace velmorak {
namespace {

using testing::Pairs;
using testing::pairs_of;
using testing::watched_rows;

// The display list Sun..Pluto, the Moon's node, a chart star, the part of fortune.
struct Lists {
    std::vector<std::string> display{""};
    std::vector<std::string> helio{""};
    std::vector<std::string> stars{"", "s1", "s2"};
    Lists() {
        for (int i = 0; i < 10; ++i) display.push_back(glyph_text(glyph_bodies[static_cast<std::size_t>(i)]));
        display.push_back(glyph_text(glyph_moon_nodes[0]));
        display.push_back("s1");
        display.push_back(glyph_text(glyph_part_of_fortune));
        helio.push_back(glyph_text(glyph_bodies[10]));
        for (int i = 2; i < 10; ++i) helio.push_back(glyph_text(glyph_bodies[static_cast<std::size_t>(i)]));
    }
    ListGlyphs display_list() const { return {static_cast<int>(display.size()) - 1, display.data()}; }
    ListGlyphs helio_list() const { return {static_cast<int>(helio.size()) - 1, helio.data()}; }
    ChartStarChoice star_choice(int count) const { return {count, stars.data()}; }
};

TEST(PairSelection, SunAndMoonOnBothSidesGiveEachUnorderedPairOnceWithinAndEveryPairBetween) {
    Lists lists;
    BiographyParameters p;
    p.t_sun = p.t_moon = p.c_sun = p.c_moon = 1;
    PairMatrices m;
    select_geo_pairs(m, p, lists.display_list(), lists.star_choice(0));
    EXPECT_EQ(m.paired_display_count, 13);
    EXPECT_EQ(pairs_of(m.geo_pairs_all), (Pairs{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
    EXPECT_EQ(pairs_of(m.geo_pairs_between), (Pairs{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
    EXPECT_EQ(pairs_of(m.geo_pairs_within), (Pairs{{1, 2}}));
    EXPECT_EQ(watched_rows(m.geo_pairs_within), (std::vector<int>{1, 2}));

    // "No Cross Aspects": between two charts only a body with itself.
    p.self = 1;
    select_geo_pairs(m, p, lists.display_list(), lists.star_choice(0));
    EXPECT_EQ(pairs_of(m.geo_pairs_between), (Pairs{{1, 1}, {2, 2}}));
    EXPECT_EQ(pairs_of(m.geo_pairs_within), (Pairs{{1, 2}}));
    EXPECT_EQ(pairs_of(m.geo_pairs_all).size(), 4u);
}

TEST(PairSelection, OnlyBoxesThatHoldOneCountAndEachSideWatchesItsOwnBodies) {
    Lists lists;
    BiographyParameters p;
    p.t_mars = 1.0;     // held as a double
    p.t_jupiter = -1;   // an option-button value is not a ticked box
    p.c_node = 1;
    p.c_parts = 1;
    p.c_stars = 1;
    PairMatrices m;
    select_geo_pairs(m, p, lists.display_list(), lists.star_choice(1));
    // Mars is watched (ingresses, stations); partners never get a row flag.
    EXPECT_EQ(watched_rows(m.geo_pairs_all), (std::vector<int>{5}));
    EXPECT_EQ(pairs_of(m.geo_pairs_all), (Pairs{{5, 11}, {5, 12}, {5, 13}}));

    // With no chart star in use no position is a star.
    select_geo_pairs(m, p, lists.display_list(), lists.star_choice(0));
    EXPECT_EQ(pairs_of(m.geo_pairs_all), (Pairs{{5, 11}, {5, 13}}));

    // Nothing ticked as transiting: all clear.
    BiographyParameters partners_only;
    partners_only.c_sun = partners_only.c_moon = 1;
    select_geo_pairs(m, partners_only, lists.display_list(), lists.star_choice(0));
    EXPECT_TRUE(watched_rows(m.geo_pairs_all).empty());
    EXPECT_TRUE(pairs_of(m.geo_pairs_all).empty());

    // The heliocentric list has the Earth and no Sun or Moon.
    BiographyParameters helio;
    helio.t_earth = helio.t_sun = helio.c_mercury = helio.c_moon = 1;
    select_helio_pairs(m, helio, lists.helio_list(), lists.star_choice(0));
    EXPECT_EQ(pairs_of(m.helio_pairs_all), (Pairs{{1, 2}}));
}

TEST(PairSelection, GeoHelioCounterpartsAreOneBodySeenFromTwoSides) {
    Lists lists;
    BiographyParameters p;
    p.t_sun = p.c_earth = p.t_earth = p.c_sun = 1;
    p.t_mercury = p.c_mercury = 1;
    p.t_pluto = p.c_pluto = 1;
    PairMatrices m;
    select_geo_helio_pairs(m, p, lists.display_list(), lists.helio_list(), lists.star_choice(0));
    // Geocentric Mercury (3) and heliocentric Mercury (2), and the two Plutos (10, 9),
    // pair in "all" and "between" but not "within"; the Sun and the Earth never pair.
    EXPECT_EQ(pairs_of(m.geo_helio_pairs_all),
              (Pairs{{1, 2}, {1, 9}, {3, 1}, {3, 2}, {3, 9}, {10, 1}, {10, 2}, {10, 9}}));
    EXPECT_EQ(pairs_of(m.geo_helio_pairs_within), (Pairs{{1, 2}, {1, 9}, {3, 1}, {3, 9}, {10, 1}, {10, 2}}));
    EXPECT_EQ(pairs_of(m.helio_geo_pairs_all),
              (Pairs{{1, 3}, {1, 10}, {2, 1}, {2, 3}, {2, 10}, {9, 1}, {9, 3}, {9, 10}}));
    EXPECT_EQ(pairs_of(m.helio_geo_pairs_within), (Pairs{{1, 3}, {1, 10}, {2, 1}, {2, 10}, {9, 1}, {9, 3}}));
    EXPECT_EQ(watched_rows(m.geo_helio_pairs_all), (std::vector<int>{1, 3, 10}));
    EXPECT_EQ(watched_rows(m.helio_geo_pairs_all), (std::vector<int>{1, 2, 9}));
    EXPECT_EQ(m.paired_display_count, 13);

    p.self = 1;
    select_geo_helio_pairs(m, p, lists.display_list(), lists.helio_list(), lists.star_choice(0));
    EXPECT_EQ(pairs_of(m.geo_helio_pairs_between), (Pairs{{3, 2}, {10, 9}}));
    EXPECT_EQ(pairs_of(m.helio_geo_pairs_between), (Pairs{{2, 3}, {9, 10}}));
}

}  // namespace
}  // namespace velmorak
