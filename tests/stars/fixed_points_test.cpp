// The fixed points window's rules, and the point it makes active in the next chart.

#include "stars/fixed_points_editor.h"

#include "core/chart_fixture.h"
#include "core/legacy_numeric.h"
#include "data/chart_calculation.h"
#include "data/options_state.h"
#include "data/star_catalogue.h"
#include "stars_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmorak {
namespace {

using testing::StarsFixture;
using Leave = FixedPointsEditor::Leave;

// Drives a fixed points editor over a table of thirteen points and compares what the editor shows
// with what a separately opened record set finds in the table. The editor is a member, so it is
// built before the constructor body adds the points, and activate() has to follow once they are
// there. A test then calls show_point() with a row counted from zero, and the leave, click and
// choose calls act on that row. The last test passes the same fixture's records to the chart
// calculation, so an edit is followed from the editor into a chart.
struct Points : StarsFixture {
    Points() {
        // The sigils run from "i" for Point 1 ('h' + 1) to "u" for Point 13, so each point has a
        // letter of its own to be recognised by.
        for (int k = 1; k <= 13; ++k) add_fixed_point("Point " + std::to_string(k), std::string(1, static_cast<char>('h' + k)));
        editor.activate();
    }
    // Opens the table anew for each read, so the answer does not depend on where the fixture's own
    // record set stands. The row counts from zero: row 2 takes two move_next() calls and ends on
    // Point 3. The walk has no end check, so the row must be one the table holds.
    db::Value stored(std::size_t row, const std::string& field) {
        auto rs = stars_database->open_table("fixed");
        for (std::size_t k = 0; k < row; ++k) rs->move_next();
        return rs->get(field);
    }
    FixedPointsEditor editor{*fixed, messages};
};

TEST(FixedPoints, TheListHoldsTheTwelvePointsChartsReadAndShowsOneOnAClick) {
    Points f;
    // The table holds thirteen records, so Point 13 is there to prove that the list stops at
    // twelve.
    ASSERT_EQ(f.editor.names().size(), 12u);
    EXPECT_EQ(f.editor.names().front(), "Point 1");
    EXPECT_EQ(f.editor.names().back(), "Point 12");
    EXPECT_FALSE(f.editor.frame_visible());

    f.editor.show_point(2);
    ASSERT_TRUE(f.editor.frame_visible());
    const FixedPointDetails& d = f.editor.details();
    EXPECT_EQ(d.name, "Point 3");
    EXPECT_EQ(d.degs, "0");
    EXPECT_EQ(d.world_view, "Geocentric");
    EXPECT_EQ(d.zodiac, "Tropical");
    // Row 2 is the third point, and 'h' + 3 is "k".
    EXPECT_EQ(d.sigil, "k");
    EXPECT_FALSE(d.active);

    EXPECT_EQ(f.editor.click_active(true), Leave::stored);
    EXPECT_EQ(f.stored(2, "active"), db::Value(1));
    f.editor.activate();  // coming back hides the point again
    EXPECT_FALSE(f.editor.frame_visible());
    f.editor.show_point(2);
    EXPECT_TRUE(f.editor.details().active);
}

TEST(FixedPoints, ANewNameIsListedAtOnceAndThePointStaysCurrent) {
    Points f;
    f.editor.show_point(4);
    EXPECT_EQ(f.editor.leave_name("Vertex of my own"), Leave::stored);
    EXPECT_EQ(f.editor.names()[4], "Vertex of my own");
    // No show_point() comes between the two edits. If the rename lost the current row, 123 would
    // not arrive in row 4 and the read below would fail.
    EXPECT_EQ(f.editor.leave_degrees("123"), Leave::stored);
    EXPECT_EQ(f.stored(4, "Name"), db::Value("Vertex of my own"));
    EXPECT_EQ(f.stored(4, "degs"), db::Value(123));
}

TEST(FixedPoints, DegreesAndMinutesAreCheckedBeforeTheyAreStored) {
    struct Case {
        bool degrees;
        const char* text;
        const char* message;  // "" when stored
    };
    const Case cases[] = {
        {true, "0", ""},           {true, "359", ""},         {true, "360", "Valid Range 0 to 359"},
        {true, "-1", "Valid Range 0 to 359"},                 {true, "", "Entry cannot be left BLANK"},
        {true, "1a", "Illegal character - Re-enter number"},  {true, "1.5", "Illegal character - Re-enter number"},
        {false, "0", ""},          {false, "59", ""},         {false, "60", "Range 0 to 59"},
        {false, "", "Entry cannot be left BLANK"},            {false, "3-", "Minus sign not allowed - Re-enter number"},
    };
    Points f;
    f.editor.show_point(0);
    // 17 is in range for both fields and equals none of the accepted entries, so a stored 0, 59 or
    // 359 can only come from the case being run.
    f.editor.leave_degrees("17");
    f.editor.leave_minutes("17");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.degrees ? "degs " : "mins ") + "\"" + c.text + "\"");
        f.messages.clear();
        const Leave result = c.degrees ? f.editor.leave_degrees(c.text) : f.editor.leave_minutes(c.text);
        const db::Value stored = f.stored(0, c.degrees ? "degs" : "mins");
        if (std::string(c.message).empty()) {
            EXPECT_EQ(result, Leave::stored);
            // std::stod throws on an empty text, so the conversion stays in the branch for
            // accepted entries, which are all plain numbers.
            EXPECT_EQ(stored, db::Value(std::stod(c.text)));
            EXPECT_TRUE(f.messages.empty());
        } else {
            EXPECT_EQ(result, Leave::refused_by_check);
            ASSERT_FALSE(f.messages.empty());
            EXPECT_EQ(f.messages.last().text, c.message);
            EXPECT_EQ(f.messages.last().title, "VELMORAK");
        }
        f.editor.leave_degrees("17");
        f.editor.leave_minutes("17");
    }
}

TEST(FixedPoints, TheListsOfferTheirItemsAndStillShowAValueStoredByOtherMeans) {
    Points f;
    f.fixed->move_first();
    // Writes the lower-case spelling straight into the record, because it is not one of the four
    // items the list offers.
    f.fixed->edit();
    f.fixed->set("world_view", "geocentric");
    f.fixed->update();
    f.editor.show_point(0);
    EXPECT_EQ(f.editor.world_view_items(),
              (std::vector<std::string>{"Geocentric", "Heliocentric", "Lemnicentric", "Tychonic", "geocentric"}));
    EXPECT_EQ(f.editor.choose_world_view("Heliocentric"), Leave::stored);
    // The fifth item was there only for the odd stored value; once a regular item replaces it, the
    // list is back to four.
    EXPECT_EQ(f.editor.world_view_items().size(), 4u);
    EXPECT_EQ(f.editor.choose_zodiac("Sidereal SVP"), Leave::stored);
    EXPECT_EQ(f.stored(0, "world_view"), db::Value("Heliocentric"));
    EXPECT_EQ(f.stored(0, "zodiac"), db::Value("Sidereal SVP"));
}

TEST(FixedPoints, ARefusedStoreIsReportedAndTheFieldShowsTheStoredValue) {
    Points f;
    f.editor.show_point(0);
    testing::refuse_updates(f.stars_file(), "fixed");
    EXPECT_EQ(f.editor.leave_degrees("45"), Leave::refused_by_database);
    EXPECT_EQ(f.editor.click_active(true), Leave::refused_by_database);
    EXPECT_EQ(f.editor.leave_name("Lost"), Leave::refused_by_database);
    // One message for each of the three refused edits, with none merged or dropped.
    ASSERT_EQ(f.messages.shown().size(), 3u);
    EXPECT_EQ(f.messages.last().title, "VELMORAK");
    EXPECT_EQ(f.editor.details().degs, "0");
    EXPECT_FALSE(f.editor.details().active);
    EXPECT_EQ(f.editor.details().name, "Point 1");
    EXPECT_EQ(f.editor.names()[0], "Point 1");
    EXPECT_EQ(f.stored(0, "degs"), db::Value(0));

    // The same entry goes through without another show_point(), so a refusal leaves the point
    // current and open to edits.
    testing::allow_updates(f.stars_file(), "fixed");
    EXPECT_EQ(f.editor.leave_degrees("45"), Leave::stored);
}

// An active point at 15°30' of the tropical zodiac for geocentric charts is in the next
// geocentric chart at 15.5°; inactive, or reckoned in another zodiac, it is not.
TEST(FixedPoints, AnActivePointOfTheChartsZodiacAndWorldViewIsInTheChart) {
    Points f;
    f.editor.show_point(0);
    f.editor.leave_degrees("15");
    f.editor.leave_minutes("30");
    f.editor.click_active(true);

    f.program.store("actual_position", false);
    CalculationState state;
    set_start_glyphs(state.position_lists);
    auto& sw = state.calculation_switches;
    sw.planets = sw.sun = sw.moon_longitude = sw.moon_latitude = sw.moon_distance = sw.moon_node = -1;
    sw.series_level = 1;
    CurrentOptionSet current;
    current.current_zodiac = "Tropical";
    current.house_system = "Placidus";
    current.polar_house_system = "None";
    current.stars_in_charts = 1;
    ZodiacState zodiac;
    StarCatalogue catalogue;
    ChartCalculationContext context{state, f.program, current, zodiac, catalogue, f.fixed.get(), f.messages};
    ChartSlots slots;
    slots.slots[1] = testing::slot_of({14, 3, 1987, 9, 40, 51.5, -0.1167});

    // Calculates the whole chart again on each call, so every edit made in between has its effect
    // on the lists. The search then runs from index 1 to geo_count for glyph "i", the sigil of
    // Point 1, and turns the radians found into degrees. An empty result means that the point is
    // not in the chart.
    auto point_longitude = [&]() -> std::optional<double> {
        calculate_chart(context, slots, 1, 0);
        const auto& p = state.position_lists;
        for (int i = 1; i <= p.geo_count; ++i)
            if (p.geo_glyphs[static_cast<std::size_t>(i)] == "i")
                return p.geo_longitudes[static_cast<std::size_t>(i)] * kRadToDeg;
        return std::nullopt;
    };
    const auto active = point_longitude();
    ASSERT_TRUE(active.has_value());
    // 15 degrees and 30 minutes are 15 + 30/60 = 15.5; the tolerance covers the trip through
    // radians.
    EXPECT_NEAR(*active, 15.5, 1e-9);

    f.editor.choose_zodiac("Draconic");
    EXPECT_FALSE(point_longitude().has_value());
    // Each condition is put back before the next is broken, so every absence has a single cause.
    f.editor.choose_zodiac("Tropical");
    f.editor.choose_world_view("Heliocentric");
    EXPECT_FALSE(point_longitude().has_value());
    f.editor.choose_world_view("Geocentric");
    f.editor.click_active(false);
    EXPECT_FALSE(point_longitude().has_value());
    EXPECT_TRUE(f.messages.empty());
}

}  // namespace
}  // namespace velmorak
