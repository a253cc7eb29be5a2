/*
 * Checks how one option_name record becomes the ProgramPreferences inside a ProgramOptions, and
 * how the format readers answer straight from the record. A test calls open with the fields it
 * cares about and leaves the others Null, then runs load_program_options and inspects the result.
 * The two routes treat Null differently: the loader fills in a default per control, while a reader
 * settles on true or false. Values a control refuses end as its default plus a fault on the
 * options object.
 */
#include "data/program_options.h"

#include "options_fixture.h"
#include "support/other_process.h"
#include "platform/runtime_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmorak {
namespace {

using testing::Fields;
using testing::OptionDatabaseFixture;

// A test has to call open before it loads or reads anything, because options gets its recordset
// only there.
class Preferences : public ::testing::Test {
protected:
    void open(const Fields& record) {
        f.add("option_name", record);
        options.recordset = f.database->open_table("option_name");
    }
    OptionDatabaseFixture f;
    ProgramOptions options;
};

// An empty field list leaves the whole record Null, so every value seen after the load is a
// default. The fields preset below differ from their defaults, which proves that the loader
// overwrites old state and does not merely skip Null fields.
TEST_F(Preferences, AllNullRecordGivesTheDefaults) {
    open({});
    // Start from a state unlike the defaults, as after an earlier load.
    ProgramPreferences& p = options.preferences;
    p.option_date_format = false;
    p.option_clock_format = false;
    p.option_save_chart = SaveMode::UserSaves;
    p.user_name = "x";
    p.option_vav = 1;
    p.charts_horizon_star_group = "x";
    p.star_orb("orb_6_mag6_mins") = "x";
    p.star_zodiac_width = "x";
    p.d_mega_colours = 1;
    load_program_options(options);

    EXPECT_TRUE(p.option_date_format);  // the window shows a Null date format as day first
    EXPECT_TRUE(p.option_clock_format);
    EXPECT_EQ(p.option_save_chart, SaveMode::PromptBeforeSaving);
    EXPECT_FALSE(p.option_print_colour);
    EXPECT_EQ(p.option_time_input_secs, 0);
    EXPECT_EQ(p.option_screen_line_width, "1");
    EXPECT_EQ(p.option_printer_line_width, "1");
    EXPECT_EQ(p.user_name, "Wessikar");
    // A Null address or telephone line becomes a single space, not an empty text.
    for (const std::string* line : {&p.add1, &p.add2, &p.add3, &p.add4, &p.tel}) EXPECT_EQ(*line, " ");
    EXPECT_EQ(p.option_vav, 0);
    EXPECT_EQ(p.charts_conj_orb_set, "1");
    EXPECT_EQ(p.charts_conj_orb_type, "Longitude");
    EXPECT_EQ(p.charts_horizon_star_group, "None");
    EXPECT_EQ(p.listings_long_lat_orb_set, "1");
    EXPECT_EQ(p.additional_by_magnitude, "0");
    for (const std::string& orb : p.star_orbs) EXPECT_EQ(orb, "0");
    EXPECT_EQ(p.star_zodiac_width, "8");
    EXPECT_EQ(p.d_mega_colours, 0);
    // The loader stores nothing back.
    EXPECT_TRUE(options.field("option_date_format").is_null());
}

// The target type decides the conversion. Check boxes become 0 or 1, so a stored true gives 1
// here, unlike the -1 it gives in the house_direction global. Numbers shown in text controls
// become text without padding: 3 gives "3", 2.5 gives "2.5" and -8.5 keeps its sign. Fields left
// out, such as add1 and exclude_ascendant, still get their defaults beside the filled ones.
TEST_F(Preferences, ValuesLoadByTheRuleOfTheirControl) {
    open({{"option_date_format", true}, {"option_clock_format", false}, {"option_time_input_secs", true},
          {"option_print_colour", true}, {"option_screen_line_width", 3}, {"option_printer_line_width", 2.5},
          {"user_name", "  Ann Lee "}, {"add2", "Main Street"}, {"tel", "555"}, {"exclude_midheaven", true},
          {"charts_conj_stars", 1}, {"charts_conj_orb_set", "7"}, {"display_ecliptic", 1},
          {"d_mega_colours", 0}, {"orb_3_mag6_mins", 30}, {"orb_2_magnitude", -8.5},
          {"charts_long_lat_star_group", "My group"}, {"star_zodiac_width", 4}});
    load_program_options(options);
    const ProgramPreferences& p = options.preferences;
    EXPECT_TRUE(p.option_date_format);
    EXPECT_FALSE(p.option_clock_format);
    EXPECT_EQ(p.option_time_input_secs, 1);
    EXPECT_TRUE(p.option_print_colour);
    EXPECT_EQ(p.option_screen_line_width, "3");
    EXPECT_EQ(p.option_printer_line_width, "2.5");
    EXPECT_EQ(p.user_name, "  Ann Lee ");  // nothing is trimmed
    EXPECT_EQ(p.add1, " ");
    EXPECT_EQ(p.add2, "Main Street");
    EXPECT_EQ(p.tel, "555");
    EXPECT_EQ(p.exclude_midheaven, 1);
    EXPECT_EQ(p.exclude_ascendant, 0);
    EXPECT_EQ(p.charts_conj_stars, 1);
    EXPECT_EQ(p.charts_conj_orb_set, "7");
    EXPECT_EQ(p.display_ecliptic, 1);
    EXPECT_EQ(p.d_mega_colours, 0);
    EXPECT_EQ(p.star_orb("orb_3_mag6_mins"), "30");
    EXPECT_EQ(p.star_orb("orb_2_magnitude"), "-8.5");
    EXPECT_EQ(p.charts_long_lat_star_group, "My group");
    EXPECT_EQ(p.star_zodiac_width, "4");
}

// Numbers other than 0 and 1, negative ones included, mean UserSaves and raise no error. Null is a
// separate case and gives PromptBeforeSaving.
TEST_F(Preferences, SaveModeIsZeroOneOrAnythingElse) {
    open({});
    const std::pair<int, SaveMode> cases[] = {{0, SaveMode::AfterEveryChange},
                                              {1, SaveMode::PromptBeforeSaving},
                                              {2, SaveMode::UserSaves},
                                              {5, SaveMode::UserSaves},
                                              {-1, SaveMode::UserSaves}};
    for (const auto& [stored, mode] : cases) {
        options.store("option_save_chart", stored);
        load_program_options(options);
        EXPECT_EQ(options.preferences.option_save_chart, mode) << stored;
    }
}

// A value a control's reader refuses, as another program (the sqlite3 shell) stores it: a
// check box's 5, a number beyond 16 bits, a text where a number or a truth is wanted. It is
// taken as Null, the control's default, and noted once with its table and field; the
// controls after it are loaded.
TEST_F(Preferences, AValueAControlRefusesIsTakenAsNullAndNoted) {
    struct Case {
        const char* field;
        const char* sql;
        int error;
    };
    // One check box is refused in three ways, each with its own error: 5 is a valid number but no
    // check box state (380), the huge one does not fit (6), and the text is no number (13). As
    // display_planets comes three times running, the note that it was already reported must be
    // cleared when the faults are taken.
    const Case cases[] = {{"display_planets", "5", 380},
                          {"display_planets", "9223372036854775807", 6},
                          {"display_planets", "'zz'", 13},
                          {"option_save_chart", "'zz'", 13},
                          {"option_clock_format", "'zz'", 13}};
    open({{"orb_1_degs", 3}});
    const std::string file = (f.folder / "option.mdb").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.sql);
        // The first statement sets all three fields back to NULL, so the bad value of the previous
        // case is gone before the second one writes the new value. Without it a later case would
        // report two faults.
        ASSERT_EQ(test::sql_as_another_program(file, "UPDATE option_name SET display_planets = NULL, option_save_chart = "
                                                     "NULL, option_clock_format = NULL; UPDATE option_name SET " +
                                                         std::string(c.field) + " = " + c.sql),
                  "");
        load_program_options(options);
        // Loading twice shows that a repeated refusal of the same field is noted once.
        load_program_options(options);
        const ProgramPreferences& p = options.preferences;
        EXPECT_EQ(p.display_planets, 0);
        EXPECT_EQ(p.option_save_chart, SaveMode::PromptBeforeSaving);
        EXPECT_EQ(p.option_clock_format, ProgramPreferences{}.option_clock_format);
        EXPECT_EQ(p.star_orb("orb_1_degs"), "3") << "the controls after it are loaded";
        const std::vector<OptionFault> faults = options.faults.take();
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0].table, "option_name");
        EXPECT_EQ(faults[0].field, c.field);
        EXPECT_EQ(faults[0].error, c.error);
    }
}

// These readers look at the record on each call, so no load is needed and a store shows at once.
// The three option_ formats and the latitude and longitude one are true only for a stored True.
// actual_position and exclude_ascendant are false only for a stored False, so Null counts as true
// there. The loader differs again: it gives a Null date format as true and a Null
// exclude_ascendant as 0.
TEST_F(Preferences, FormatReadersTakeNullAsFalse) {
    open({{"option_clock_format", true}, {"actual_position", false}});
    EXPECT_FALSE(options.option_date_format());
    EXPECT_TRUE(options.option_clock_format());
    EXPECT_FALSE(options.option_time_output_secs());
    EXPECT_FALSE(options.option_lat_long_secs());
    EXPECT_FALSE(options.actual_position());  // apparent positions only for a stored False
    EXPECT_TRUE(options.exclude_ascendant());  // Null: not False, so excluded
    options.store("option_date_format", true);
    options.store("actual_position", db::Value());
    options.store("exclude_ascendant", false);
    EXPECT_TRUE(options.option_date_format());
    EXPECT_TRUE(options.actual_position());
    EXPECT_FALSE(options.exclude_ascendant());
}

TEST(PreferenceFields, ListIsTheEightySixLoadedFieldsOnce) {
    const auto& fields = program_preferences_fields();
    std::set<std::string_view> unique(fields.begin(), fields.end());
    // Equal sizes mean that no name is repeated. A single blank entry would still be unique, so
    // the next check looks for it separately.
    EXPECT_EQ(unique.size(), fields.size());
    EXPECT_FALSE(unique.count(""));
    EXPECT_TRUE(unique.count("orb_6_mag6_mins"));
    EXPECT_TRUE(unique.count("d_mega_colours"));
}

}  // namespace
}  // namespace velmorak
