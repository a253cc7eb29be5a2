// Part of fortune, the extra point, fixed points and finding an entry by its glyph.

#include "core/chart_points.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

constexpr double deg = kDegToRad;

// Entries count from 1. The heliocentric list starts with one body fewer than the other two. Only
// glyphs and counts are filled: a test that needs longitudes sets its own, and display glyphs stay
// unset although the display count is 10.
CalculationState lists_with_start_glyphs() {
    CalculationState state;
    auto& p = state.position_lists;
    for (int i = 1; i <= 10; ++i) p.geo_glyphs[i] = glyph_text(geo_glyphs_start[i]);
    for (int i = 1; i <= 9; ++i) p.helio_glyphs[i] = glyph_text(helio_glyphs_start[i]);
    for (int i = 1; i <= 10; ++i) p.lemni_glyphs[i] = glyph_text(lemni_glyphs_start[i]);
    p.geo_count = 10;
    p.helio_count = 9;
    p.lemni_count = 10;
    p.display_count = 10;
    return state;
}

// By day the point is ascendant + Moon - Sun, by night ascendant + Sun - Moon. It is day while the
// Sun lies 0 to 180 degrees behind the ascendant, both ends included. First row: 100 + 200 - 40 =
// 260; second row: 100 + 160 - 200 = 60. With the Sun at 280, exactly opposite, the day formula
// gives 20 where the night one would give 180. In the last row 350 + 340 - 300 stays at 390, so
// callers get an angle that may pass a full turn.
TEST(ChartPoints, PartOfFortuneByDayAndByNight) {
    struct Case {
        double ascendant, sun, moon, expected;
    } cases[] = {
        {100, 40, 200, 260},   // day
        {100, 160, 200, 60},   // night
        {100, 100, 200, 200},  // Sun on the ascendant: day, equals the Moon
        {100, 280, 200, 20},   // Sun on the descendant: day formula
        {350, 300, 340, 390},  // not reduced
    };
    for (const Case& c : cases) {
        CalculationState state;
        state.houses.ascendant = c.ascendant * deg;
        state.position_lists.geo_longitudes[1] = c.sun * deg;
        state.position_lists.geo_longitudes[2] = c.moon * deg;
        calculate_part_of_fortune(state);
        EXPECT_NEAR(state.chart.part_of_fortune_longitude, c.expected * deg, 1e-12) << c.ascendant << " " << c.sun;
    }
}

// The point is ascendant + Chiron - midpoint, here 120 + 50 - midpoint. The midpoint is Saturn
// plus half the signed shorter way to Uranus: 10 and 350 meet at 0, not at the plain mean of 180.
// Swapped, they give 350 + 10 = 360, and the result of -190 is not reduced. In an exact opposition
// the half turn counts as forward from Saturn, so 0 and 180 give 90 but 180 and 0 give 270.
TEST(ChartPoints, ExtraPointUsesTheShorterSaturnUranusMidpoint) {
    struct Case {
        double saturn, uranus, midpoint;
    } cases[] = {{10, 350, 0}, {350, 10, 360}, {0, 180, 90}, {180, 0, 270}};
    for (const Case& c : cases) {
        CalculationState state = lists_with_start_glyphs();
        auto& p = state.position_lists;
        p.geo_count = 11;
        p.geo_glyphs[11] = glyph_text(glyph_chiron);
        p.geo_longitudes[11] = 50 * deg;
        p.geo_longitudes[7] = c.saturn * deg;
        p.geo_longitudes[8] = c.uranus * deg;
        state.houses.ascendant = 120 * deg;
        midpoint_sensitive_point(state);
        EXPECT_NEAR(state.chart.extra_point_longitude, (170 - c.midpoint) * deg, 1e-12) << c.saturn;
    }
}

// The Tychonic view searches the geocentric list, where Mars is entry 5; the heliocentric list has
// it at 4. Geo/Helio names no single list, so even a glyph present in both gives 0.
TEST(ChartPoints, FindBodyIndexPerWorldView) {
    CalculationState state = lists_with_start_glyphs();
    const std::string mars = glyph_text(glyph_bodies[4]);
    const std::string earth = glyph_text(glyph_bodies[10]);
    struct Case {
        const char* view;
        std::string glyph;
        std::int16_t index;
    } cases[] = {{"Geocentric", mars, 5}, {"Tychonic", mars, 5},  {"Heliocentric", mars, 4},
                 {"Lemnicentric", mars, 5}, {"Geo/Helio", mars, 0}, {"Geocentric", earth, 0},
                 {"Heliocentric", earth, 1}};
    for (const Case& c : cases) {
        // No case expects 99, so an expected 0 shows that the search wrote its answer and did not
        // just leave the argument as it was.
        std::int16_t index = 99;
        find_body_index(state, c.view, c.glyph, index);
        EXPECT_EQ(index, c.index) << c.view;
    }
    // The first of two equal glyphs is found; entries past the count are not searched.
    state.position_lists.geo_glyphs[11] = mars;
    state.position_lists.geo_glyphs[12] = "x";
    // The count takes in the second Mars at 11 but stops short of the "x" at 12.
    state.position_lists.geo_count = 11;
    std::int16_t index = 0;
    find_body_index(state, "Geocentric", mars, index);
    EXPECT_EQ(index, 5);
    // The index still holds 5 from the search before, so this also shows that a miss overwrites an
    // earlier hit.
    find_body_index(state, "Geocentric", "x", index);
    EXPECT_EQ(index, 0);
}

// The defaults make a complete, active record for a tropical chart, so a test names only what it
// varies. The view comes first here, unlike the field order of the record.
FixedPointRecord point(std::string view, double degs = 15, double mins = 30, std::string sigil = "q",
                       double active = 1, std::string zodiac = "Tropical") {
    return FixedPointRecord{active, zodiac, degs, mins, view, sigil};
}

TEST(ChartPoints, FixedPointsGoToTheListsOfTheirWorldView) {
    // 15 degrees 30 minutes in radians: 15.5 * pi / 180.
    const double lon = 0.2705260340591208;
    const FixedPointRecord records[] = {point("Geocentric"), point("Heliocentric", 1, 0, "h"),
                                        point("Lemnicentric", 2, 0, "l")};
    // The numbers are entries added to the starting counts. A geocentric point enters the
    // geocentric and display lists together. Geo/Helio takes points of both its views but not
    // lemnicentric ones, and the Tychonic view takes none of these three. Only the lemnicentric
    // chart raises the fixed point count.
    struct Case {
        const char* chart_view;
        int geo, display, helio, lemni, fixed;
    } cases[] = {{"Geocentric", 1, 1, 0, 0, 0},   {"Tychonic", 0, 0, 0, 0, 0}, {"Heliocentric", 0, 0, 1, 0, 0},
                 {"Lemnicentric", 0, 0, 0, 1, 1}, {"Geo/Helio", 1, 1, 1, 0, 0}};
    for (const Case& c : cases) {
        CalculationState state = lists_with_start_glyphs();
        add_fixed_points(state, records, "Tropical", c.chart_view, ListReserve{});
        const auto& p = state.position_lists;
        EXPECT_EQ(p.geo_count, 10 + c.geo) << c.chart_view;
        EXPECT_EQ(p.display_count, 10 + c.display) << c.chart_view;
        EXPECT_EQ(p.helio_count, 9 + c.helio) << c.chart_view;
        EXPECT_EQ(p.lemni_count, 10 + c.lemni) << c.chart_view;
        EXPECT_EQ(state.chart.fixed_point_count, c.fixed) << c.chart_view;
        if (c.geo) {
            EXPECT_DOUBLE_EQ(p.geo_longitudes[11], lon);
            EXPECT_DOUBLE_EQ(p.display_longitudes[11], lon);
            // A record gives a longitude alone, so the point is placed on the ecliptic.
            EXPECT_EQ(p.geo_latitudes[11], 0.0);
            EXPECT_EQ(p.geo_glyphs[11], "q");
            EXPECT_EQ(p.display_glyphs[11], "q");
        }
        if (c.helio) {
            EXPECT_EQ(p.helio_glyphs[10], "h");
        }
        if (c.lemni) {
            EXPECT_EQ(p.lemni_glyphs[11], "l");
        }
    }
}

TEST(ChartPoints, FixedPointsThatAreOffOrIncompleteAddNothing) {
    // One defect per record, so each condition is tested by itself: active must be exactly 1 (0
    // and 2 both fail), and the zodiac name is compared with its capitals.
    FixedPointRecord incomplete[] = {point("Geocentric", 15, 30, "q", 0), point("Geocentric", 15, 30, "q", 2),
                                     point("Geocentric", 15, 30, "q", 1, "tropical"), point("Geocentric"),
                                     point("Geocentric"), point("Geocentric")};
    // These three start out valid and lose one field each. Missing minutes are not read as 0; the
    // whole record is skipped.
    incomplete[3].degs.reset();
    incomplete[4].mins.reset();
    incomplete[5].sigil.reset();
    CalculationState state = lists_with_start_glyphs();
    add_fixed_points(state, incomplete, "Tropical", "Geocentric", ListReserve{});
    EXPECT_EQ(state.position_lists.geo_count, 10);
    EXPECT_EQ(state.position_lists.display_count, 10);
}

TEST(ChartPoints, FixedPointsThatDoNotFitAreLeftOutAndTheRestKept) {
    std::vector<FixedPointRecord> records;
    for (int i = 0; i < 12; ++i) records.push_back(point("Geocentric", i, 0, std::string(1, static_cast<char>('a' + i))));
    // The geocentric chart passes over this record. In the lemnicentric chart below it is the only
    // one that could be added, so the full list is tested by it alone.
    records.push_back(point("Lemnicentric"));
    CalculationState state = lists_with_start_glyphs();
    auto& p = state.position_lists;
    p.geo_count = 25;
    p.display_count = 25;
    // Six entries are held back in both the geocentric and the display list, so the fixed points
    // must stop six short of each array's size.
    const ListReserve reserve{6, 6, 0, 0};  // nodes, perigee, extra point, part of fortune ...
    add_fixed_points(state, records, "Tropical", "Geocentric", reserve);
    EXPECT_EQ(p.geo_count, kGeoSize - 6);
    EXPECT_EQ(p.display_count, kDisplaySize - 6);
    EXPECT_EQ(p.geo_glyphs[26], "a");  // table order kept
    // The first point went to 26, so the eighth, "h", lands at 26 + 7 = 33.
    EXPECT_EQ(p.geo_glyphs[33], "h");
    // A full lemnicentric list leaves the point out and the count alone.
    CalculationState lemni = lists_with_start_glyphs();
    lemni.position_lists.lemni_count = kLemniSize;
    add_fixed_points(lemni, records, "Tropical", "Lemnicentric", ListReserve{});
    EXPECT_EQ(lemni.position_lists.lemni_count, kLemniSize);
    // With room in the list the same kind of record gives a count of 1, as in the table test
    // above.
    EXPECT_EQ(lemni.chart.fixed_point_count, 0);
}

}  // namespace
}  // namespace velmorak
