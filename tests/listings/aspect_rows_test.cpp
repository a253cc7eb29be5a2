// One row of the aspect listing: which aspect a separation forms, the key it sorts
// on, the approach mark, and the columns taken from the event.

#include "common/slot_columns.h"
#include "core/angle_text.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "data/aspect_set.h"
#include "listings/aspect_rows.h"
#include "listings/event_columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmorak {
namespace {

// Checks how two longitudes become one listing row: their separation is matched against an aspect
// set, the match gives the sort key and the orb text, and the two motions give the approach mark.
// The helpers build the inputs, namely a small aspect set, one side of a pair and the settings
// that switch the aspect columns on. Longitudes go in as radians, while aspect angles, orbs and
// deviations are in degrees. The event, name and date columns depend on the chart slot alone and
// have a test of their own.
constexpr double kRad = kPi / 180.0;

// An aspect set of (angle, orb for the Sun, the Moon, the planets) in set order.
AspectSet aspect_set(std::vector<std::array<float, 4>> aspects) {
    AspectSet set;
    set.aspect_set_name = "Test";
    set.aspect_count = static_cast<std::int16_t>(aspects.size());
    // Entry 0 of each list is a placeholder, so aspects count from 1 and a match of 0 can mean
    // that none was found.
    set.aspect_angles = {0.0f};
    set.orbs_sun = set.orbs_moon = set.orbs_planets = {0.0f};
    set.aspect_set_glyphs = {" "};
    for (const auto& a : aspects) {
        set.aspect_angles.push_back(a[0]);
        set.orbs_sun.push_back(a[1]);
        set.orbs_moon.push_back(a[2]);
        set.orbs_planets.push_back(a[3]);
        set.aspect_set_glyphs.push_back(aspect_glyph(a[0], 0));
    }
    return set;
}

// The default motion of 0 gives a blank approach mark, as for an angle.
SideValues at(double degrees, double motion = 0.0) {
    SideValues side;
    side.longitude = degrees * kRad;
    side.motion = motion;
    return side;
}

// Settings without aspects switched on describe a separation listing, which also keeps the charts
// that form no aspect.
AspectRowSettings aspect_listing(bool grouped = false) {
    AspectRowSettings settings;
    settings.aspects = true;
    settings.grouped = grouped;
    return settings;
}

TEST(AspectRows, ASeparationMatchesTheFirstAspectOfTheSetWithinItsOrbOfThePairsClass) {
    // The order matters: 90 stands before 72, so it is tried first where their orbs overlap.
    const AspectSet set = aspect_set({{0, 10, 8, 6}, {90, 10, 6, 5}, {72, 10, 6, 5}, {180, 10, 8, 6}});
    struct Case {
        const char* what;
        double separation;
        OrbClass orbs;
        int aspect;
        // Separation minus the exact angle, negative before the aspect. On the far side the exact
        // angle is 360 minus the aspect's: 272 - 270 = 2. At 80 the square gives 80 - 90 = -10,
        // just within the Sun's orb of 10, and wins although 72 is nearer.
        float deviation;
    };
    const Case cases[] = {
        {"just below 360: the conjunction, reached across 0", 359.5, OrbClass::Planets, 1, -0.5f},
        {"a deviation equal to the orb matches", 96.0, OrbClass::Planets, 0, 0.0f},
        {"the orb's own value matches", 95.0, OrbClass::Planets, 2, 5.0f},
        {"overlapping orbs: the aspect earlier in the set wins", 80.0, OrbClass::Sun, 2, -10.0f},
        {"the far side of a square (270 degrees)", 272.0, OrbClass::Planets, 2, 2.0f},
        {"the Sun's orbs are wider than the planets'", 187.0, OrbClass::Sun, 4, 7.0f},
        {"the same separation is outside the planets' orb", 187.0, OrbClass::Planets, 0, 0.0f},
        {"the Moon's orbs", 187.0, OrbClass::Moon, 4, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AspectMatch match = match_aspect(c.separation, set, c.orbs);
        EXPECT_EQ(match.aspect, c.aspect);
        // Without a match there is no aspect to deviate from, so the value is left unchecked.
        if (c.aspect != 0) { EXPECT_FLOAT_EQ(match.deviation, c.deviation); }
    }
    // Both separations are half a degree from the conjunction; the flag tells the side below 360
    // from the side above 0.
    EXPECT_TRUE(match_aspect(359.5, set, OrbClass::Planets).across_zero);
    EXPECT_FALSE(match_aspect(0.5, set, OrbClass::Planets).across_zero);
}

TEST(AspectRows, TheSunsOrbsWinOverTheMoonsAndTheMoonsOverThePlanets) {
    const std::string sun = glyph_text(glyph_bodies[0]), moon = glyph_text(glyph_bodies[1]),
                      mars = glyph_text(glyph_bodies[4]);
    // The order of the two sides does not matter: the Sun is found as the second side here and as
    // the first one below.
    EXPECT_EQ(orb_class(moon, sun), OrbClass::Sun);
    EXPECT_EQ(orb_class(sun, mars), OrbClass::Sun);
    EXPECT_EQ(orb_class(mars, moon), OrbClass::Moon);
    EXPECT_EQ(orb_class(mars, glyph_text(glyph_ascendant)), OrbClass::Planets);
}

TEST(AspectRows, AConjunctionAcrossZeroSortsBelowZeroButShowsItsSeparation) {
    const AspectSet set = aspect_set({{0, 1, 1, 1}});
    ListingRow row;
    ASSERT_TRUE(make_aspect_row(at(359.5), at(0.0), OrbClass::Planets, set, aspect_listing(), row));
    // A key of 359.5 degrees would put this chart at the far end of the list, away from the
    // conjunctions just past 0. The key is 359.5 - 360 = -0.5 degrees, in radians.
    EXPECT_NEAR(row.sort_key, -0.5 * kRad, 1e-12);
    EXPECT_EQ(row.separation, format_longitude_dms(359.5 * kRad));
    EXPECT_EQ(row.orb, format_signed_deg_min(-0.5f));
    EXPECT_EQ(row.aspect_glyph, static_cast<char>(192));
}

TEST(AspectRows, GroupedRowsSortByAspectAngleAndExactness) {
    const AspectSet set = aspect_set({{0, 8, 8, 8}, {90, 8, 8, 8}});
    // Deviations 3 (square), -1 (conjunction), 0.5 (conjunction), -2 (square).
    const double separations[] = {93.0, 359.0, 0.5, 88.0};
    std::vector<ListingRow> rows;
    for (double s : separations) {
        ListingRow row;
        // The second side is at 0, so the separation is simply the longitude of the first.
        ASSERT_TRUE(make_aspect_row(at(s), at(0.0), OrbClass::Planets, set, aspect_listing(true), row));
        rows.push_back(row);
    }
    std::vector<double> keys;
    for (const ListingRow& r : rows) keys.push_back(r.sort_key);
    // A grouped key is the aspect's angle plus the size of the deviation, in degrees: 93 gives 90
    // + 3, 359 gives 0 + 1 and 88 gives 90 + 2. The sign is dropped, so charts on both sides of an
    // aspect mix by exactness.
    EXPECT_EQ(keys, (std::vector<double>{93.0, 1.0, 0.5, 92.0}));

    std::deque<ListingRow> sorted(rows.begin(), rows.end());
    sort_listing_rows(sorted);
    std::vector<std::string> orbs;
    for (const ListingRow& r : sorted) orbs.push_back(r.orb);
    EXPECT_EQ(orbs, (std::vector<std::string>{format_signed_deg_min(0.5f), format_signed_deg_min(-1.0f),
                                              format_signed_deg_min(-2.0f), format_signed_deg_min(3.0f)}));

    // Without grouping the same rows sort by separation.
    std::deque<ListingRow> by_separation;
    for (double s : separations) {
        ListingRow row;
        ASSERT_TRUE(make_aspect_row(at(s), at(0.0), OrbClass::Planets, set, aspect_listing(false), row));
        by_separation.push_back(row);
    }
    sort_listing_rows(by_separation);
    std::vector<std::string> order;
    for (const ListingRow& r : by_separation) order.push_back(r.orb);
    // The keys now stand for -1, 0.5, 88 and 93 degrees, so compared with the grouped order the
    // two conjunctions change places.
    EXPECT_EQ(order, (std::vector<std::string>{format_signed_deg_min(-1.0f), format_signed_deg_min(0.5f),
                                               format_signed_deg_min(-2.0f), format_signed_deg_min(3.0f)}));
}

TEST(AspectRows, TheApproachMarkSaysWhetherTheSeparationMovesTowardTheExactAspect) {
    const char toward = static_cast<char>(237), away = static_cast<char>(236);
    // Motion is the longitude now minus a minute later: the faster body has the lower value.
    struct Case {
        float deviation;
        // The more negative motion is the faster one. If the first side is faster, the separation
        // (first minus second) grows, which closes the gap before the aspect and widens it after.
        double first, second;
        char mark;
    };
    // With equal motions the separation stands still, and the mark then follows the side of the
    // aspect: away past it, toward before it. A motion of exactly 0 on either side blanks the
    // mark.
    const Case cases[] = {
        {2.0f, -2e-4, -1e-5, away},     // past the aspect, the first side pulling further ahead
        {2.0f, -1e-5, -2e-4, toward},   // past the aspect, the second side catching up
        {-2.0f, -2e-4, -1e-5, toward},  // before the aspect, the first side closing in
        {-2.0f, -1e-5, -2e-4, away},
        {0.0f, -2e-4, -1e-5, toward},   // exact: counted with "before"
        {2.0f, -1e-5, -1e-5, away},     // equal motions
        {-2.0f, -1e-5, -1e-5, toward},
        {2.0f, 0.0, -1e-5, ' '},        // an angle does not move
        {2.0f, -1e-5, 0.0, ' '},
        {362.0f, -1e-5, -2e-4, toward},  // brought into -180 .. 180 first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviation);
        EXPECT_EQ(approach_mark(c.deviation, c.first, c.second), c.mark);
    }
}

TEST(AspectRows, ASeparationListingKeepsEveryChartWithoutTheAspectColumns) {
    const AspectSet set = aspect_set({{0, 1, 1, 1}});
    AspectRowSettings settings;  // separations
    SideValues first = at(10.0, -1e-5), second = at(200.0, -1e-6);
    first.retrograde = 'R';
    ListingRow row;
    // 170 degrees is far outside the set's single orb of 1, yet the row is made, because a
    // separation listing does not depend on a match.
    ASSERT_TRUE(make_aspect_row(first, second, OrbClass::Planets, set, settings, row));
    EXPECT_NEAR(row.sort_key, 170.0 * kRad, 1e-12);  // 10 - 200 brought into 0 .. 360
    EXPECT_EQ(row.aspect_glyph, 0);
    // 0 means that the column is not in use; a blank would be the mark of an aspect with an
    // unmoving side.
    EXPECT_EQ(row.approach, 0);
    EXPECT_TRUE(row.orb.empty());
    EXPECT_EQ(row.first_retrograde, 'R');
    EXPECT_EQ(row.second_retrograde, ' ');
    EXPECT_EQ(row.first_position, format_zodiac_position_dm(10.0 * kRad, true));

    // An aspect listing keeps no row for a chart without an aspect.
    EXPECT_FALSE(make_aspect_row(first, second, OrbClass::Planets, set, aspect_listing(), row));
}

TEST(EventColumns, TheEventNameAndDateColumnsFollowTheirRules) {
    ChartSlotColumns slot;
    slot[slot_column::F_day] = "14";
    slot[slot_column::F_month] = "3";
    slot[slot_column::F_year] = "1879";
    slot[slot_column::F_gj] = "G";
    DateClockTextOptions day_first;
    day_first.option_date_format = true;

    struct Case {
        const char* event;
        const char* version;
        const char* title;
        const char* first;
        const char* gj;
        const char* event_text;
        const char* name_text;
    };
    // A blank title disappears together with its separator, but a blank first name still leaves
    // the space before the surname, hence two spaces after Dr. With a version mark the event text
    // is cut to 15 characters before the mark is added. Letters are counted, not bytes: the
    // accented event also keeps 15 letters, although they take more bytes.
    const Case cases[] = {
        {"Birth", " ", " ", "Zoë", "G", "Birth", "Zoë Müller"},
        {"Coronation of the king", "?", "Dr", "Anna", "G", "Coronation of t (?)", "Dr Anna Müller"},
        {"Birth", " ", "Dr", " ", "G", "Birth", "Dr  Müller"},
        {"Birth", " ", " ", " ", "J", "Birth", " Müller"},
        {"Éléonore Über Ångström", "#", " ", "Jean", "G", "Éléonore Über Å (#)", "Jean Müller"},
        {"Birth", "x", " ", "Jean", "G", "Birth", "Jean Müller"},  // not a version mark
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event_text);
        slot[slot_column::F_Event] = c.event;
        slot[slot_column::F_Version] = c.version;
        slot[slot_column::F_Title] = c.title;
        slot[slot_column::F_Firstname] = c.first;
        slot[slot_column::F_Surname] = "Müller";
        slot[slot_column::F_gj] = c.gj;
        ListingRow row;
        fill_event_columns(slot, day_first, row);
        EXPECT_EQ(row.event, c.event_text);
        EXPECT_EQ(row.name, c.name_text);
        // A J in the calendar column adds a suffix to the date, while G leaves the date as it is.
        EXPECT_EQ(row.date, format_date_text("14", "3", "1879", day_first) + (std::string(c.gj) == "J" ? " (J)" : ""));
    }
}

}  // namespace
}  // namespace velmorak
