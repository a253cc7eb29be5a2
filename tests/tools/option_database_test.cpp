/*
 * Checks the option database at two stages. The first tests parse the tab-separated field table,
 * both from small texts made here and from the project's own tools/option_fields.tsv, and look at
 * its errors and default values. The fixture tests then open the option.mdb of the test data
 * folder and check its records, using the same field table to know which columns must hold a
 * value. A field added to that table is therefore checked in the built file too, with no change
 * here.
 */
#include "builder.h"

#include "data/reference_fixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace velmorak::builder {
namespace {

// Reads the file anew on each call, so the tests share no parsed state.
std::vector<OptionField> project_fields() {
    return read_option_fields(std::string(VELMORAK_SOURCE_DIR) + "/tools/option_fields.tsv");
}

TEST(OptionFieldTable, MalformedLinesNameTheLine) {
    const std::string header = "# comment\ntable\tfield\ttype\twidth\tdefault\tusers\n";
    // Each line breaks one rule: the first has five cells instead of six, and in the fourth the
    // eight letters of Tropical exceed a width of 3. The second string is only a part of the
    // message expected.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"options\tzodiac\tText\t50\t\"Tropical\"", "6 tab-separated"},
        {"options\tzodiac\tString\t50\t\"Tropical\"\tx", "unknown field type"},
        {"options\tchiron\tInteger\t2\t1\tx", "only a Text field"},
        {"options\tzodiac\tText\t3\t\"Tropical\"\tx", "longer than the field"},
        {"options\tchiron\tInteger\t-\tyes\tx", "neither quoted text"},
        {"options\tzodiac\tText\t300\t\"Tropical\"\tx", "1 to 255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            parse_option_fields(header + c.line + "\n");
            // Reached only when the parser throws nothing. FAIL also returns from the test, so the
            // cases after an accepted line are not tried.
            FAIL() << "accepted";
        } catch (const std::runtime_error& error) {
            const std::string what = error.what();
            EXPECT_NE(what.find("line 3"), std::string::npos) << what;
            EXPECT_NE(what.find(c.error), std::string::npos) << what;
        }
    }
    // The same field twice in one table is an error, even though each line is well formed by
    // itself.
    EXPECT_THROW(parse_option_fields(header + "options\ta\tInteger\t-\t1\tx\noptions\ta\tInteger\t-\t2\tx\n"),
                 std::runtime_error);
}

TEST(OptionFieldTable, DefaultsOfEachKind) {
    // A quoted blank and a bare dash are different defaults: the first is a text of one space, the
    // second is Null.
    const auto fields = parse_option_fields(
        "table\tfield\ttype\twidth\tdefault\tusers\n"
        "option_name\tadd1\tText\t10\t\" \"\tx\n"
        "option_name\tdb_path\tText\t10\t-\tx\n"
        "option_name\toption_date_format\tBoolean\t-\tTrue\tx\n"
        "option_name\torb_2_magnitude\tSingle\t-\t-2.5\tx\n");
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[0].default_value, db::Value(" "));
    EXPECT_TRUE(fields[1].default_value.is_null());
    EXPECT_EQ(fields[2].default_value, db::Value(true));
    EXPECT_EQ(fields[3].default_value, db::Value(-2.5));
    EXPECT_EQ(fields[3].type, db::FieldType::Single);
}

// Every field a loader reads holds a value in a new option database; only the events
// folder is left empty, which the start-up reads as the data folder.
TEST(OptionFieldTable, EveryOptionRecordFieldHasAValue) {
    std::set<std::string> tables;
    for (const auto& field : project_fields()) {
        // Filled before the filter below, so that the final comparison sees the tables of all
        // fields, not just the two option tables.
        tables.insert(field.table);
        if (field.table != "option_name" && field.table != "options") continue;
        if (field.name == "db_path") {
            EXPECT_TRUE(field.default_value.is_null());
            continue;
        }
        EXPECT_FALSE(field.default_value.is_null()) << field.table << "." << field.name;
        EXPECT_FALSE(field.users.empty()) << field.name;
    }
    // An exact match: a table added to or removed from the field table must be changed here as
    // well.
    EXPECT_EQ(tables, (std::set<std::string>{"aspects", "colour", "option_name", "options", "zodiac"}));
}

class BuiltOptionDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        // Returns from SetUp when the file is missing, before the open below. GoogleTest then does
        // not run the test body, so the tests can use the database without checking for it.
        VELMORAK_NEED_TEST_DATA("option.mdb");
        database = db::Database::open(testing::test_data_folder() + "/option.mdb");
    }
    std::shared_ptr<db::Database> database;
};

TEST_F(BuiltOptionDatabase, OneRecordEachOfWhatANewUserExpects) {
    // The fields below are read straight after opening, with no move or seek: an opened table
    // stands on its first record, here the only one.
    auto program = database->open_table("option_name");
    auto chart = database->open_table("options");
    EXPECT_EQ(program->record_count(), 1);
    EXPECT_EQ(chart->record_count(), 1);
    EXPECT_TRUE(program->get("option_date_format").as_bool());    // day first
    EXPECT_FALSE(program->get("option_clock_format").as_bool());  // 24-hour clock
    EXPECT_EQ(program->get("db_name").as_text(), "Velmorak.zod.mdb");
    EXPECT_EQ(program->get("DB_TABLE").as_text(), "Events");
    EXPECT_TRUE(program->get("db_path").is_null());
    EXPECT_EQ(program->get("table_3_name").as_text(), " ");  // no listing table
    EXPECT_EQ(chart->get("zodiac").as_text(), "Tropical");
    EXPECT_EQ(chart->get("house_system").as_text(), "Placidus");
    EXPECT_FALSE(chart->get("pc_atlas").as_bool());
    EXPECT_EQ(chart->get("part_of_fortune").as_long(), 0);
    EXPECT_EQ(chart->get("house_type").as_long(), -1);  // a Yes/No reads back as -1
    // Goes through the whole field table, so columns not named above are covered too; db_path is
    // left out because it has to be Null.
    for (const auto& field : project_fields()) {
        if (field.table == "option_name" && field.name != "db_path") {
            EXPECT_FALSE(program->get(field.name).is_null()) << field.name;
        }
        if (field.table == "options") {
                EXPECT_FALSE(chart->get(field.name).is_null()) << field.name;
            }
    }
}

TEST_F(BuiltOptionDatabase, SiderealSvpIsAldebaranAtFifteenTaurus) {
    auto zodiac = database->open_table("zodiac");
    // The index has to be chosen before the seek, which looks its value up in that index.
    zodiac->set_index("zodiac_name");
    zodiac->seek(db::SeekOp::Equal, {db::Value("Sidereal SVP")});
    ASSERT_FALSE(zodiac->no_match());
    EXPECT_EQ(zodiac->get("defined").as_text(), "Star");
    EXPECT_EQ(zodiac->get("star").as_text(), "Aldebaran");
    EXPECT_EQ(zodiac->get("constellation").as_text(), "Equal");
    // Longitude counted from 0° Aries: Taurus starts at 30°, and 15° into it makes 45°.
    EXPECT_EQ(zodiac->get("deg").as_double() + zodiac->get("Min").as_double() / 60, 45.0);
    for (const auto& field : project_fields()) {
        if (field.table == "zodiac") {
                EXPECT_FALSE(zodiac->get(field.name).is_null()) << field.name;
            }
    }
}

// The sets the option records name exist, every aspect carries every field, and the
// full set has all seventeen angles that have a glyph.
TEST_F(BuiltOptionDatabase, NamedAspectAndColourSetsExistAndAreComplete) {
    auto aspects = database->open_table("aspects");
    aspects->set_index("aspect_set");
    // Maps the name of each aspect set to its angles as (degrees, minutes). Being sets, they
    // compare equal whatever the order of the records.
    std::map<std::string, std::set<std::pair<long long, long long>>> sets;
    for (aspects->move_first(); !aspects->eof(); aspects->move_next()) {
        for (const auto& field : project_fields()) {
            if (field.table == "aspects") {
                EXPECT_FALSE(aspects->get(field.name).is_null()) << field.name;
            }
        }
        EXPECT_EQ(aspects->get("digraph").as_text().size(), 2u);
        sets[aspects->get("Name").as_text()].insert({aspects->get("angle_degs").as_long(),
                                                     aspects->get("angle_mins").as_long()});
    }
    const std::set<std::pair<long long, long long>> standard = {{0, 0}, {60, 0}, {90, 0}, {120, 0}, {180, 0}};
    // A set missing from the file comes out empty here, so the comparison fails instead of
    // throwing.
    EXPECT_EQ(sets["Standard"], standard);
    // The angles with minutes are sevenths of the circle, rounded: 360/7 = 51.43° gives 51°26',
    // twice that 102°51', three times 154°17'. 72 and 144 are fifths; 40, 80 and 160 are ninths.
    const std::set<std::pair<long long, long long>> glyphs = {
        {0, 0},  {30, 0},  {45, 0},  {60, 0},   {72, 0},   {90, 0},   {120, 0}, {135, 0}, {144, 0},
        {150, 0}, {180, 0}, {51, 26}, {102, 51}, {154, 17}, {40, 0},  {80, 0},  {160, 0}};
    EXPECT_EQ(sets["All aspects"], glyphs);

    auto colours = database->open_table("colour");
    colours->set_index("name_index");
    // Colour set name to its display_or_printer value; the checks at the end expect 1 for the set
    // used on screen and 0 for the one used in print.
    std::map<std::string, long long> devices;
    for (colours->move_first(); !colours->eof(); colours->move_next()) {
        for (const auto& field : project_fields()) {
            if (field.table == "colour") {
                EXPECT_FALSE(colours->get(field.name).is_null()) << field.name;
            }
        }
        devices[colours->get("Name").as_text()] = colours->get("display_or_printer").as_long();
    }

    auto chart = database->open_table("options");
    for (const char* field : {"aspect_set_charts", "aspect_set_biographies", "aspect_set_transits",
                              "aspect_set_ephemeris", "similars_planets_aspect_set", "star_calender_geo",
                              "star_calender_helio"}) {
        // These option fields hold the name of an aspect set, and a name without records in the
        // aspects table fails here.
        EXPECT_TRUE(sets.count(chart->get(field).as_text())) << field;
    }
    auto program = database->open_table("option_name");
    EXPECT_TRUE(sets.count(program->get("listings_aspect_set").as_text()));
    // at() throws when the named colour set does not exist, which fails the test as well.
    EXPECT_EQ(devices.at(chart->get("display_colour_set").as_text()), 1);
    EXPECT_EQ(devices.at(chart->get("print_colour_set").as_text()), 0);
}

TEST_F(BuiltOptionDatabase, ScreenColoursStandOutFromTheDarkBlueBackground) {
    auto colours = database->open_table("colour");
    colours->set_index("name_index");
    colours->seek(db::SeekOp::Equal, {db::Value("Screen")});
    ASSERT_FALSE(colours->no_match());
    // Adds the three low bytes of a colour, from 0 for black to 765 for white. The sum is the same
    // whichever byte holds red and whichever blue.
    auto brightness = [](long long c) { return (c & 255) + ((c >> 8) & 255) + ((c >> 16) & 255); };
    const long long background = colours->get("chart_background").as_long();
    for (const char* field : {"sun", "moon", "conjunction", "opposition", "text_inside", "text_outside",
                              "Lines_inside", "aries_o", "sun_o", "name_outside"}) {
        // The difference is signed, so a colour darker than the background fails however far apart
        // the two are. With a background sum of 128, a colour would need at least 429.
        EXPECT_GT(brightness(colours->get(field).as_long()) - brightness(background), 300) << field;
    }
}

}  // namespace
}  // namespace velmorak::builder
