// One row of the planetary listing and of the elements listing: the positions and the
// key, the separation from an element, and which charts an aspect listing keeps.

#include "core/angle_text.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "data/aspect_set.h"
#include "listings/body_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmorak {
namespace {

constexpr double kRad = kPi / 180.0;

// A set of (angle, orb of the Sun, the Moon, the planets) in set order.
AspectSet aspect_set(std::vector<std::array<float, 4>> aspects) {
    AspectSet set;
    set.aspect_set_name = "Test";
    set.aspect_count = static_cast<std::int16_t>(aspects.size());
    set.aspect_angles = {0.0f};
    set.orbs_sun = set.orbs_moon = set.orbs_planets = {0.0f};
    set.aspect_set_glyphs = {" "};
    for (const auto& a : aspects) {
        set.aspect_angles.push_back(a[0]);
        set.orbs_sun.push_back(a[1]);
        set.orbs_moon.push_back(a[2]);
        set.orbs_planets.push_back(a[3]);
        set.aspect_set_glyphs.push_back(" ");
    }
    return set;
}

BodyValues values(double body_degrees, double element_degrees, char mark = ' ') {
    BodyValues v;
    v.longitude = body_degrees * kRad;
    v.element = element_degrees * kRad;
    v.retrograde = mark;
    return v;
}

const std::string kMars = glyph_text(glyph_bodies[4]);

TEST(PlanetaryRows, TheRowHoldsBothZodiacsTheDegreesAndTheMarkAndSortsOnDegrees) {
    BodyValues v = values(100.5, 0.0, 'R');
    ListingRow row;
    make_planetary_row(v, true, row);
    // In the tropical zodiac (no offset) the two positions are the same.
    EXPECT_EQ(row.zodiac_position, row.tropical_position);
    EXPECT_EQ(row.zodiac_position, format_zodiac_position_dm(100.5 * kRad, true));
    EXPECT_EQ(row.separation, format_longitude_dms(100.5 * kRad));
    EXPECT_EQ(row.motion, 'R');
    EXPECT_NEAR(row.sort_key, 100.5, 1e-9);

    // A sidereal zodiac: the tropical position is the longitude less the offset; a
    // longitude just below 0 sorts near 360.
    v = values(-0.25, 0.0);
    v.zodiac_offset = -24.0 * kRad;
    make_planetary_row(v, false, row);
    EXPECT_EQ(row.tropical_position, format_zodiac_position_dm(23.75 * kRad, false));
    EXPECT_NEAR(row.sort_key, 359.75, 1e-9);
    EXPECT_EQ(row.motion, ' ');
}

TEST(ElementsRows, SeparationsRunForwardFromTheElementOverTheWholeCircle) {
    const AspectSet set = aspect_set({{0, 1, 1, 1}});
    AspectRowSettings separations;
    struct Case {
        double body, element, separation;
    };
    for (const Case& c : {Case{10, 350, 20}, Case{350, 10, 340}, Case{5, 5, 0}}) {
        ListingRow row;
        ASSERT_TRUE(make_elements_row(values(c.body, c.element, 'R'), kMars, set, separations, row));
        EXPECT_NEAR(row.sort_key, c.separation * kRad, 1e-9);
        EXPECT_EQ(row.first_position, format_zodiac_position_dm(c.body * kRad, true));
        EXPECT_EQ(row.second_position, format_zodiac_position_dm(c.element * kRad, true));
        EXPECT_EQ(row.first_retrograde, 'R');
        EXPECT_EQ(row.second_retrograde, ' ');
    }
}

TEST(ElementsRows, AnAspectListingKeepsChartsWithinOrbAndAConjunctionFromBelowSortsFirst) {
    AspectRowSettings aspects;
    aspects.aspects = true;
    const AspectSet set = aspect_set({{0, 1, 1, 1}, {180, 1, 1, 1}});
    struct Case {
        double separation;
        bool kept;
        double key_degrees;
    };
    const Case cases[] = {
        {359.5, true, -0.5}, {0.2, true, 0.2}, {1.0, true, 1.0}, {1.5, false, 0},
        {179.0, true, 179.0}, {181.0, true, 181.0}, {178.5, false, 0}, {90.0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.separation);
        ListingRow row;
        ASSERT_EQ(make_elements_row(values(c.separation, 0.0), kMars, set, aspects, row), c.kept);
        if (!c.kept) continue;
        EXPECT_NEAR(row.sort_key, c.key_degrees * kRad, 1e-6);
        // The separation column reads the whole circle even for the conjunction from below.
        EXPECT_EQ(row.separation, format_longitude_dms(c.separation * kRad));
    }
    ListingRow row;
    make_elements_row(values(359.5, 0.0), kMars, set, aspects, row);
    EXPECT_EQ(row.separation, format_longitude_dms(-0.5 * kRad));
    EXPECT_NE(row.separation.find("359"), std::string::npos);
}

TEST(ElementsRows, GroupedAspectsSortByAngleThenByHowExactAndTheSunTakesItsOwnOrbs) {
    AspectRowSettings grouped;
    grouped.aspects = grouped.grouped = true;
    // The Sun's orbs are wide, the planets' narrow.
    const AspectSet set = aspect_set({{0, 5, 1, 1}, {180, 5, 1, 1}});
    std::vector<std::pair<double, double>> keyed;  // key, separation
    for (double separation : {182.0, 0.8, 179.5, 357.0, 2.0}) {
        ListingRow row;
        if (make_elements_row(values(separation, 0.0), glyph_text(glyph_bodies[0]), set, grouped, row))
            keyed.emplace_back(row.sort_key, separation);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<double> order;
    for (auto& k : keyed) order.push_back(k.second);
    EXPECT_EQ(order, (std::vector<double>{0.8, 2.0, 357.0, 179.5, 182.0}));
    EXPECT_NEAR(keyed.front().first, 0.8, 1e-5);

    // A planet within the Sun's orb but outside its own gives no row.
    ListingRow row;
    EXPECT_FALSE(make_elements_row(values(3.0, 0.0), kMars, set, grouped, row));
}

}  // namespace
}  // namespace velmorak
