#include "data/options_state.h"

#include "core/messages.h"
#include "options_fixture.h"
#include "platform/runtime_error.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(m.text.rfind(c.begins, 0), 0u) << m.text;
        ASSERT_GE(m.text.size(), std::string(c.ends).size());
        EXPECT_EQ(m.text.substr(m.text.size() - std::string(c.ends).size()), c.ends) << m.text;
        // Nothing after the failing step runs.
        EXPECT_EQ(display_options_applied, 0);
    }
}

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
    o.colour_set.colours.mega_stars = 4194304;
    o.colour_set.active_colour_set = "Screen";
    RecordingMessages messages;
    std::vector<std::string> calls;
    OptionStartupSteps steps;
    steps.load_zodiac_record = [&] { calls.push_back("load_zodiac_record"); };
    steps.set_zodiac = [&] {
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

struct ZodiacCase {
    const char* current_zodiac;
    const char* constellation;  // of the stored zodiac "Sidereal" and "tropical"
    bool sought;                // the record is found and copied to the editor
    bool sign_mode;
};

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
        f.add("zodiac", {{"Name", "Lunar"}, {"constellation", "Equal"}});
        f.add("zodiac", {{"Name", "Sidereal"}, {"constellation", c.constellation}});
        f.add("zodiac", {{"Name", "tropical"}, {"constellation", c.constellation}});
        f.close();
        Options o;
        o.chart_options.sign_mode = !c.sign_mode;
        RecordingMessages messages;
        std::optional<bool> sign_mode_at_set_zodiac;
        std::string record_at_load;
        OptionStartupSteps steps;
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
