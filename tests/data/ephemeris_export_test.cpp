// The daily ephemeris export: the window's checks, the four table layouts, the point
// rule, whole runs over the test data folder's outer-planet table, and a cancelled or
// failing run that leaves no file under the final name.

#include "support/scratch_folders.h"
#include "core/test_data.h"
#include "core/angles.h"
#include "core/chart_pipeline.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"
#include "data/chart_calculation.h"
#include "data/ephemeris_export.h"
#include "data/program_options.h"
#include "data/star_catalogue.h"
#include "options_fixture.h"
#include "support/asteroid_glyphs.h"
#include "support/calculation_inputs.h"
#include "platform/runtime_error.h"

#include <gtest/gtest.h>

#ifdef VELMORAK_HAVE_SWE
#include <swephexp.h>
#endif

#include <cmath>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <memory>

namespace velmorak {
namespace {

using testing::fresh_test_folder;

// The usable days that most checks assume, from 1 January -3000 to 31 December 3000 in the
// Gregorian calendar. The bounds belong to the span: years -3000 and 3000 pass, while -3001 and
// 3001 draw the message about positions that can be computed.
const UsableDays kWideSpan{julian_day(1, 1, -3000, "G", 0.0), julian_day(31, 12, 3000, "G", 0.0)};

// Passes the entries with the Gregorian calendar chosen and returns the message lines. An empty
// vector means the entries are accepted. An empty `usable` stands for the outer-planet table not
// being loaded.
std::vector<std::string> check(std::string start, std::string end, std::string name = "EPHEMERIS",
                               std::optional<UsableDays> usable = kWideSpan) {
    return check_ephemeris_entries({std::move(start), std::move(end), true, std::move(name)}, usable);
}

TEST(EphemerisEntries, ListEveryFaultInTheErrorWindowsOrder) {
    using Lines = std::vector<std::string>;
    const Lines start_blank = {"START YEAR - Cannot be left blank or with only spaces ",
                               "             0 and negative years are allowed",
                               "             NOTE: enter for example year -35 for 36BC"};
    const Lines end_blank = {"END YEAR - Cannot be left blank or with only spaces ",
                             "           0 and negative years are allowed",
                             "           NOTE: enter for example year -35 for 36BC"};
    // Equal years pass, so 2005 to 2005 is a valid span of one year. A blank start still takes
    // part in the comparison: with an end of -10 both the blank lines and this one appear, with an
    // end of 2000 only the blank lines.
    const std::string order = "START YEAR must be less than the END YEAR";
    // 400 nines are a whole number but lie far beyond the largest double, about 1.8e308. The entry
    // must end in the calendar's range message, as 40000 does, and not in the message for an
    // invalid entry or in an exception.
    const std::string long_digits(400, '9');
    const std::string start_invalid =
        "START YEAR - Invalid entry - Must be a whole number, 0 and negative years are allowed";
    const std::string end_invalid = "END YEAR - Invalid entry - Must be a whole number, 0 and negative years are allowed";
    const std::string name_blank = "FILE NAME - Cannot be left blank or with only spaces ";
    const std::string name_chars = "FILE NAME - only letters and digits are accepted";
    // Puts the message groups one after another. The comparison is of whole vectors, so the order
    // of the parts is checked as well as their text.
    auto join = [](std::initializer_list<Lines> parts) {
        Lines all;
        for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // The entries are plain pointers, so `long_digits`, whose characters one case points into, has
    // to outlive the array.
    struct Case {
        const char *start, *end, *name;
        Lines expected;
    } cases[] = {
        {"", "", "", join({start_blank, end_blank, {name_blank}})},
        {"2000", "1999", "EPHEMERIS", {order}},
        {"2005", "2005", "Ephem2005", {}},
        {"", "-10", "EPHEMERIS", join({start_blank, {order}})},
        {"  ", "2000", "EPHEMERIS", start_blank},
        {"2000", "2001", "   ", {name_blank, name_chars}},
        {"2000", "2001", "EPHEM 2005", {name_chars}},
        {"2000", "2001", "a:b", {name_chars}},
        {"2000", "2001", "a_b", {name_chars}},
        {"2000", "2001", "a-b", {name_chars}},
        {"2000", "2001", "../up", {name_chars}},
        {"2000", "2001", "Ephémeris", {name_chars}},
        {"2000", "2001", "Option", {"FILE NAME - OPTION is a database of the program and cannot be used"}},
        {"2000", "2001", "outer3", {"FILE NAME - OUTER3 is a database of the program and cannot be used"}},
        {"2000", "2001", "ANALYSIS", {"FILE NAME - ANALYSIS is a database of the program and cannot be used"}},
        {"2000", "40000", "EPHEMERIS", {"YEARS - the calendar holds the years -4712 to 28050 only"}},
        {"2000", "3001", "EPHEMERIS", {"YEARS - positions can be computed for the years -3000 to 3000 only"}},
        {"-3001", "0", "EPHEMERIS", {"YEARS - positions can be computed for the years -3000 to 3000 only"}},
        {"-3000", "3000", "EPHEMERIS", {}},
        // Each year box's own rule comes first: what the box refuses is no year at all,
        // and no text makes the check raise.
        {"1e309", "2000", "EPHEMERIS", {start_invalid}},
        {"-.5", "2000", "EPHEMERIS", {start_invalid}},
        {"2000", "Equal", "EPHEMERIS", {end_invalid}},
        {"\xc2\xbd" "a/b", "-", "EPHEMERIS", {start_invalid, end_invalid}},
        {"2000", long_digits.c_str(), "EPHEMERIS", {"YEARS - the calendar holds the years -4712 to 28050 only"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check(c.start, c.end, c.name), c.expected) << c.start << " / " << c.end << " / " << c.name;
    }
    // Without a table no year can be used, so a window that passes every other check is still
    // refused, with this single line.
    EXPECT_EQ(check("2000", "2001", "EPHEMERIS", std::nullopt),
              Lines{"YEARS - the table of the outer planets is not loaded"});
}

// Each table has nine head columns and then four for each point: a floating value, degrees,
// minutes and seconds. The widths follow from that: 81 is 9 + 18 x 4, 177 is 9 + 42 x 4 and 73 is
// 9 + 16 x 4.
TEST(EphemerisTables, HaveTheirColumnsInOrderWithTheirTypes) {
    const auto tables = ephemeris_tables();
    ASSERT_EQ(tables.size(), 4u);
    const std::vector<std::string> names = {"geocentric", "hermetic", "heliocentric", "lemnicentric"};
    const std::vector<std::size_t> widths = {81, 81, 177, 73};
    std::vector<db::TableDef> defs;
    for (std::size_t t = 0; t < 4; ++t) {
        defs.push_back(ephemeris_table_def(tables[t]));
        EXPECT_EQ(defs[t].name, names[t]);
        EXPECT_EQ(defs[t].fields.size(), widths[t]) << names[t];
        EXPECT_TRUE(defs[t].indexes.empty());
        // The number beside a name is the expected field size. Zero marks a column whose size is
        // left unchecked, and the loop below skips the comparison for it.
        const std::vector<std::pair<std::string, int>> head = {
            {"Julian_Date", 0}, {"Day_of_Week", 9}, {"Day", 0},   {"Month", 0},     {"Year", 0},
            {"Time_Zone", 3},   {"Calender", 1},    {"Zodiac", 50}, {"World_View", 12}};
        for (std::size_t k = 0; k < head.size(); ++k) {
            EXPECT_EQ(defs[t].fields[k].name, head[k].first);
            if (head[k].second > 0) {
                EXPECT_EQ(defs[t].fields[k].size, head[k].second) << head[k].first;
            }
        }
        for (std::size_t k = 9; k < defs[t].fields.size(); ++k) {
            const db::FieldDef& f = defs[t].fields[k];
            // Counting from 0, the head fills columns 0 to 8, so the groups of four begin at 9,
            // 13, 17 and so on. The first of each group is the Single, the other three are
            // Integers.
            const bool floating = (k - 9) % 4 == 0;
            EXPECT_EQ(f.type, floating ? db::FieldType::Single : db::FieldType::Integer) << f.name;
            EXPECT_NE(f.name.find(floating ? "_Floating" : "_"), std::string::npos);
        }
    }
    // Columns counted from 1, as the file lists them.
    auto column = [&](int t, int n) { return defs[static_cast<std::size_t>(t)].fields[static_cast<std::size_t>(n - 1)].name; };
    EXPECT_EQ(column(0, 2), "Day_of_Week");
    // Column 14 counted from 1 is index 13, and (13 - 9) / 4 = 1, so this is the floating value of
    // the second point. In the same way column 26 opens the fifth point and column 66 the
    // fifteenth.
    EXPECT_EQ(column(0, 14), "MOON_Floating");
    EXPECT_EQ(column(0, 26), "SUN_Floating");
    EXPECT_EQ(column(0, 66), "VESTA_Floating");
    EXPECT_EQ(column(0, 81), "PALLAS_Seconds");
    // The geocentric and hermetic tables share one set of column names in one order, so the
    // columns checked above for the first hold for the second too.
    for (std::size_t k = 0; k < defs[0].fields.size(); ++k) EXPECT_EQ(defs[0].fields[k].name, defs[1].fields[k].name);
    EXPECT_EQ(column(2, 14), "MERCURY_Floating");
    // The Earth has two groups here, its position at 38 and its perihelion at 42, and Mars follows
    // at 46. No node group stands between them, unlike Mercury, which has both a node and a
    // perihelion.
    EXPECT_EQ(column(2, 38), "EARTH_Floating");
    EXPECT_EQ(column(2, 42), "EARTH_PERIHELION_Floating");
    EXPECT_EQ(column(2, 46), "MARS_Floating");
    EXPECT_EQ(column(2, 177), "PALLAS_PERIHELION_Seconds");
    EXPECT_EQ(column(3, 14), "SUN_Floating");
    EXPECT_EQ(column(3, 18), "EARTH_Floating");
    EXPECT_EQ(column(3, 73), "PALLAS_Seconds");
}

// The floating value and the degrees, minutes and seconds are reduced separately and may disagree
// at the edge of the circle. For 360 - 1e-6 degrees the first gives 0 and the second 359 59 60.
// Seconds that round up to 60 stay 60: 59.7 seconds after 10 degrees 20 minutes gives 10 20 60,
// not 10 21 0.
TEST(EphemerisPointRule, ReducesBothFormsAndKeepsSixtySecondsWithoutCarry) {
    struct Case {
        double degrees;
        float floating;
        int d, m, s;
    } cases[] = {
        {10.0 + 20.0 / 60.0 + 59.7 / 3600.0, to_single(10.0 + 20.0 / 60.0 + 59.7 / 3600.0), 10, 20, 60},
        {360.0 - 1e-6, 0.0f, 359, 59, 60},
        {-1e-6, 360.0f, 359, 59, 60},
        {-0.5, 359.5f, 359, 30, 0},
        {725.25, 5.25f, 5, 15, 0},
        {0.0, 0.0f, 0, 0, 0},
    };
    CalculationState state;
    // The lookup goes by glyph, so the list needs its glyphs before a point can be found. Entry 1,
    // filled in the loop below, is the one whose glyph the `sun` point carries.
    set_start_glyphs(state.position_lists);
    const EphemerisPoint sun{"SUN", 161, EphemerisList::geo_longitudes};
    for (const Case& c : cases) {
        // The position lists hold radians, and the divisor is 180 / pi. The test goes through this
        // conversion and back, as a real day's values do.
        state.position_lists.geo_longitudes[1] = c.degrees / 57.29577951308238;
        const auto columns = point_columns(state, sun);
        // Stops the test when the point was not found, because the lines below dereference the
        // result.
        ASSERT_TRUE(columns);
        // The comparison is exact on purpose. Singles just below 360 are about 0.00003 degrees
        // apart, so -1e-6 brought into the circle becomes exactly 360, and a tolerance would hide
        // whether 0 or 360 came out.
        EXPECT_EQ(columns->floating, c.floating) << c.degrees;
        EXPECT_EQ(columns->dms.degrees, c.d) << c.degrees;
        EXPECT_EQ(columns->dms.minutes, c.m) << c.degrees;
        EXPECT_EQ(columns->dms.seconds, c.s) << c.degrees;
    }
    // A point not in the day's list has no columns; the glyph, not the entry, finds it.
    EXPECT_FALSE(point_columns(state, {"CHIRON", 172, EphemerisList::geo_longitudes}));
    // The lists count from 1, so a count of 12 brings entries 11 and 12 into the day's list.
    state.position_lists.geo_count = 12;
    // Glyph 229 goes before glyph 228, with 1 and 2 radians beside them. VESTA must then read 2
    // radians, about 114.59 degrees, from entry 12, and JUNO 1 radian, about 57.30 degrees, from
    // entry 11. A lookup by a fixed entry would swap the two.
    state.position_lists.geo_glyphs[11] = glyph_text(229);
    state.position_lists.geo_glyphs[12] = glyph_text(228);
    state.position_lists.geo_longitudes[11] = 1.0;
    state.position_lists.geo_longitudes[12] = 2.0;
    const auto tables = ephemeris_tables();
    for (const EphemerisPoint& p : tables[0].points) {
        if (p.prefix == "VESTA") {
            EXPECT_NEAR(point_columns(state, p)->floating, 2.0 * 57.29577951308238, 1e-4);
        }
        if (p.prefix == "JUNO") {
            EXPECT_NEAR(point_columns(state, p)->floating, 57.29577951308238, 1e-4);
        }
    }
}

TEST(EphemerisPoints, EachAsteroidsColumnsTakeTheAsteroidTheyAreNamedFor) {
    // Maps an asteroid's name to its glyph as the test databases list it, so the glyph numbers in
    // the tables are checked against data and not against a second copy of the same constants.
    const std::map<std::string, std::string> listed = testing::asteroid_glyphs_of_test_data();
    if (listed.empty()) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    const std::pair<std::string_view, const char*> prefixes[] = {
        {"VESTA", "Vesta"}, {"JUNO", "Juno"}, {"CERES", "Ceres"}, {"PALLAS", "Pallas"}};
    int checked = 0;
    for (const EphemerisTable& table : ephemeris_tables()) {
        for (const EphemerisPoint& p : table.points) {
            for (const auto& [prefix, name] : prefixes) {
                if (p.prefix != prefix) continue;
                // Has to come before `at`, which throws for a name that is not in the map.
                ASSERT_TRUE(listed.contains(name)) << name;
                EXPECT_EQ(glyph_text(p.glyph), listed.at(name)) << table.name << " " << prefix;
                ++checked;
            }
        }
    }
    // Counts the comparisons made, 4 asteroids in 4 tables making 16. Without it a table that
    // lacked one of the prefixes would pass, since the loop only compares the points it finds.
    EXPECT_EQ(checked, 4 * static_cast<int>(ephemeris_tables().size())) << "each table has the four";
}

// A folder of the test's own beside the option database's.
std::filesystem::path export_folder() {
    // The running test's name goes into the folder's name, so tests do not share files. GoogleTest
    // gives this information only while a test runs, so the function must be called from within
    // one.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto folder = test::scratch_folder("velmorak_export_tests_", info->name());
    std::filesystem::remove_all(folder);  // the export makes it
    return folder;
}

// A calculation over the test data folder's outer-planet table with the ephemeris option
// set: the Moon's node and perigee, no Chiron and no asteroids.
struct ExportFixture : testing::CalculationInputs {
    testing::OptionDatabaseFixture options;
    std::unique_ptr<ChartCalculationContext> context;
    std::filesystem::path folder = export_folder();

    ExportFixture() {
        // The option table needs a record before it is opened and positioned below, because
        // `move_first` makes that record the current one for the calculation to read.
        options.add("option_name", {{"actual_position", false}});
        program_options.recordset = options.database->open_table("option_name");
        program_options.recordset->move_first();
        current.current_zodiac = "Tropical";
        current.moon_node = 1;
        current.moon_peri = 1;
        set_start_glyphs(state.position_lists);
        // Built once the options and glyphs above are set. The context works on the fixture's own
        // `state`: after a calculation through it, the tests read the positions from there.
        context = std::make_unique<ChartCalculationContext>(calculation_context());
        context->tabulated_tables = testing::built_tabulated_tables();
        // The folder exists before any export runs, so a test can place files in it first or ask
        // what it already holds.
        std::filesystem::create_directories(folder);
    }
    // The pointer is null when the outer-planet tables could not be provided. Each test that
    // writes a file asks this first.
    bool have_tables() const { return context->tabulated_tables != nullptr; }
    // Turns the year entries into the span of days an export takes. The name given here is only a
    // filler for the entries; the file's own name is passed to the export separately.
    EphemerisSpan span(const char* start, const char* end, bool gregorian = true) const {
        return ephemeris_span({start, end, gregorian, "EPHEMERIS"});
    }
};

// Reads the chosen fields of a whole table into memory, with the values of a row in the order of
// `fields`. The tests use a row's index as the number of days since the span began, so they also
// check that days are stored in order.
std::vector<std::vector<db::Value>> rows(db::Database& database, std::string_view table,
                                         std::vector<std::string> fields) {
    std::vector<std::vector<db::Value>> out;
    database.open_table(table)->read_all("", fields, [&](std::span<const db::Value> values) {
        out.emplace_back(values.begin(), values.end());
    });
    return out;
}

TEST(EphemerisRun, WritesEveryDayOfTheYearsIntoTheFourTables) {
    ExportFixture f;
    if (!f.have_tables()) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    write_ephemeris_file(*f.context, f.folder, "EPHEM2000", f.span("2000", "2000"));
    ASSERT_TRUE(std::filesystem::exists(f.folder / "EPHEM2000.MDB"));
    EXPECT_FALSE(std::filesystem::exists(f.folder / "EPHEM2000.mdb.writing"));
    auto database = db::Database::open((f.folder / "EPHEM2000.MDB").string());
    const std::vector<std::string> head = {"Julian_Date", "Day_of_Week", "Day", "Month", "Year", "Calender",
                                           "Time_Zone", "World_View", "VP_Floating", "VP_Seconds"};
    // In the order of the tables, so the one named hermetic carries the world view TYCHONIC.
    const std::vector<std::string> views = {"GEOCENTRIC", "TYCHONIC", "HELIOCENTRIC", "LEMNICENTRIC"};
    for (std::size_t t = 0; t < 4; ++t) {
        const auto r = rows(*database, ephemeris_tables()[t].name, head);
        // Stops here on a wrong count, since the first, last and 60th rows are read next. A span
        // holds whole years, and 2000 is a leap year.
        ASSERT_EQ(r.size(), 366u);
        EXPECT_EQ(r.front()[0].as_double(), julian_day(1, 1, 2000, "G", 0.0));
        EXPECT_EQ(r.front()[1].as_text(), "Saturday");
        EXPECT_EQ(r.front()[2].as_long(), 1);
        EXPECT_EQ(r.back()[2].as_long(), 31);
        EXPECT_EQ(r.back()[3].as_long(), 12);
        EXPECT_EQ(r.back()[4].as_long(), 2000);
        // January takes indices 0 to 30 and the first 28 days of February 31 to 58, which leaves
        // index 59 for the leap day.
        EXPECT_EQ(r[59][2].as_long(), 29);  // 29 February
        EXPECT_EQ(r[59][3].as_long(), 2);
        EXPECT_EQ(r.back()[1].as_text(), "Sunday");
        EXPECT_EQ(r.front()[5].as_text(), "G");
        EXPECT_EQ(r.front()[6].as_text(), "GMT");
        EXPECT_EQ(r.front()[7].as_text(), views[t]);
        EXPECT_EQ(r.front()[8].as_double(), 0.0);  // the tropical zodiac
        EXPECT_EQ(r.front()[9].as_double(), 0.0);
    }
    // The ephemeris option set: the Moon's node and perigee filled, Chiron and the
    // asteroids empty in every table.
    const auto geo = rows(*database, "geocentric", {"MOON_NODE_Floating", "MOON_PERIGEE_Seconds", "CHIRON_Floating",
                                                    "VESTA_Degrees", "PALLAS_Seconds"});
    for (const auto& r : geo) {
        EXPECT_FALSE(r[0].is_null());
        EXPECT_FALSE(r[1].is_null());
        for (std::size_t k = 2; k < 5; ++k) EXPECT_TRUE(r[k].is_null());
    }
    const auto helio = rows(*database, "heliocentric", {"EARTH_PERIHELION_Degrees", "EARTH_PERIHELION_Minutes",
                                                        "EARTH_PERIHELION_Seconds", "EARTH_PERIHELION_Floating",
                                                        "MERCURY_NODE_Degrees", "MERCURY_NODE_Minutes",
                                                        "MERCURY_NODE_Seconds", "MERCURY_PERIHELION_Degrees",
                                                        "MERCURY_PERIHELION_Minutes", "MERCURY_PERIHELION_Seconds",
                                                        "CHIRON_NODE_Floating", "JUNO_PERIHELION_Seconds"});
    const std::vector<long long> expected = {102, 56, 14};
    EXPECT_EQ(helio[0][0].as_long(), 102);
    EXPECT_EQ(helio[0][1].as_long(), 56);
    EXPECT_EQ(helio[0][2].as_long(), 14);
    // The floating value and the three integers describe the same angle: 0.9373 of a degree is
    // 56.238 minutes, and 0.238 of a minute is about 14 seconds, which gives 102 56 14.
    EXPECT_NEAR(helio[0][3].as_double(), 102.9373, 5e-5);
    EXPECT_EQ(helio[0][4].as_long(), 48);
    EXPECT_EQ(helio[0][5].as_long(), 19);
    EXPECT_EQ(helio[0][6].as_long(), 51);
    EXPECT_EQ(helio[0][7].as_long(), 77);
    EXPECT_EQ(helio[0][8].as_long(), 27);
    EXPECT_EQ(helio[0][9].as_long(), 22);
    EXPECT_TRUE(helio[0][10].is_null());
    EXPECT_TRUE(helio[0][11].is_null());
}

TEST(EphemerisRun, JulianCalendarAndYearsAroundZero) {
    ExportFixture f;
    if (!f.have_tables()) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    write_ephemeris_file(*f.context, f.folder, "J1900", f.span("1900", "1900", false));
    // The years are numbered with a zero, so -1 is followed directly by 0 and the span covers two
    // years, 731 days.
    write_ephemeris_file(*f.context, f.folder, "BC", f.span("-1", "0"));
    auto julian = db::Database::open((f.folder / "J1900.MDB").string());
    const auto j = rows(*julian, "lemnicentric", {"Julian_Date", "Day", "Month", "Year", "Calender"});
    ASSERT_EQ(j.size(), 366u);  // 1900 is a leap year of the Julian calendar
    EXPECT_EQ(j[59][1].as_long(), 29);
    EXPECT_EQ(j[59][2].as_long(), 2);
    EXPECT_EQ(j[0][4].as_text(), "J");
    EXPECT_EQ(j[0][0].as_double(), julian_day(1, 1, 1900, "J", 0.0));
    auto bc = db::Database::open((f.folder / "BC.MDB").string());
    const auto b = rows(*bc, "hermetic", {"Year", "Day", "Month"});
    ASSERT_EQ(b.size(), 365u + 366u);  // year 0 is a leap year
    EXPECT_EQ(b.front()[0].as_long(), -1);
    // Year -1 fills indices 0 to 364, so index 365 is the first day of year 0.
    EXPECT_EQ(b[365][0].as_long(), 0);
    EXPECT_EQ(b.back()[0].as_long(), 0);
    EXPECT_EQ(b.back()[1].as_long(), 31);
}

TEST(EphemerisRun, ValuesAreThoseOfTheCalculationAtMidnight) {
    ExportFixture f;
    if (!f.have_tables()) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    write_ephemeris_file(*f.context, f.folder, "SPAN", f.span("1899", "1901"));
    auto database = db::Database::open((f.folder / "SPAN.MDB").string());
    const auto tables = ephemeris_tables();
    // The first day, a day within 1900 and the last day. 1900 is no leap year in the Gregorian
    // calendar, so the three years hold 1095 days and the last index is 1094.
    for (const long day : {0L, 400L, 1094L}) {
        double jd = julian_day(1, 1, 1899, "G", 0.0) + static_cast<double>(day);
        // Computes the same midnight afresh into `f.state`, from which `point_columns` then takes
        // the expected columns. This shows that a day's values do not depend on the days the run
        // computed before it.
        calculate_positions(*f.context, jd);
        for (const EphemerisTable& table : tables) {
            std::vector<std::string> fields = {"Julian_Date"};
            for (const EphemerisPoint& p : table.points) {
                fields.push_back(std::string(p.prefix) + "_Floating");
                fields.push_back(std::string(p.prefix) + "_Seconds");
            }
            // Column 0 is the date and each point adds two, so point k has its floating value at 1
            // + 2k and its seconds at 2 + 2k.
            const auto row = rows(*database, table.name, fields)[static_cast<std::size_t>(day)];
            ASSERT_EQ(row[0].as_double(), jd);
            for (std::size_t k = 0; k < table.points.size(); ++k) {
                const auto expected = point_columns(f.state, table.points[k]);
                if (!expected) {
                    EXPECT_TRUE(row[1 + 2 * k].is_null()) << table.name << " " << table.points[k].prefix;
                    continue;
                }
                // Widening a Single to a double loses nothing, so the stored value must match
                // exactly.
                EXPECT_EQ(row[1 + 2 * k].as_double(), static_cast<double>(expected->floating))
                    << table.name << " " << table.points[k].prefix << " day " << day;
                EXPECT_EQ(row[2 + 2 * k].as_long(), expected->dms.seconds);
            }
        }
    }
}

#ifdef VELMORAK_HAVE_SWE
TEST(EphemerisRun, SunAndMoonAgreeWithTheReferenceEphemeris) {
    ExportFixture f;
    if (!f.have_tables()) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    write_ephemeris_file(*f.context, f.folder, "REF", f.span("2019", "2020"));
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    auto database = db::Database::open((f.folder / "REF.MDB").string());
    const auto r = rows(*database, "geocentric", {"Julian_Date", "SUN_Floating", "MOON_Floating"});
    double worst_sun = 0.0, worst_moon = 0.0;
    // Samples every 37th day, 20 of the 731 days in the two years.
    for (std::size_t k = 0; k < r.size(); k += 37) {
        double xx[6];
        char error[256] = "";
        const double jd = r[k][0].as_double();
        ASSERT_GE(swe_calc_ut(jd, SE_SUN, SEFLG_SWIEPH | SEFLG_NOGDEFL, xx, error), 0) << error;
        // `remainder` brings the difference to between -180 and 180 degrees, so 359.9999 against
        // 0.0001 counts as 0.0002 degrees and not as almost a full circle. The factor 3600 turns
        // degrees into arcseconds.
        worst_sun = std::fmax(worst_sun, std::fabs(std::remainder(r[k][1].as_double() - xx[0], 360.0)) * 3600.0);
        ASSERT_GE(swe_calc_ut(jd, SE_MOON, SEFLG_SWIEPH | SEFLG_NOGDEFL, xx, error), 0) << error;
        worst_moon = std::fmax(worst_moon, std::fabs(std::remainder(r[k][2].as_double() - xx[0], 360.0)) * 3600.0);
    }
    swe_close();
    // The chart limits plus the rounding of a Single near 360 degrees.
    EXPECT_LE(worst_sun, 5.0 + 0.2);
    EXPECT_LE(worst_moon, 8.0 + 0.2);
}
#endif

TEST(EphemerisRun, CancelOrFailureLeavesTheOlderFileAndNoNewOne) {
    ExportFixture f;
    if (!f.have_tables()) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    // An older export of the name, spelled in small letters.
    write_ephemeris_file(*f.context, f.folder, "old", f.span("2000", "2000"));
    // The file now differs from the name KEEP.MDB in the case of both its parts, so the runs below
    // have to recognise it without regard to case.
    std::filesystem::rename(f.folder / "old.MDB", f.folder / "keep.mdb");
    const auto older_size = std::filesystem::file_size(f.folder / "keep.mdb");
    {
        EphemerisExportRun run(*f.context, f.folder, "KEEP", f.span("1950", "1999"));
        run.start();
        EXPECT_TRUE(run.write_days(300));
        // The fifty years hold 18262 days, so 300 days are about 1.64 percent. The progress is
        // rounded to 2, not cut to 1.
        EXPECT_EQ(run.progress(), 2);
        EXPECT_TRUE(std::filesystem::exists(run.temporary_path()));
        run.cancel();
        EXPECT_FALSE(std::filesystem::exists(run.temporary_path()));
    }
    {
        EphemerisExportRun run(*f.context, f.folder, "KEEP", f.span("1950", "1999"));
        // The hook runs inside the writing of a batch and stands in for a disk that fails partway
        // through the export.
        run.day_hook = [](long day) {
            if (day == 5000) throw RuntimeError(3043, "Disk or I/O error");
        };
        run.start();
        EXPECT_THROW(
            while (run.write_days(400)) {}, RuntimeError);
        // Twelve batches of 400 days were finished. The error falls in the thirteenth, and none of
        // its days are counted, even those before day 5000.
        EXPECT_EQ(run.days_written(), 4800);
    }  // an unfinished run deletes its file
    // Lists the folder once both runs are destroyed, so a working file left behind by either would
    // show up beside the older export.
    const std::vector<std::string> left = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(f.folder)) names.push_back(e.path().filename().string());
        return names;
    }();
    EXPECT_EQ(left, std::vector<std::string>{"keep.mdb"});
    EXPECT_EQ(std::filesystem::file_size(f.folder / "keep.mdb"), older_size);
    auto older = db::Database::open((f.folder / "keep.mdb").string());
    EXPECT_EQ(older->open_table("geocentric")->record_count(), 366);
}

// The export writes under NAME.mdb.writing until the file is complete. What a killed run
// left there (a database file, or an empty file) goes; anything else there is the user's:
// it is named as what is in the way and left as it is, even an empty folder.
TEST(EphemerisRun, AnythingButALeftoverFileAtTheWorkingNameIsNamedAsInTheWayAndKept) {
    ExportFixture f;
    if (!f.have_tables()) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* said;  // "" for a leftover that goes
    } cases[] = {
        {"FOLDER", [](const fs::path& p) { fs::create_directories(p / "mine"); }, "a folder"},
        {"EMPTYFOLDER", [](const fs::path& p) { fs::create_directory(p); }, "a folder"},
        {"NOTES", [](const fs::path& p) { std::ofstream(p) << "my notes"; }, "a file that is no database"},
        // A link, even to what a killed run leaves: neither it nor what it leads to goes.
        {"LINK",
         [](const fs::path& p) {
             db::Database::create(p.string() + ".target")->create_table({"geocentric", {{"Day"}}, {}});
             // The link holds only a file name, which the system resolves against the link's own
             // folder, where the target was just created.
             fs::create_symlink(p.filename().string() + ".target", p);
         },
         "a link"},
        {"KILLED", [](const fs::path& p) { db::Database::create(p.string())->create_table({"geocentric", {{"Day"}}, {}}); }, ""},
        {"EMPTYFILE", [](const fs::path& p) { std::ofstream{p}; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path working = f.folder / (std::string(c.name) + ".mdb.writing");
        c.make(working);
        // `status` follows links, so for LINK this is the type of the target. That is why the link
        // itself is checked separately with `is_symlink` further down.
        const auto before = fs::status(working).type();
        if (*c.said == '\0') {
            write_ephemeris_file(*f.context, f.folder, c.name, f.span("2000", "2000"));
            EXPECT_FALSE(fs::exists(working));
            EXPECT_TRUE(fs::exists(f.folder / (std::string(c.name) + ".MDB")));
            continue;
        }
        try {
            write_ephemeris_file(*f.context, f.folder, c.name, f.span("2000", "2000"));
            // Reached only when the export did not raise. It records the failure without throwing,
            // so the checks of what is left still run.
            ADD_FAILURE() << "written over what is in the way";
        } catch (const RuntimeError& error) {
            const std::string text = error.description();
            EXPECT_NE(text.find(working.filename().string()), std::string::npos) << text;
            EXPECT_NE(text.find("in the way"), std::string::npos) << text;
            EXPECT_NE(text.find(c.said), std::string::npos) << text;
            // The message must speak of the thing in the way in the export's own words, not pass
            // on a general complaint that a file already exists.
            EXPECT_EQ(text.find("already exists"), std::string::npos) << text;
        }
        ASSERT_TRUE(fs::exists(working));
        EXPECT_EQ(fs::status(working).type(), before);
        if (std::string(c.name) == "FOLDER") {
            EXPECT_TRUE(fs::is_directory(working / "mine"));
        }
        if (std::string(c.name) == "NOTES") {
            // "my notes" is 8 bytes long, so an unchanged size shows the file was neither emptied
            // nor extended.
            EXPECT_EQ(fs::file_size(working), 8u);
        }
        if (std::string(c.name) == "LINK") {
            EXPECT_TRUE(fs::is_symlink(working));
            EXPECT_TRUE(fs::is_regular_file(working.string() + ".target"));
        }
        EXPECT_FALSE(fs::exists(f.folder / (std::string(c.name) + ".MDB")));
    }
}

TEST(EphemerisFile, AnExistingFileIsFoundIgnoringCaseAndOnlyAnEphemerisIsReplaced) {
    ExportFixture f;
    if (!f.have_tables()) VELMORAK_MISSING_TEST_DATA("outer3.mdb and asteroid.mdb");
    EXPECT_EQ(existing_ephemeris_file(f.folder, "ephem"), ExistingFile::none);
    write_ephemeris_file(*f.context, f.folder, "ephem", f.span("2001", "2001"));
    std::filesystem::rename(f.folder / "ephem.MDB", f.folder / "Ephem.mdb");
    EXPECT_EQ(existing_ephemeris_file(f.folder, "EPHEM"), ExistingFile::ephemeris);
    write_ephemeris_file(*f.context, f.folder, "EPHEM", f.span("2002", "2003"));
    // Where file names are case-sensitive, Ephem.mdb and EPHEM.MDB are two files. Replacing must
    // therefore remove the older spelling as well as write the new file, or both would remain.
    EXPECT_FALSE(std::filesystem::exists(f.folder / "Ephem.mdb"));
    auto replaced = db::Database::open((f.folder / "EPHEM.MDB").string());
    // 2002 and 2003 have 365 days each, so 730 rows show the new span and none of the 365 rows
    // from 2001.
    EXPECT_EQ(replaced->open_table("hermetic")->record_count(), 730);
    replaced->close();

    // A database without the four tables, and a file that is no database, are refused.
    db::Database::create((f.folder / "events.MDB").string())->create_table({"people", {{"name"}}, {}});
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // checks below look at it.
    std::ofstream(f.folder / "notes.mdb") << "not a database";
    EXPECT_EQ(existing_ephemeris_file(f.folder, "Events"), ExistingFile::foreign);
    EXPECT_EQ(existing_ephemeris_file(f.folder, "notes"), ExistingFile::foreign);
    EXPECT_THROW(write_ephemeris_file(*f.context, f.folder, "notes", f.span("2001", "2001")), RuntimeError);
    // Reads the refused file back, since an export that raised its error only after overwriting
    // the file would still pass the line above.
    std::ifstream kept(f.folder / "notes.mdb");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "not a database");
}

}  // namespace
}  // namespace velmorak
