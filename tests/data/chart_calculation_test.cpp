// The chart calculation over the program's option records, chart slots, chart stars
// and fixed table: the options as read for each call, progressions and directions,
// and the aspect matrices between two charts.

#include "core/chart_fixture.h"
#include "core/angles.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"
#include "data/aspect_set.h"
#include "data/chart_calculation.h"
#include "data/chart_options.h"
#include "data/option_views.h"
#include "data/program_options.h"
#include "data/star_catalogue.h"
#include "options_fixture.h"
#include "support/calculation_inputs.h"
#include "platform/runtime_error.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmorak {
namespace {

using testing::EventSpec;
using testing::Fields;
using testing::OptionDatabaseFixture;
using testing::slot_of;

// No field is given a default here, so a record that leaves out degs and mins has no degrees, as
// one in the table test does.
db::TableDef fixed_table() {
    db::TableDef t{"fixed", {}, {}};
    for (const char* f : {"Name", "zodiac", "world_view", "sigil"}) t.fields.push_back({f, db::FieldType::Text, 50});
    for (const char* f : {"degs", "mins", "active"}) t.fields.push_back({f, db::FieldType::Integer});
    return t;
}

// Brings together what a calculation reads: the option record, the slots, the open fixed table and
// the context that ties them to the state. A test fills slots or changes settings first and then
// calculates; the results land in f.state, where the next calculation overwrites them.
struct ChartCalculationFixture : testing::CalculationInputs {
    OptionDatabaseFixture options;
    ChartSlots slots;
    std::unique_ptr<db::Recordset> fixed;
    std::unique_ptr<ChartCalculationContext> context;
    AspectSet aspects;

    explicit ChartCalculationFixture(Fields preferences = {{"actual_position", false},
                                                           {"exclude_ascendant", false},
                                                           {"exclude_midheaven", false}}) {
        // The option record has to exist before its recordset is opened and moved to the first
        // record, because the options are read from the record it stands on.
        options.add("option_name", preferences);
        options.database->create_table(fixed_table());
        program_options.recordset = options.database->open_table("option_name");
        program_options.recordset->move_first();
        fixed = options.database->open_table("fixed");
        current.current_zodiac = "Tropical";
        current.house_system = "Placidus";
        current.polar_house_system = "None";
        current.house_direction = -1;
        current.house_type = -1;
        current.show_part_of_fortune = 1;
        set_start_glyphs(state.position_lists);
        auto& sw = state.calculation_switches;
        sw.planets = sw.sun = sw.moon_longitude = sw.moon_latitude = sw.moon_distance = sw.moon_node = -1;
        sw.series_level = 1;
        // Made last, since it takes a plain pointer to the fixed table. That recordset is declared
        // before the context and so outlives it.
        context = std::make_unique<ChartCalculationContext>(calculation_context(fixed.get()));
        // One conjunction in the figure.
        aspects.aspect_set_name = "Test";
        // The aspect lists count from 1 and element 0 is a filler, so {0, 0} is one aspect at
        // angle 0 and {0, 1} gives it an orb of 1.
        aspects.aspect_count = 1;
        aspects.aspect_angles = {0, 0};
        aspects.aspect_digraphs = {"", "CJ"};
        aspects.aspect_set_glyphs = {"", std::string(1, static_cast<char>(192))};
        aspects.aspect_aspectogram = {0, 1};
        for (auto* orbs : {&aspects.orbs_sun, &aspects.orbs_moon, &aspects.orbs_planets, &aspects.orbs_elements,
                           &aspects.orbs_stars})
            *orbs = {0, 1};
    }

    // Sets only the fields named and leaves the others as add_new made them. It works on the same
    // recordset the context reads, so the next chart finds the new record.
    void add_fixed(Fields fields) {
        fixed->add_new();
        for (const auto& [name, value] : fields) fixed->set(name, value);
        fixed->update();
    }
};

// 14 March 1987, 09:40. Tests copy it and change single values, so that two charts differ only in
// what is being tested.
const EventSpec kRadix{14, 3, 1987, 9, 40, 51.5, -0.1167};

TEST(ChartCalculation, FixedTableReadForEveryChartTwelveRecordsAtMost) {
    ChartCalculationFixture f;
    f.current.stars_in_charts = -1;
    // Thirteen active records with the glyphs "a" to "m", at 0, 10 and so on to 120 degrees. Ten
    // bodies come before them, so "a" takes place 11 and the twelfth, "l", place 22; "m" is one
    // too many.
    for (int i = 0; i < 13; ++i) {
        f.add_fixed({{"Name", "P" + std::to_string(i)}, {"zodiac", "Tropical"}, {"world_view", "Geocentric"},
                     {"sigil", std::string(1, static_cast<char>('a' + i))}, {"degs", 10 * i}, {"mins", 0},
                     {"active", 1}});
    }
    f.add_fixed({{"Name", "Null degrees"}, {"zodiac", "Tropical"}, {"world_view", "Geocentric"}, {"sigil", "z"},
                 {"active", 1}});
    f.slots.slots[1] = slot_of(kRadix);
    calculate_chart(*f.context, f.slots, 1, 0);
    // A reference, so after the second calculation it shows the new chart without being taken
    // again.
    const auto& p = f.state.position_lists;
    EXPECT_EQ(p.geo_base_count, 10);
    EXPECT_EQ(p.geo_glyphs[11], "a");
    EXPECT_EQ(p.geo_glyphs[22], "l");  // the twelfth record
    for (int i = 1; i <= p.geo_count; ++i) {
        EXPECT_NE(p.geo_glyphs[i], "m");
        EXPECT_NE(p.geo_glyphs[i], "z");
    }

    // A change to the table shows at the next chart.
    f.fixed->move_first();
    f.fixed->edit();
    f.fixed->set("active", 0);
    f.fixed->update();
    calculate_chart(*f.context, f.slots, 1, 0);
    // With "a" switched off, "b" moves up to its place. A table kept from the first chart would
    // still give "a" here.
    EXPECT_EQ(p.geo_glyphs[11], "b");
}

// With False both readings of the light-time option agree, as the second fixture shows; with Null
// they part, true for the bodies and false for the stars. Reading the field once and sharing the
// answer would lose that difference.
TEST(ChartCalculation, NullOptionFields) {
    ChartCalculationFixture f({{"actual_position", db::Value()}, {"exclude_ascendant", db::Value()},
                               {"exclude_midheaven", false}});
    const ChartInputs in = chart_inputs(*f.context);
    EXPECT_TRUE(in.actual_position);         // no light-time correction
    EXPECT_FALSE(in.stars_actual_position);  // but the stars' aberration is applied
    EXPECT_TRUE(in.exclude_ascendant);       // nothing appended
    EXPECT_FALSE(in.exclude_midheaven);
    ChartCalculationFixture g;
    const ChartInputs apparent = chart_inputs(*g.context);
    EXPECT_FALSE(apparent.actual_position);
    EXPECT_FALSE(apparent.stars_actual_position);
}

// One number below the table and one above it. A call that returns without an error runs into
// FAIL, so silence does not pass.
TEST(ChartCalculation, SlotNumberOutsideTheTable) {
    ChartCalculationFixture f;
    for (std::int16_t slot : {std::int16_t{-1}, std::int16_t{22}}) {
        try {
            calculate_chart(*f.context, f.slots, slot, 0);
            FAIL() << slot;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), error_number::subscript_out_of_range);
        }
    }
}

TEST(ChartCalculation, SecondaryProgressionHousesFromTheProgressedSiderealTime) {
    ChartCalculationFixture f;
    f.slots.slots[1] = slot_of(kRadix);
    EventSpec target = kRadix;
    target.day = 13;  // 30 days later, at another place
    target.month = 4;
    target.latitude = -33.0;
    target.longitude = 100.0;
    f.slots.slots[9] = slot_of(target);
    // Each chart is calculated alone first and its values are copied out, because the progressed
    // calculation writes over the same state.
    calculate_chart(*f.context, f.slots, 1, 0);
    const double radix_lst = f.state.time.local_sidereal_time;
    const double radix_jd = f.state.time.chart_julian_day;
    calculate_chart(*f.context, f.slots, 9, 0);
    const double target_jd = f.state.time.chart_julian_day;
    const auto target_sun = f.state.position_lists.geo_longitudes[1];
    const double target_lst = f.state.time.local_sidereal_time;
    const double target_fortune = f.state.position_lists.display_longitudes[f.state.position_lists.geo_count];

    f.context->progression_method = "Secondary";
    calculate_progressed_event(*f.context, f.slots, 1, 9);
    // Sidereal time gains 24 hours in 365.2422 days, so 30 days add 30 * 24 / 365.2422 = 1.9713
    // hours to the radix time.
    const double pst = radix_lst + (target_jd - radix_jd) * 24.0 / 365.2422;
    EXPECT_NEAR(f.state.chart.progressed_sidereal_time, pst, 1e-9);
    EXPECT_NEAR((target_jd - radix_jd) * 24.0 / 365.2422, 1.97130, 1e-5);
    // The positions are exactly those of the target chart; only the houses come from the
    // progressed time. The display entry at geo_count keeps the target's value as well, although
    // the ascendant has changed.
    EXPECT_EQ(f.state.position_lists.geo_longitudes[1], target_sun);
    EXPECT_EQ(f.state.time.local_sidereal_time, target_lst);  // the target's own
    EXPECT_EQ(f.state.position_lists.display_longitudes[f.state.position_lists.geo_count], target_fortune);
    Houses expected;
    // The houses belong to the target's latitude, -33, and not to the radix at 51.5. The obliquity
    // and zodiac offset are the ones the progressed calculation left in the state.
    calculate_houses(expected, pst, -33.0, house_options(f.current),
                     EclipticObliquity{f.state.obliquity, f.state.sin_obliquity, f.state.cos_obliquity},
                     f.state.zodiac_offset, "Asc");
    EXPECT_EQ(f.state.houses.ascendant, expected.ascendant);
    EXPECT_EQ(f.state.houses.house_cusps, expected.house_cusps);
    // A progressed chart carries no retrograde marks.
    for (const auto& mark : f.state.position_lists.geo_retrograde) EXPECT_TRUE(mark.empty());
}

TEST(ChartCalculation, SolarArcAndOneDegreeDirections) {
    ChartCalculationFixture f;
    f.slots.slots[1] = slot_of(kRadix);
    EventSpec later = kRadix;
    later.year = 1997;  // ten years (3653 days) after the radix
    f.slots.slots[9] = slot_of(later);
    // The later chart is needed only for its Sun, so it goes first. The radix follows, and its
    // lists and houses are copied whole before the directions overwrite them.
    calculate_chart(*f.context, f.slots, 9, 0);
    const double progressed_sun = f.state.position_lists.geo_longitudes[1];
    calculate_chart(*f.context, f.slots, 1, 0);
    const auto radix = f.state.position_lists;
    const Houses radix_houses = f.state.houses;

    // The solar arc is the way from the radix Sun to the later Sun; after ten years the Sun is
    // back near its place, so this arc stays below one degree. "OD" adds one degree for each
    // 365.2422 days: 3653 days give 10.0016 degrees. The two arcs are far enough apart to show a
    // mix-up of the methods.
    struct Case {
        const char* method;
        double arc;
    } cases[] = {{"Solar Arc", signed_difference_rad(progressed_sun, radix.geo_longitudes[1])},
                 {"OD", 3653.0 * kDegToRad / 365.2422}};
    for (const Case& c : cases) {
        f.context->progression_method = c.method;
        calculate_progressed_event(*f.context, f.slots, 1, 9);
        const auto& p = f.state.position_lists;
        // Compared as a plain sum, so the directed longitude must not be brought back into one
        // circle after the arc is added.
        for (int i = 1; i <= p.geo_count; ++i) EXPECT_NEAR(p.geo_longitudes[i], radix.geo_longitudes[i] + c.arc, 1e-12);
        for (int i = 1; i <= p.display_count; ++i)
            EXPECT_NEAR(p.display_longitudes[i], radix.display_longitudes[i] + c.arc, 1e-12);
        // Angles and cusps are turned by the same arc as the bodies, not worked out again from a
        // new sidereal time.
        EXPECT_NEAR(f.state.houses.ascendant, radix_houses.ascendant + c.arc, 1e-12);
        EXPECT_NEAR(f.state.houses.midheaven, radix_houses.midheaven + c.arc, 1e-12);
        EXPECT_NEAR(f.state.houses.house_cusps[7], radix_houses.house_cusps[7] + c.arc, 1e-12);
        EXPECT_EQ(p.helio_longitudes[4], radix.helio_longitudes[4]);  // not directed
        EXPECT_EQ(p.geo_latitudes[5], radix.geo_latitudes[5]);
    }
    EXPECT_NEAR(cases[1].arc * kRadToDeg, 10.0016, 1e-4);
}

// Slot 1 serves as both radix and target, so the slots are valid and only the method name can be
// the cause. The message is shown before the error leaves the call, and its text is checked whole.
TEST(ChartCalculation, UnknownProgressionMethodEndsTheProgram) {
    ChartCalculationFixture f;
    f.slots.slots[1] = slot_of(kRadix);
    f.context->progression_method = "Primary";
    EXPECT_THROW(calculate_progressed_event(*f.context, f.slots, 1, 1), FatalError);
    EXPECT_EQ(f.messages.last().title, "Fatal Error in CALCULATE PROGRESSED EVENT");
    EXPECT_EQ(f.messages.last().text, "QZ12-This is a fatal error. Please contact Wessikar");
}

TEST(ChartCalculation, SameEventInBothChartsOfADoubleChart) {
    ChartCalculationFixture f;
    f.slots.slots[1] = slot_of(kRadix);
    f.slots.slots[2] = slot_of(kRadix);
    const TwoChartSlots two{1, 2, 1, {}};
    aspect_matrix_helio_two_events(*f.context, slot_table(f.slots), two, f.aspects);
    const AspectMatrix& m = f.state.aspect_matrices.helio;
    EXPECT_EQ(f.state.aspect_matrices.matrix_sizes[0], 9);
    EXPECT_EQ(f.state.aspect_matrices.matrix_sizes[1], 9);
    // Every body meets itself on the diagonal: the difference is exactly 0, within the orb of 1,
    // so the conjunction's digraph stands there.
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(m.angle(i, i), 0.0f);
        EXPECT_EQ(m.code(i, i, 0), "CJ");
        EXPECT_TRUE(m.code(i, i, 2).empty());  // a conjunction never in the figure here
    }
    aspect_matrix_geo_progressed(*f.context, slot_table(f.slots), two, f.aspects);
    const AspectMatrix& g = f.state.aspect_matrices.geo;
    EXPECT_EQ(g.columns(), f.state.position_lists.display_count);
    EXPECT_EQ(g.code(3, 3, 0), "CJ");
    EXPECT_EQ(f.state.aspect_matrices.first_chart_glyphs[3], f.state.position_lists.display_glyphs[3]);
    // geo_motion is compared as a longitude, not a speed: the mark is missing exactly when it is
    // not below the body's own longitude without nutation. The check ties the mark to these
    // numbers, whichever way the body moves.
    EXPECT_EQ(f.state.position_lists.geo_retrograde[3].empty(), f.state.position_lists.geo_motion[3] >=
                                                                     f.state.position_lists.geo_longitudes[3] -
                                                                         f.state.nutation_longitude);
}

// Element 1 of a slot is its name, and the name decides whether the slot is progressed.
// "Progressed: radix" does it; a small first letter or the shorter "Progress" leaves the chart
// plain.
TEST(ChartCalculation, ProgressedSlotNamesProgressThePredictiveSlot) {
    ChartCalculationFixture f;
    f.slots.slots[1] = slot_of(kRadix);
    EventSpec later = kRadix;
    later.year = 2017;
    f.slots.slots[11] = slot_of(later);
    f.slots.slots[3] = slot_of(kRadix);
    f.context->progression_method = "OD";
    // Gives the Sun to expect in the progressed case. From 1987 to 2017 are 10958 days, so "OD"
    // moves it by about 30.002 degrees, far beyond the tolerance below.
    calculate_progressed_event(*f.context, f.slots, 1, 11);
    const double progressed_sun = f.state.position_lists.display_longitudes[1];
    calculate_chart(*f.context, f.slots, 11, 0);
    const double plain_sun = f.state.position_lists.display_longitudes[1];

    const struct {
        const char* name;
        double sun;
    } cases[] = {{"Progressed: radix", progressed_sun}, {"progressed: radix", plain_sun}, {"Progress", plain_sun}};
    for (const auto& c : cases) {
        f.slots.slots[11][1] = c.name;
        aspect_matrix_geo_progressed(*f.context, slot_table(f.slots), TwoChartSlots{3, 11, 1, {}}, f.aspects);
        // Row 1, column 0 is the header of the first row and holds the Sun of slot 11, in the form
        // header_longitude gives.
        EXPECT_NEAR(f.state.aspect_matrices.geo.angle(1, 0), header_longitude(c.sun), 1e-4) << c.name;
    }
}

TEST(ChartCalculation, GeoHelioBetweenChartsOfDifferentLengths) {
    ChartCalculationFixture f;
    f.context->world_view = "Geo/Helio";
    EventSpec polar = kRadix;
    polar.latitude = 75.0;  // beyond the polar circle: the polar system "None"
    f.slots.slots[1] = slot_of(polar);
    f.slots.slots[2] = slot_of(kRadix);
    const TwoChartSlots two{1, 2, 1, {}};
    // Marks to recognise afterwards: the geo/helio matrix must leave these sizes alone, so the 7
    // has to survive.
    f.state.aspect_matrices.matrix_sizes = {7, 8};
    calculate_chart(*f.context, f.slots, 1, 0);
    ASSERT_EQ(f.state.houses.houses_in_use, "None");
    const int short_count = f.state.position_lists.display_count;
    calculate_chart(*f.context, f.slots, 2, 0);
    const int long_count = f.state.position_lists.display_count;
    // The rest of the test means something only if the two lists differ in length.
    ASSERT_GT(long_count, short_count);

    // Chart A (columns) has no houses; chart B's display list is longer.
    aspect_matrix_geo_helio_two_events(*f.context, slot_table(f.slots), two, f.aspects, 0);
    const AspectMatrix& m = f.state.aspect_matrices.geo_helio;
    EXPECT_EQ(m.columns(), long_count);
    EXPECT_EQ(m.rows(), f.state.position_lists.helio_count);
    // Chart A has no body for these columns, so their header stays 0 and no row may hold an aspect
    // there.
    for (int c = short_count + 1; c <= long_count; ++c) {
        EXPECT_EQ(m.angle(0, c), 0.0f);
        for (int r = 1; r <= m.rows(); ++r) EXPECT_TRUE(m.code(r, c, 0).empty());
    }
    EXPECT_TRUE(m.code(1, 1, 0).empty());
    EXPECT_EQ(f.state.aspect_matrices.matrix_sizes[0], 7);  // unchanged

    // Swapped: the longer chart gives the columns, the polar chart the rows, and the
    // last columns of the longer chart get none.
    aspect_matrix_geo_helio_two_events(*f.context, slot_table(f.slots), two, f.aspects, -1);
    // In both orders the width is the display count of chart B, whose lists are calculated last:
    // the long one before, the short polar one now.
    EXPECT_EQ(f.state.aspect_matrices.geo_helio.columns(), short_count);
    EXPECT_EQ(f.state.houses.houses_in_use, "None");  // the lists hold chart B
}

}  // namespace
}  // namespace velmorak
