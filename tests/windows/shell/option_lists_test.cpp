#include "windows/shell/option_lists.h"

#include "data/options_fixture.h"
#include "platform/runtime_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmorak {
namespace {

using testing::OptionDatabaseFixture;
using Names = std::vector<std::string>;

// Opens the three tables anew for each fill, so no fill inherits a position left by an earlier
// one. The defaults for the shown text and the current zodiac differ, so a result's text tells
// which of the two it came from.
FilledList fill(OptionList list, OptionDatabaseFixture& f, RecordingMessages& messages,
                const std::string& shown = "shown", const std::string& zodiac = "current") {
    auto zodiac_rs = f.database->open_table("zodiac");
    auto aspects_rs = f.database->open_table("aspects");  // stored order
    auto colours_rs = f.database->open_table("colour");
    return fill_option_list(list, {zodiac_rs.get(), aspects_rs.get(), colours_rs.get()}, shown, zodiac, messages);
}

// An aspect set has one record per aspect, so its name repeats; a name is dropped only when it
// equals the one just before it. The stored Major, Major, Minor, Major therefore gives Major,
// Minor, Major after "None". A colour set is sorted by display_or_printer: 1 puts A and B in the
// display list, 0 puts P in the print list.
TEST(OptionLists, FixedEntriesComeFirstThenTheNamesInTableOrder) {
    OptionDatabaseFixture f;
    f.add("zodiac", {{"Name", "Fagan"}});
    f.add("zodiac", {{"Name", "Aldebaran 15"}});
    f.add_aspect("Major", 0, 0, "CO");
    f.add_aspect("Major", 90, 0, "SQ");
    f.add_aspect("Minor", 30, 0, "SS");
    f.add_aspect("Major", 180, 0, "OP");  // a second run of "Major"
    f.add("colour", {{"Name", "A"}, {"display_or_printer", 1}});
    f.add("colour", {{"Name", "P"}, {"display_or_printer", 0}});
    f.add("colour", {{"Name", "B"}, {"display_or_printer", 1}});
    f.add("colour", {{"Name", "N"}});  // no device: in neither list
    RecordingMessages messages;

    EXPECT_EQ(fill(OptionList::selected_zodiac, f, messages).entries,
              (Names{"Tropical", "Draconic", "Fagan", "Aldebaran 15"}));
    EXPECT_EQ(fill(OptionList::listings_zodiac, f, messages).entries,
              (Names{"Tropical", "Draconic", "Fagan", "Aldebaran 15"}));
    for (OptionList list : {OptionList::selected_aspect_charts, OptionList::ephemeris_aspect_set,
                            OptionList::listings_aspect_set})
        EXPECT_EQ(fill(list, f, messages).entries, (Names{"None", "Major", "Minor", "Major"}));
    EXPECT_EQ(fill(OptionList::selected_display_colour_set, f, messages).entries, (Names{"None", "A", "B"}));
    EXPECT_EQ(fill(OptionList::selected_print_colour_set, f, messages).entries, (Names{"None", "P"}));
    EXPECT_TRUE(messages.empty());
}

// A table without records is no error: the fill must cope with having no first record to go to and
// tell nothing.
TEST(OptionLists, EmptyTablesGiveTheFixedEntriesQuietly) {
    OptionDatabaseFixture f;
    RecordingMessages messages;
    EXPECT_EQ(fill(OptionList::ephemeris_zodiac, f, messages).entries, (Names{"Tropical", "Draconic"}));
    EXPECT_EQ(fill(OptionList::selected_aspect_charts, f, messages).entries, Names{"None"});
    EXPECT_EQ(fill(OptionList::selected_print_colour_set, f, messages).entries, Names{"None"});
    EXPECT_TRUE(messages.empty());
}

// The zodiac table is empty here, so "Fagan" is not among the entries, yet it stays as the text: a
// fill does not check the shown text against its list.
TEST(OptionLists, TheListKeepsItsTextExceptTheEphemerisZodiac) {
    OptionDatabaseFixture f;
    RecordingMessages messages;
    EXPECT_EQ(fill(OptionList::selected_zodiac, f, messages, "Fagan", "Tropical").text, "Fagan");
    EXPECT_EQ(fill(OptionList::listings_zodiac, f, messages, "Fagan", "Tropical").text, "Fagan");
    EXPECT_EQ(fill(OptionList::ephemeris_zodiac, f, messages, "Fagan", "Draconic").text, "Draconic");
}

TEST(OptionLists, TheTableIsLeftOnItsFirstRecord) {
    OptionDatabaseFixture f;
    f.add("zodiac", {{"Name", "First"}});
    f.add("zodiac", {{"Name", "Second"}});
    auto zodiac_rs = f.database->open_table("zodiac");
    RecordingMessages messages;
    // The two null recordsets show that a zodiac list needs the zodiac table alone.
    fill_option_list(OptionList::selected_zodiac, {zodiac_rs.get(), nullptr, nullptr}, "", "", messages);
    EXPECT_EQ(zodiac_rs->get("Name").as_text(), "First");
}

// Two of these lists share the title "ZODIAC OPTION-GOT FOCUS", so only the codes QZ23 and QZ26
// tell their failures apart.
TEST(OptionLists, AFailedFillIsFatalWithTheListsCode) {
    struct Case {
        OptionList list;
        const char* title;
        const char* code;
    };
    const Case cases[] = {
        {OptionList::selected_zodiac, "Fatal Error in SELECTED ZODIAC-GOT FOCUS", "QZ27-Error "},
        {OptionList::ephemeris_zodiac, "Fatal Error in MONTHLY ZODIAC-GOT FOCUS", "QZ21-Error "},
        {OptionList::listings_zodiac, "Fatal Error in ZODIAC OPTION-GOT FOCUS", "QZ23-Error "},
        {OptionList::selected_print_colour_set, "Fatal Error in ZODIAC OPTION-GOT FOCUS", "QZ26-Error "},
        {OptionList::listings_aspect_set, "Fatal Error in P ASPECT SET-GOT FOCUS", "QZ22-Error "},
    };
    // Tables without the field the fill reads.
    auto folder = testing::fresh_test_folder();
    auto database = db::Database::create((folder / "broken.mdb").string());
    database->create_table({"t", {{"Other", db::FieldType::Text, 10}}, {}});
    auto rs = database->open_table("t");
    rs->add_new();
    rs->set("Other", "x");
    rs->update();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        RecordingMessages messages;
        // The same broken recordset fills all three places, so whichever table a list reads lacks
        // its field.
        EXPECT_THROW(fill_option_list(c.list, {rs.get(), rs.get(), rs.get()}, "", "", messages), FatalError);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.last().title, c.title);
        // Finding the code at position 0 means that the text begins with it; the error number may
        // follow anywhere.
        EXPECT_EQ(messages.last().text.rfind(c.code, 0), 0u) << messages.last().text;
        EXPECT_NE(messages.last().text.find("3265"), std::string::npos);
        EXPECT_EQ(messages.last().icon, MessageIcon::Information);
    }
}

TEST(OptionLists, HouseSystemListsOfferTheElevenChoices) {
    RecordingMessages messages;
    const Names expected{"None",   "Asc. MC only", "Meridian",    "Regiomontanus", "Porphyry", "Equal",
                         "Morinus", "Koch",        "Topocentric", "Placidus",      "Campanus"};
    // No recordset is given: the house systems are a fixed list in a fixed order, read from no
    // table.
    EXPECT_EQ(fill_option_list(OptionList::Selected_polar_house_system, {}, "Koch", "", messages).entries,
              expected);
}

// Gives each choice one record to write to in option_name and one in options, and replaces the
// window refresh and the ephemeris reload by callbacks that only log.
class OptionChoice : public ::testing::Test {
protected:
    void SetUp() override {
        f.add("option_name", {{"listings_zodiac", "Tropical"}});
        f.add("options", {{"zodiac", "Tropical"}});
        program.recordset = f.database->open_table("option_name");
        chart.recordset = f.database->open_table("options");
        // Logs the zodiac of the current set at the moment of the call, so a refresh made before
        // the set was updated would log the old value.
        steps.apply_display_options = [this] { log.push_back("apply_display_options " + current.current_zodiac); };
        // Reads the field back from the record, so the choice has to be written before the reload
        // is asked for.
        steps.load_ephemeris_options = [this] {
            log.push_back("load_ephemeris_options " + chart.field("zodiac_ephemeris").text_or_empty());
        };
    }

    // Declared first and so destroyed last: the recordsets held by the members below come from its
    // database.
    OptionDatabaseFixture f;
    ProgramOptions program;
    ChartOptions chart;
    CurrentOptionSet current;
    OptionChoiceSteps steps;
    std::vector<std::string> log;
};

TEST_F(OptionChoice, ChartListsSetTheCurrentSetAndRefreshTheWindow) {
    choose_option(OptionList::selected_zodiac, "Fagan", program, chart, current, steps);
    EXPECT_EQ(chart.field("zodiac").as_text(), "Fagan");
    EXPECT_EQ(log, std::vector<std::string>{"apply_display_options Fagan"});

    choose_option(OptionList::selected_aspect_charts, "Major", program, chart, current, steps);
    EXPECT_EQ(current.current_aspect_set, "Major");
    EXPECT_EQ(chart.field("aspect_set_charts").as_text(), "Major");

    choose_option(OptionList::selected_house_system, "Koch", program, chart, current, steps);
    EXPECT_EQ(current.house_system, "Koch");
    EXPECT_EQ(chart.field("house_system").as_text(), "Koch");
}

// The listings lists write to the program's record, the polar house system and print colours to
// the chart's. The current zodiac is set beforehand so that "Fagan", chosen for the listings,
// would be noticed if it leaked into the current set.
TEST_F(OptionChoice, OtherListsOnlyWriteTheirField) {
    current.current_zodiac = "Tropical";
    choose_option(OptionList::Selected_polar_house_system, "Porphyry", program, chart, current, steps);
    choose_option(OptionList::selected_print_colour_set, "Paper", program, chart, current, steps);
    choose_option(OptionList::listings_zodiac, "Fagan", program, chart, current, steps);
    choose_option(OptionList::listings_aspect_set, "Minor", program, chart, current, steps);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(chart.field("polar_house_system").as_text(), "Porphyry");
    EXPECT_EQ(chart.field("print_colour_set").as_text(), "Paper");
    EXPECT_EQ(program.field("listings_zodiac").as_text(), "Fagan");
    EXPECT_EQ(program.field("listings_aspect_set").as_text(), "Minor");
    EXPECT_EQ(current.current_zodiac, "Tropical");
    EXPECT_TRUE(current.polar_house_system.empty()) << "read by the next chart's option load";

    // The ephemeris zodiac does set off a step. The log was empty until here, so the comparison
    // also shows that the reload ran once and the window refresh not at all.
    choose_option(OptionList::ephemeris_zodiac, "Fagan", program, chart, current, steps);
    EXPECT_EQ(log, std::vector<std::string>{"load_ephemeris_options Fagan"});
}

}  // namespace
}  // namespace velmorak
