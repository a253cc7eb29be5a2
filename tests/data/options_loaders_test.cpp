/*
 * Checks how the option loaders turn stored option records into a CurrentOptionSet. The fixture
 * opens one options record and one option_name record. A test usually fills the globals with
 * sentinels, runs a loader and sees for each global whether it was read from a record, forced by
 * the loader or left alone. Further tests change a field between loads, through store or from
 * another process, and then check the globals and the faults that the option objects collect.
 */
#include "data/options_state.h"

#include "options_fixture.h"
#include "platform/runtime_error.h"
#include "support/other_process.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace velmorak {
namespace {

using testing::Fields;
using testing::OptionDatabaseFixture;

// A record in which every field that some loader reads holds a value of its own.
Fields distinct_chart_options() {
    // The texts all differ, so a name read from the wrong field shows at once. The numbers are
    // only 0 to 2 and repeat. The two booleans end in 16-bit globals, true as -1 and false as 0.
    return {{"house_system", "Koch"},
            {"polar_house_system", "Porphyry"},
            {"zodiac", "Z-charts"},
            {"zodiac_ephemeris", "Z-ephemeris"},
            {"option_list_only_stars_zodiac", "Z-stars"},
            {"aspect_set_charts", "A-charts"},
            {"aspect_set_biographies", "A-biographies"},
            {"aspect_set_transits", "A-transits"},
            {"aspect_set_ephemeris", "A-ephemeris"},
            {"similars_planets_aspect_set", "A-similars"},
            {"display_colour_set", "C-screen"},
            {"print_colour_set", "C-paper"},
            {"moon_node", 2},
            {"moon_peri", 0},
            {"helio_elem", 2},
            {"display_plan_degs", 2},
            {"display_keldra", 2},
            {"zodiac_direction", 1},
            {"house_direction", true},
            {"house_start", 2},
            {"house_type", false},
            {"chiron", 1},
            {"sedna", 0},
            {"quaoar", 1},
            {"asteroids", 0},
            {"part_of_fortune", 1},
            {"stars_in_charts", 1}};
}

// What each global holds before a loader runs: values no record field holds.
CurrentOptionSet sentinels() {
    CurrentOptionSet s;
    s.house_system = s.polar_house_system = s.current_zodiac = s.current_aspect_set = "old";
    s.display_colour_set = s.print_colour_set = "old";
    // 7 lies outside the record's 0 to 2 and outside the -1, 0 and 1 that loaders force, so a 7
    // after a load means the global was not written.
    s.moon_node = s.moon_peri = s.helio_elem = s.display_plan_degs = s.display_keldra = 7;
    s.zodiac_direction = s.house_direction = s.house_start = s.house_type = 7;
    s.chiron = s.sedna = s.quaoar = s.asteroids = s.show_part_of_fortune = s.stars_in_charts = 7;
    // The record above has no field for extra_point; each loader in the table below resets it to
    // 0, and starting from 7 makes that visible.
    s.extra_point = 7;
    return s;
}

// GoogleTest builds a new fixture for each test, so a stored change never reaches another test.
// Within one test it persists, and a loop has to undo it where later cases need the old value.
class OptionLoaders : public ::testing::Test {
protected:
    void SetUp() override {
        f.add("options", distinct_chart_options());
        f.add("option_name", {{"listings_aspect_set", "A-listings"}, {"listings_zodiac", "Z-listings"}});
        chart.recordset = f.database->open_table("options");
        program.recordset = f.database->open_table("option_name");
    }
    OptionDatabaseFixture f;
    ChartOptions chart;
    ProgramOptions program;
};

// Pairs one loader call with the complete set of globals expected after it. Untouched globals are
// listed too, as "old" or 7, so a loader that writes one too many fails just like one that misses
// one.
struct ContextCase {
    const char* name;
    std::function<void(const ProgramOptions&, const ChartOptions&, CurrentOptionSet&)> load;
    CurrentOptionSet expected;
};

// Field values of distinct_chart_options as the loaders store them.
constexpr std::int16_t kOld = 7;

// Listings is the one context here that draws on both records: its zodiac and aspect set come from
// option_name, its house systems and numbers from options.
TEST_F(OptionLoaders, EachContextSetsExactlyItsGlobals) {
    // Columns: house_system, polar, zodiac, aspect set, display colours, print colours, moon_node,
    // moon_peri, helio_elem, display_plan_degs, display_keldra, zodiac_direction, house_direction,
    // house_start, house_type, chiron, sedna, quaoar, asteroids, part of fortune, stars_in_charts,
    // extra_point.
    auto set = [](const char* hs, const char* phs, const char* z, const char* a, std::int16_t node,
                  std::int16_t peri, std::int16_t helio, std::int16_t degs, std::int16_t keldra,
                  std::int16_t zdir, std::int16_t hdir, std::int16_t hstart, std::int16_t htype,
                  std::int16_t chiron, std::int16_t sedna, std::int16_t quaoar, std::int16_t asteroids,
                  std::int16_t fortune, std::int16_t stars) {
        CurrentOptionSet s;
        s.house_system = hs;
        s.polar_house_system = phs;
        s.current_zodiac = z;
        s.current_aspect_set = a;
        s.display_colour_set = "C-screen";
        s.print_colour_set = "C-paper";
        s.moon_node = node;
        s.moon_peri = peri;
        s.helio_elem = helio;
        s.display_plan_degs = degs;
        s.display_keldra = keldra;
        s.zodiac_direction = zdir;
        s.house_direction = hdir;
        s.house_start = hstart;
        s.house_type = htype;
        s.chiron = chiron;
        s.sedna = sedna;
        s.quaoar = quaoar;
        s.asteroids = asteroids;
        s.show_part_of_fortune = fortune;
        s.stars_in_charts = stars;
        s.extra_point = 0;
        return s;
    };
    // Read each row against the record. For the ephemeris, moon_node is 1 where the record has 2,
    // moon_peri 1 where it has 0 and chiron 0 where it has 1, so these are forced. Planetary
    // motion loads zodiac_direction but leaves all four names "old". Biography "B" picks the
    // biographies aspect set, while "T" and "b" both give the transits one, so case matters.
    // Similars writes the aspect set only when its flag is true.
    const ContextCase cases[] = {
        {"charts", [](auto&, auto& c, auto& s) { load_chart_options(c, s); },
         set("Koch", "Porphyry", "Z-charts", "A-charts", 2, 0, 2, 2, 2, 1, -1, 2, 0, 1, 0, 1, 0, 1, 1)},
        {"similars, planets in similar positions", [](auto&, auto& c, auto& s) { load_similars_options(c, s, true); },
         set("Koch", "Porphyry", "Z-charts", "A-similars", 2, 0, 2, 2, 2, 1, -1, 2, 0, 1, 0, 1, 0, 1, 1)},
        {"similars, another comparison", [](auto&, auto& c, auto& s) { load_similars_options(c, s, false); },
         set("Koch", "Porphyry", "Z-charts", "old", 2, 0, 2, 2, 2, 1, -1, 2, 0, 1, 0, 1, 0, 1, 1)},
        {"phenomena", [](auto&, auto& c, auto& s) { load_planetary_aspects_options(c, s); },
         set("old", "old", "Z-charts", "A-ephemeris", -1, -1, 0, kOld, kOld, kOld, kOld, kOld, kOld, -1, -1, -1,
             -1, 1, -1)},
        {"biography B", [](auto&, auto& c, auto& s) { load_biography_options(c, s, "B"); },
         set("Koch", "Porphyry", "Z-charts", "A-biographies", 2, 0, 2, 2, 2, 1, -1, 2, 0, 1, 0, 1, 0, 1, 1)},
        {"biography T", [](auto&, auto& c, auto& s) { load_biography_options(c, s, "T"); },
         set("Koch", "Porphyry", "Z-charts", "A-transits", 2, 0, 2, 2, 2, 1, -1, 2, 0, 1, 0, 1, 0, 1, 1)},
        {"biography b", [](auto&, auto& c, auto& s) { load_biography_options(c, s, "b"); },
         set("Koch", "Porphyry", "Z-charts", "A-transits", 2, 0, 2, 2, 2, 1, -1, 2, 0, 1, 0, 1, 0, 1, 1)},
        {"ephemeris", [](auto&, auto& c, auto& s) { load_ephemeris_options(c, s); },
         set("Koch", "Porphyry", "Z-ephemeris", "A-ephemeris", 1, 1, 2, 2, 2, 1, -1, 2, 0, 0, 0, 0, 0, 0, 0)},
        {"planetary motion", [](auto&, auto& c, auto& s) { load_planetary_motion_options(c, s); },
         set("old", "old", "old", "old", 0, 0, 0, kOld, kOld, 1, kOld, kOld, kOld, -1, -1, -1, -1, 0, 0)},
        {"star-only listings", [](auto&, auto& c, auto& s) { load_list_only_stars_options(c, s); },
         set("old", "old", "Z-stars", "old", 2, 0, 2, 2, kOld, kOld, kOld, kOld, kOld, 1, 0, 1, 0, 1, 1)},
        {"listings", [](auto& p, auto& c, auto& s) { load_listings_options(p, c, s); },
         set("Koch", "Porphyry", "Z-listings", "A-listings", 2, 0, 2, 2, kOld, kOld, kOld, 2, 0, 1, 0, 1, 0, 1,
             1)},
    };
    for (const ContextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case; what the previous loader wrote could otherwise pass for this one's
        // work.
        CurrentOptionSet s = sentinels();
        c.load(program, chart, s);
        const CurrentOptionSet& e = c.expected;
        EXPECT_EQ(s.house_system, e.house_system);
        EXPECT_EQ(s.polar_house_system, e.polar_house_system);
        EXPECT_EQ(s.current_zodiac, e.current_zodiac);
        EXPECT_EQ(s.current_aspect_set, e.current_aspect_set);
        EXPECT_EQ(s.display_colour_set, e.display_colour_set);
        EXPECT_EQ(s.print_colour_set, e.print_colour_set);
        EXPECT_EQ(s.moon_node, e.moon_node);
        EXPECT_EQ(s.moon_peri, e.moon_peri);
        EXPECT_EQ(s.helio_elem, e.helio_elem);
        EXPECT_EQ(s.display_plan_degs, e.display_plan_degs);
        EXPECT_EQ(s.display_keldra, e.display_keldra);
        EXPECT_EQ(s.zodiac_direction, e.zodiac_direction);
        EXPECT_EQ(s.house_direction, e.house_direction);
        EXPECT_EQ(s.house_start, e.house_start);
        EXPECT_EQ(s.house_type, e.house_type);
        EXPECT_EQ(s.chiron, e.chiron);
        EXPECT_EQ(s.sedna, e.sedna);
        EXPECT_EQ(s.quaoar, e.quaoar);
        EXPECT_EQ(s.asteroids, e.asteroids);
        EXPECT_EQ(s.show_part_of_fortune, e.show_part_of_fortune);
        EXPECT_EQ(s.stars_in_charts, e.stars_in_charts);
        EXPECT_EQ(s.extra_point, e.extra_point);
    }
}

// Only a stored 1 gives 1. The values 0, 2 and Null all give -1, so none of them leaves a
// direction of 0.
TEST_F(OptionLoaders, ZodiacDirectionBecomesPlusOrMinusOne) {
    const std::pair<db::Value, std::int16_t> cases[] = {
        {db::Value(1), 1}, {db::Value(0), -1}, {db::Value(2), -1}, {db::Value(), -1}};
    for (const auto& [stored, expected] : cases) {
        chart.store("zodiac_direction", stored);
        CurrentOptionSet s = sentinels();
        load_chart_options(chart, s);
        EXPECT_EQ(s.zodiac_direction, expected);
        // The chart loader has just written the expected value, so without this reset the next
        // check would pass even if the planetary motion loader wrote nothing.
        s.zodiac_direction = kOld;
        load_planetary_motion_options(chart, s);
        EXPECT_EQ(s.zodiac_direction, expected);
    }
}

// The ephemeris loader forces globals without changing the record, so the next chart load brings
// the stored choices back: moon_peri goes from 1 to 0 and chiron from 0 to 1.
TEST_F(OptionLoaders, ForcedValuesLastUntilTheNextChartRequest) {
    CurrentOptionSet s;
    load_ephemeris_options(chart, s);
    EXPECT_EQ(s.moon_peri, 1);
    chart.store("moon_node", 1);  // a change in the options window meanwhile
    load_chart_options(chart, s);
    EXPECT_EQ(s.moon_node, 1);
    EXPECT_EQ(s.moon_peri, 0);
    EXPECT_EQ(s.chiron, 1);
}

// A value another program (the sqlite3 shell) stored that a field's reader cannot take (no
// value, a text where a number is wanted, a number beyond 16 bits) is taken as the field
// empty, noted once a field with its table and value, and the load goes on to every later
// global.
TEST_F(OptionLoaders, AValueAFieldsReaderCannotTakeIsTakenAsEmptyAndNoted) {
    struct Case {
        const char* field;
        const char* sql;
        int error;
        std::function<bool(const CurrentOptionSet&)> taken_as_empty;
    };
    const Case cases[] = {
        {"display_keldra", "NULL", 94, [](const CurrentOptionSet& s) { return s.display_keldra == 0; }},
        {"moon_node", "'zz'", 13, [](const CurrentOptionSet& s) { return s.moon_node == 0; }},
        {"house_start", "9223372036854775807", 6, [](const CurrentOptionSet& s) { return s.house_start == 0; }},
        {"house_system", "NULL", 94, [](const CurrentOptionSet& s) { return s.house_system.empty(); }},
        {"zodiac_direction", "'zz'", 13, [](const CurrentOptionSet& s) { return s.zodiac_direction == -1; }},
    };
    const std::string file = (f.folder / "option.mdb").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const db::Value kept = chart.field(c.field);
        // The helper returns an empty text on success. ASSERT stops the test otherwise, since the
        // checks below would judge an unspoiled record. The recordset was opened before this
        // write, so the loader must see a change made outside it.
        ASSERT_EQ(test::sql_as_another_program(file, std::string("UPDATE options SET ") + c.field + " = " + c.sql), "");
        CurrentOptionSet s = sentinels();
        load_chart_options(chart, s);
        // The second load meets the same bad value and must not add a second fault.
        load_chart_options(chart, s);
        EXPECT_TRUE(c.taken_as_empty(s));
        EXPECT_EQ(s.stars_in_charts, 1) << "the globals after it are loaded";
        EXPECT_EQ(s.extra_point, 0);
        // Taking the faults must also empty the list, or the next case would find this one's fault
        // beside its own.
        const std::vector<OptionFault> faults = chart.faults.take();
        ASSERT_EQ(faults.size(), 1u) << "noted once";
        EXPECT_EQ(faults[0].table, "options");
        EXPECT_EQ(faults[0].field, c.field);
        EXPECT_EQ(faults[0].error, c.error);
        // Makes the record whole again, so the next case has a single bad field.
        chart.store(c.field, kept);
    }
}

// The fault lands on the object whose record held the empty field, here program, and chart's list
// stays empty. The zodiac becomes an empty text instead of staying "old", and the load carries on
// through both records.
TEST_F(OptionLoaders, ListingsTakeAPreferenceWithoutAValueAsNoNameAndNoteIt) {
    program.store("listings_zodiac", db::Value());
    CurrentOptionSet s = sentinels();
    load_listings_options(program, chart, s);
    EXPECT_EQ(s.current_zodiac, "");
    EXPECT_EQ(s.current_aspect_set, "A-listings");
    EXPECT_EQ(s.house_system, "Koch");
    const std::vector<OptionFault> faults = program.faults.take();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].table, "option_name");
    EXPECT_EQ(faults[0].field, "listings_zodiac");
    EXPECT_TRUE(chart.faults.take().empty());
}

}  // namespace
}  // namespace velmorak
