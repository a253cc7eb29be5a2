/*
 * Runs open_option_database on small files and checks what it loads, reports and leaves in the
 * state. Each test fills a file through the fixture, closes it, and lets the start-up open it by
 * folder name. The start-up reads the preferences, then the options and the zodiac, and after
 * these the aspect and colour tables, calling the hooks in OptionStartupSteps on its way. The
 * tests use the hooks to see the state at that moment. A table that cannot be opened ends the
 * start-up with an exception, while a bad field value is noted as a fault and read as missing.
 */
#include "data/options_state.h"

#include "core/messages.h"
#include "data/chart_options.h"
#include "data/event_options.h"
#include "data/option_views.h"
#include "options_fixture.h"
#include "platform/runtime_error.h"
#include "support/other_process.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace velmorak {
namespace {

using testing::Fields;
using testing::OptionDatabaseFixture;
using testing::Options;

// The two one-record tables with the values a start-up needs.
void add_records(OptionDatabaseFixture& f, const std::string& zodiac = "Tropical") {
    f.add("option_name", {{"user_name", "A. User"}, {"option_date_format", true}});
    f.add("options", {{"house_system", "Placidus"}, {"polar_house_system", "Porphyry"}, {"zodiac", zodiac},
                      {"aspect_set_charts", "Major"}, {"display_colour_set", "Screen"},
                      {"print_colour_set", "Paper"}, {"moon_node", 1}, {"moon_peri", 2}, {"helio_elem", 0},
                      {"display_plan_degs", 1}, {"display_keldra", 1}, {"zodiac_direction", 1},
                      {"house_direction", true}, {"house_start", 0}, {"house_type", true}, {"chiron", 1},
                      {"sedna", 0}, {"quaoar", 0}, {"asteroids", 1}, {"part_of_fortune", 1},
                      {"stars_in_charts", 0}});
}

// One way to break the file. `records` must be false where option_name is skipped, as there is
// then no table to add to, and false is also what makes that table empty in the second case. The
// later cases need both records so that the start-up gets as far as the missing table.
struct FatalCase {
    const char* what;
    std::set<std::string> skip_tables;
    bool records;
    const char* begins;  // code prefix and number
    const char* ends;    // closing sentence
};

TEST(OptionDatabase, EachGuardedOpeningFailureIsFatalWithItsCode) {
    const FatalCase cases[] = {
        {"no option_name", {"option_name"}, false, "QZ1-Error  3011 - ",
         "Opening OPTIONS database. This is a fatal error. Please contact Wessikar"},
        {"empty option_name", {}, false, "QZ1-Error  3021 - ",
         "Opening OPTIONS database. This is a fatal error. Please contact Wessikar"},
        {"no zodiac", {"zodiac"}, true, "QZ2-Error  3011 - ",
         "Opening ZODIAC  database. This is a fatal error. Please contact Wessikar"},
        {"no aspects", {"aspects"}, true, "QZ3-Error  3011 - ",
         "Opening ASPECT database. This is a fatal error. Please contact Wessikar"},
        {"no colour", {"colour"}, true, "QZ4-Error  3011 - ",
         "Opening COLOUR database. This is a fatal error. Please contact Wessikar"},
    };
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.what);
        OptionDatabaseFixture f(c.skip_tables);
        if (c.records) add_records(f);
        f.close();
        std::string folder = f.folder_name();
        Options o;
        RecordingMessages messages;
        int display_options_applied = 0;
        OptionStartupSteps steps;
        steps.apply_display_options = [&] { ++display_options_applied; };
        EXPECT_THROW(open_option_database(o.state(), messages, folder, steps), FatalError);
        ASSERT_EQ(messages.shown().size(), 1u);
        const Message& m = messages.last();
        EXPECT_EQ(m.title, "Fatal Error in OPEN OPTION DATABASE");
        EXPECT_EQ(m.icon, MessageIcon::Information);
        EXPECT_EQ(m.buttons, MessageButtons::Ok);
        // The search is tied to position 0, so this tests the prefix alone. The description
        // between prefix and closing sentence is left open here; the next test pins it for one
        // case.
        EXPECT_EQ(m.text.rfind(c.begins, 0), 0u) << m.text;
        // Stops a text that is too short before the subtraction below, which is unsigned and would
        // wrap round to a huge start position.
        ASSERT_GE(m.text.size(), std::string(c.ends).size());
        EXPECT_EQ(m.text.substr(m.text.size() - std::string(c.ends).size()), c.ends) << m.text;
        // Nothing after the failing step runs.
        EXPECT_EQ(display_options_applied, 0);
    }
}

// The option_name table exists but has no record, which gives 3021. The full stop of the
// description runs straight into "Opening" without a space, and the test holds the text to exactly
// that.
TEST(OptionDatabase, FatalTextJoinsDescriptionAndSentenceDirectly) {
    OptionDatabaseFixture f;
    f.close();
    Options o;
    RecordingMessages messages;
    EXPECT_THROW(open_option_database(o.state(), messages, f.folder_name()), FatalError);
    EXPECT_EQ(messages.last().text,
              "QZ1-Error  3021 - No current record.Opening OPTIONS database. This is a fatal error. "
              "Please contact Wessikar");
}

// Unlike the tables in the cases above, a missing options table must let the plain RuntimeError
// through with no message shown. What was read from option_name before it stays in place.
TEST(OptionDatabase, UnguardedStepsFailWithTheirOwnError) {
    OptionDatabaseFixture f({"options"});
    f.add("option_name", {{"user_name", "A. User"}});
    f.close();
    Options o;
    RecordingMessages messages;
    try {
        open_option_database(o.state(), messages, f.folder_name());
        FAIL() << "no error";
    } catch (const FatalError&) {
        FAIL() << "a missing options table has no fatal message of its own";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), error_number::object_not_found);
    }
    EXPECT_TRUE(messages.empty());
    // The preferences were loaded before the failing step.
    EXPECT_EQ(o.program_options.preferences.user_name, "A. User");
}

TEST(OptionDatabase, StartUpLoadsEverythingAndEndsMonochrome) {
    OptionDatabaseFixture f;
    add_records(f);
    f.close();
    Options o;
    // Both are set before the start to see what becomes of them: the mega stars colour must
    // survive the defaults, while the active set must go from "Screen" to "None", although the
    // options record names "Screen" for the display.
    o.colour_set.colours.mega_stars = 4194304;
    o.colour_set.active_colour_set = "Screen";
    RecordingMessages messages;
    std::vector<std::string> calls;
    OptionStartupSteps steps;
    steps.load_zodiac_record = [&] { calls.push_back("load_zodiac_record"); };
    steps.set_zodiac = [&] {
        // " equal" is added only if sign_mode is already set, so the expected text also shows that
        // the mode is decided before this hook runs.
        calls.push_back("set_zodiac " + o.current.current_zodiac + (o.chart_options.sign_mode ? " equal" : ""));
    };
    steps.apply_display_options = [&] {
        // The aspects and colour tables are open, and the colours are the defaults.
        EXPECT_TRUE(o.aspect_set.aspects_recordset);
        EXPECT_EQ(o.colour_set.colours.aries_b, kWhite);
        calls.push_back("apply_display_options");
    };
    open_option_database(o.state(), messages, f.folder_name(), steps);

    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"set_zodiac Tropical equal", "apply_display_options"}));
    EXPECT_EQ(o.program_options.preferences.user_name, "A. User");
    EXPECT_TRUE(o.program_options.preferences.option_date_format);
    EXPECT_EQ(o.current.house_system, "Placidus");
    EXPECT_EQ(o.current.current_aspect_set, "Major");
    EXPECT_EQ(o.chart_options.zodiac_recordset->index(), "zodiac_name");
    EXPECT_EQ(o.aspect_set.aspects_recordset->index(), "aspect_set");
    EXPECT_EQ(o.colour_set.colours_recordset->index(), "name_index");
    EXPECT_EQ(o.colour_set.active_colour_set, "None");
    EXPECT_EQ(o.colour_set.colours.chart_background, kWhite);
    EXPECT_EQ(o.colour_set.colours.sun, kBlack);
    EXPECT_EQ(o.colour_set.colours.constellation_lines, 1);
    EXPECT_EQ(o.colour_set.colours.mega_stars, 4194304);
    for (int k = 1; k <= 14; ++k) EXPECT_EQ(o.colour_set.constellation_colours[k], 0);
    // The one-record tables stand on their record.
    EXPECT_EQ(o.program_options.field("user_name").as_text(), "A. User");
    EXPECT_EQ(o.chart_options.field("house_system").as_text(), "Placidus");
}

// The fields the other loaders read, each with a value of its own, as a start-up file holds them.
void add_fields_of_the_other_loaders(OptionDatabaseFixture& f) {
    // These fields need values because a missing one among them is noted as a fault with error 94,
    // and the test below expects exactly one fault, the one it provokes itself. The values are set
    // between edit() and update(), which stores them.
    auto record = f.database->open_table("options");
    move_to_only_record(*record);
    record->edit();
    for (const char* field : {"zodiac_ephemeris", "option_list_only_stars_zodiac", "aspect_set_biographies",
                              "aspect_set_transits", "aspect_set_ephemeris", "similars_planets_aspect_set"})
        record->set(field, std::string("Of ") + field);
    record->update();
    auto preferences = f.database->open_table("option_name");
    move_to_only_record(*preferences);
    preferences->edit();
    preferences->set("listings_aspect_set", "Major");
    preferences->set("listings_zodiac", "Tropical");
    preferences->update();
}

// A field that no loader of the start reads, or that the start reads as a number shown in
// a text box, set by another program (the sqlite3 shell) to a value no window stores: the
// start notes it, with its table and value, as it notes the values its loaders refuse, so
// that it tells it with them; and where the program reads the field it reads it as it
// reads the field without a value (no run-time error, no 'zz' read as 0).
TEST(OptionDatabase, AFieldReadOutsideTheStartsLoadersIsNotedByTheStartAndReadAsWithoutAValue) {
    using Read = std::function<std::string(Options&)>;
    // One helper serves several preferences through a pointer to the member. The pointer is
    // captured by value because the reader runs after this call has returned.
    const auto preference = [](std::string ProgramPreferences::*text) {
        return Read([text](Options& o) { return o.program_options.preferences.*text; });
    };
    // Reads the orb along both paths, as numbers and as the text of the preferences, so a bad
    // value has to count as missing in both.
    const auto orbs = [](Options& o) {
        const StarOrbOptions orbs = star_orb_options(o.program_options);
        return std::to_string(orbs.orb_1_degs) + " " + std::to_string(orbs.orb_1_magnitude) + " " +
               o.program_options.preferences.star_orb("orb_1_degs") + " " +
               o.program_options.preferences.star_orb("orb_1_magnitude");
    };
    // Loads into a fresh option set, so the text shows what this loader made of the stored fields
    // and not what the start-up left in o.current.
    const auto context_zodiac_and_aspects = [](void (*load)(const ChartOptions&, CurrentOptionSet&)) {
        return Read([load](Options& o) {
            CurrentOptionSet s;
            load(o.chart_options, s);
            return s.current_zodiac + "/" + s.current_aspect_set;
        });
    };
    // Both loads write to the same set, so the first name has to be kept before the second
    // replaces it.
    const Read biography = [](Options& o) {
        CurrentOptionSet s;
        load_biography_options(o.chart_options, s, "B");
        std::string sets = s.current_aspect_set;
        load_biography_options(o.chart_options, s, "T");
        return sets + "/" + s.current_aspect_set;
    };
    const Read listings = [](Options& o) {
        CurrentOptionSet s;
        load_listings_options(o.program_options, o.chart_options, s);
        return s.current_zodiac + "/" + s.current_aspect_set;
    };
    const Read similars = [](Options& o) {
        CurrentOptionSet s;
        load_similars_options(o.chart_options, s, true);
        return s.current_aspect_set;
    };
    // `sql` is pasted into an UPDATE as it stands, so a text brings its own quotes and NULL has
    // none. The expected error follows the kind of value: 13 for text that is not a number, 6 for
    // a number that is too large, and 94 for NULL where a name is needed.
    struct Case {
        const char* table;
        const char* field;
        const char* sql;
        int error;
        // What the program reads of the field where it reads it; none for the fields whose
        // readers lie in the windows (their own tests read them).
        Read read;
    };
    // Text that starts with a digit, such as '4zz', is refused whole and not read as 4. 40000 lies
    // above 32767, the largest signed 16-bit number, and is refused even for
    // option_printer_line_width, whose column in the test table is a Double: the limit lies with
    // the reader, not with the column.
    const Case cases[] = {
        {"option_name", "option_screen_line_width", "'zz'", 13, preference(&ProgramPreferences::option_screen_line_width)},
        {"option_name", "option_printer_line_width", "40000", 6,
         preference(&ProgramPreferences::option_printer_line_width)},
        {"option_name", "star_zodiac_width", "'zz'", 13, preference(&ProgramPreferences::star_zodiac_width)},
        {"option_name", "star_zodiac_width", "9223372036854775807", 6, preference(&ProgramPreferences::star_zodiac_width)},
        {"option_name", "additional_by_magnitude", "'4zz'", 13, preference(&ProgramPreferences::additional_by_magnitude)},
        {"option_name", "orb_1_degs", "'zz'", 13, orbs},
        {"option_name", "orb_1_degs", "40000", 6, orbs},
        {"option_name", "orb_1_magnitude", "'zz'", 13, orbs},
        {"option_name", "actual_position", "'zz'", 13,
         [](Options& o) { return std::string(o.program_options.actual_position() ? "actual" : "apparent"); }},
        {"option_name", "option_save_chart", "'zz'", 13,
         [](Options& o) {
             const std::optional<long long> mode = ProgramOptionsEventOptions(o.program_options).option_save_chart();
             return mode ? std::to_string(*mode) : std::string("none");
         }},
        {"option_name", "listings_zodiac", "NULL", 94, listings},
        {"option_name", "listings_aspect_set", "NULL", 94, listings},
        {"options", "zodiac_ephemeris", "NULL", 94, context_zodiac_and_aspects(load_ephemeris_options)},
        {"options", "aspect_set_ephemeris", "NULL", 94, context_zodiac_and_aspects(load_planetary_aspects_options)},
        {"options", "option_list_only_stars_zodiac", "NULL", 94, context_zodiac_and_aspects(load_list_only_stars_options)},
        {"options", "aspect_set_biographies", "NULL", 94, biography},
        {"options", "aspect_set_transits", "NULL", 94, biography},
        {"options", "similars_planets_aspect_set", "NULL", 94, similars},
        {"options", "pc_atlas", "'zz'", 13,
         [](Options& o) { return std::string(option_flag(o.chart_options.field("pc_atlas")) ? "atlas" : "places"); }},
        {"options", "prenatal_sectors", "'1zz'", 13, nullptr},
        {"options", "prenatal_sectors", "40000", 6, nullptr},
        {"options", "similars_option", "'zz'", 13, nullptr},
        {"options", "similars_similar_hits", "9223372036854775807", 6, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.sql);
        // What the program reads where the field holds the value, and where it holds none.
        std::string read[2];
        // The first round stores the odd value and the second NULL, each in a database and state
        // built anew, so nothing carries over between them.
        for (const bool odd : {true, false}) {
            OptionDatabaseFixture f;
            add_records(f);
            add_fields_of_the_other_loaders(f);
            f.close();
            const std::string file = f.folder_name() + "/option.mdb";
            ASSERT_EQ(test::sql_as_another_program(file, std::string("UPDATE ") + c.table + " SET " + c.field +
                                                             " = " + (odd ? c.sql : "NULL")),
                      "");
            Options o;
            RecordingMessages messages;
            open_option_database(o.state(), messages, f.folder_name());
            EXPECT_TRUE(messages.empty());
            std::vector<OptionFault> faults = o.program_options.faults.take();
            for (OptionFault& fault : o.chart_options.faults.take()) faults.push_back(std::move(fault));
            // A missing name is itself a fault, so the 94 cases expect one in both rounds. For
            // numbers and flags NULL is simply no value: orb_1_degs at 40000 gives one fault with
            // error 6 in the first round and none in the second.
            if (odd || c.error == 94) {
                ASSERT_EQ(faults.size(), 1u) << "noted once, and nothing else";
                EXPECT_EQ(faults[0].table, c.table);
                EXPECT_EQ(faults[0].field, c.field);
                EXPECT_EQ(faults[0].error, c.error);
            } else {
                EXPECT_TRUE(faults.empty()) << faults[0].field;
            }
            // Entry 0 holds the reading with the odd value and entry 1 the one without. Cases that
            // have no reader leave both empty and are tested by their faults alone.
            if (c.read) read[odd ? 0 : 1] = c.read(o);
        }
        EXPECT_EQ(read[0], read[1]) << "read as without a value";
    }
}

struct ZodiacCase {
    const char* current_zodiac;
    const char* constellation;  // of the stored zodiac "Sidereal" and "tropical"
    bool sought;                // the record is found and copied to the editor
    bool sign_mode;
};

// Tropical and Draconic need no record and give sign mode. Another name is looked up, and the
// constellation text of its record decides: "Equal" gives sign mode, but "equal" does not, because
// case counts here.
TEST(OptionDatabase, CurrentZodiacDecidesSignMode) {
    const ZodiacCase cases[] = {
        {"Tropical", "Unequal", false, true},
        {"Draconic", "Unequal", false, true},
        {"Sidereal", "Equal", true, true},
        {"Sidereal", "Unequal", true, false},
        {"Sidereal", "equal", true, false},
        // Only the exact built-in names skip the zodiac table.
        {"tropical", "Unequal", true, false},
    };
    for (const ZodiacCase& c : cases) {
        SCOPED_TRACE(std::string(c.current_zodiac) + " " + c.constellation);
        OptionDatabaseFixture f;
        add_records(f, c.current_zodiac);
        // A record that no case asks for, added first: a start-up that took the first record
        // instead of seeking the right one would hand "Lunar" to the hook.
        f.add("zodiac", {{"Name", "Lunar"}, {"constellation", "Equal"}});
        f.add("zodiac", {{"Name", "Sidereal"}, {"constellation", c.constellation}});
        f.add("zodiac", {{"Name", "tropical"}, {"constellation", c.constellation}});
        f.close();
        Options o;
        // Starts from the opposite of the expected value, so a start-up that left the mode alone
        // would fail.
        o.chart_options.sign_mode = !c.sign_mode;
        RecordingMessages messages;
        std::optional<bool> sign_mode_at_set_zodiac;
        std::string record_at_load;
        OptionStartupSteps steps;
        // Takes the name from wherever the recordset stands at the call, so the record has to be
        // found before the hook runs. Where none is sought the hook is not called and the text
        // stays empty.
        steps.load_zodiac_record = [&] {
            record_at_load = o.chart_options.zodiac_recordset->get("Name").as_text();
        };
        steps.set_zodiac = [&] { sign_mode_at_set_zodiac = o.chart_options.sign_mode; };
        open_option_database(o.state(), messages, f.folder_name(), steps);
        EXPECT_TRUE(messages.empty());
        ASSERT_TRUE(sign_mode_at_set_zodiac.has_value());
        EXPECT_EQ(*sign_mode_at_set_zodiac, c.sign_mode);
        EXPECT_EQ(o.chart_options.zodiac_bookmark.has_value(), c.sought);
        EXPECT_EQ(record_at_load, c.sought ? c.current_zodiac : "");
    }
}

// A zodiac that is not in the table is not fatal. One message is shown and the start-up goes on as
// for "Tropical", with sign mode on and no bookmark. The change is made in memory alone, so the
// options record still says "Gone".
TEST(OptionDatabase, MissingZodiacIsReportedAndTropicalUsed) {
    OptionDatabaseFixture f;
    add_records(f, "Gone");
    f.add("zodiac", {{"Name", "Sidereal"}, {"constellation", "Unequal"}});
    f.close();
    Options o;
    RecordingMessages messages;
    std::vector<std::string> zodiacs_set_up;
    OptionStartupSteps steps;
    steps.load_zodiac_record = [&] { ADD_FAILURE() << "no record to copy"; };
    steps.set_zodiac = [&] {
        zodiacs_set_up.push_back(o.current.current_zodiac + (o.chart_options.sign_mode ? " equal" : ""));
    };
    open_option_database(o.state(), messages, f.folder_name(), steps);

    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().title, "VELMORAK");
    EXPECT_EQ(messages.last().text, "Zodiac: Gone does not exist");
    EXPECT_EQ(messages.last().icon, MessageIcon::None);
    EXPECT_EQ(messages.last().buttons, MessageButtons::Ok);
    EXPECT_EQ(zodiacs_set_up, std::vector<std::string>{"Tropical equal"});
    EXPECT_FALSE(o.chart_options.zodiac_bookmark.has_value());
    // The start-up goes on with the aspect and colour tables.
    EXPECT_TRUE(o.aspect_set.aspects_recordset);
    EXPECT_TRUE(o.colour_set.colours_recordset);
    // The stored choice is not changed.
    EXPECT_EQ(o.chart_options.field("zodiac").as_text(), "Gone");
}

}  // namespace
}  // namespace velmorak
