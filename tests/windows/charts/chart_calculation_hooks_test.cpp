// A chart of the program's own state on the delivered databases: the built-in
// reference event with the chart options as stored.

#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"
#include "data/aspect_set.h"
#include "data/option_database.h"
#include "windows/charts/chart_calculation_hooks.h"
#include "windows/shell/program.h"
#include "windows/shell/shell_fixture.h"
#include "windows/shell/startup.h"
#include "support/test_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace velmorak {
namespace {

// Runs the calculation through the context taken from the program, with the chart options as
// loaded, and then checks the results where it leaves them, in program.calculation.
TEST(ChartCalculationHooks, ReferenceEventOnTheDeliveredDatabases) {
    for (const char* file : {"option.mdb", "outer3.mdb", "asteroid.mdb", "stars.mdb"}) VELMORAK_NEED_TEST_DATA(file);
    const std::string data = testing::test_data_folder();
    const char* folder = data.c_str();
    RecordingMessages messages;
    Program program(messages, folder);
    initialise_chart_slots(program.chart_slots);
    test::read_option_database(program, messages, folder);
    open_outer3_database(program.reference_databases, messages, folder);
    open_asteroid_database(program.reference_databases, messages, folder);
    open_stars_database(program.reference_databases, messages, folder);
    // The stored options are copied into the current option set here, so this has to follow the
    // reading of the option database and come before calculate_chart.
    load_chart_options(program.chart_options, program.current_option_set);
    program.display.world_view = "Geocentric";
    program.calculation.calculation_switches = {-1, -1, -1, -1, -1, -1, 1};

    ChartCalculationContext context = chart_calculation_context(program);
    calculate_chart(context, program.chart_slots, reference_event_slot, -1);
    const auto& p = program.calculation.position_lists;
    EXPECT_GE(p.geo_count, 10);
    // The position lists count from 1 and glyph_bodies counts from 0, so entry 1 pairs with body 0
    // here. The heliocentric list starts at glyph_bodies[10] instead.
    EXPECT_EQ(p.geo_glyphs[1], glyph_text(glyph_bodies[0]));
    EXPECT_EQ(p.helio_glyphs[1], glyph_text(glyph_bodies[10]));
    EXPECT_GT(p.helio_distances[7], 15.0);  // Uranus from its table
    // 3 April 33 (Julian), 15:00 local mean time at 35°14' east.
    EXPECT_NEAR(program.calculation.time.chart_julian_day,
                julian_day(3, 4, 33, "J", 15.0 / 24.0 - (35.0 + 14.0 / 60.0) / 360.0), 1e-9);
    // The place is kept in radians: 31°46' is 31.7667 degrees, about 0.5544.
    EXPECT_NEAR(program.calculation.chart.place_latitude, (31.0 + 46.0 / 60.0) * kDegToRad, 1e-12);
    EXPECT_TRUE(messages.empty());

    // The date is passed in a variable of the caller. Positions for a date 100 days later must
    // leave that variable exactly as it was, hence the comparison without a tolerance.
    double jd = program.calculation.time.chart_julian_day + 100.0;
    const double kept = jd;
    calculate_positions(context, jd);
    EXPECT_EQ(jd, kept);
}

// Feeds the lists by hand, so no database is needed. The geocentric bodies become the columns and
// the heliocentric ones the rows, while glyph() takes the row before the column.
TEST(ChartCalculationHooks, AspectFigureTakesColumnsFirstAndRowsSecond) {
    RecordingMessages messages;
    Program program(messages, ".");
    auto& p = program.calculation.position_lists;
    p.display_count = 2;
    p.display_glyphs[1] = glyph_text(glyph_bodies[0]);
    p.display_glyphs[2] = glyph_text(glyph_bodies[1]);
    p.display_longitudes[1] = 10.0 * kDegToRad;
    p.display_longitudes[2] = 100.0 * kDegToRad;
    p.helio_count = 3;  // Earth, Mercury, Venus at their start glyphs
    p.helio_longitudes[1] = 190.0 * kDegToRad;
    p.helio_longitudes[2] = 10.5 * kDegToRad;
    p.helio_longitudes[3] = 40.0 * kDegToRad;
    AspectSet& a = program.aspect_set;
    // Entry 0 of each aspect array is a filler, so the two aspects sit at 1 (0 degrees) and 2 (90
    // degrees).
    a.aspect_count = 2;
    a.aspect_angles = {0, 0, 90};
    a.aspect_digraphs = {"", "CJ", "SQ"};
    a.aspect_set_glyphs = {"", glyph_text(192), glyph_text(197)};
    a.aspect_aspectogram = {0, 1, 1};
    // All five orb tables get the same 2 degrees, so the outcome does not depend on which table a
    // pair of bodies is looked up in.
    for (auto* orbs : {&a.orbs_sun, &a.orbs_moon, &a.orbs_planets, &a.orbs_elements, &a.orbs_stars})
        *orbs = {0, 2, 2};
    AspectFigure figure;
    chart_aspect_figure(program, AspectPairs::GeoHelio, figure);
    EXPECT_EQ(figure.first_count, 2);
    EXPECT_EQ(figure.second_count, 3);
    // The lists hold radians and the figure holds degrees as floats: 100 degrees converted on the
    // way in must come out as 100 again.
    EXPECT_FLOAT_EQ(figure.first_longitudes[2], 100.0f);
    EXPECT_FLOAT_EQ(figure.second_longitudes[3], 40.0f);
    // Mercury at 10.5 is half a degree from the Sun at 10, inside the orb of 2 for the
    // conjunction. The Earth at 190 is exactly 90 from the Moon at 100.
    EXPECT_EQ(figure.glyph(2, 1), glyph_text(192));  // Mercury (row 2) on the Sun (column 1)
    EXPECT_EQ(figure.glyph(1, 2), glyph_text(197));  // the Earth square the Moon
    EXPECT_TRUE(figure.glyph(1, 1).empty());         // the Earth against the Sun is never tested
    // Venus at 40 stands 30 degrees from the Sun, far from both 0 and 90, so the cell stays empty.
    EXPECT_TRUE(figure.glyph(3, 1).empty());
}

}  // namespace
}  // namespace velmorak
