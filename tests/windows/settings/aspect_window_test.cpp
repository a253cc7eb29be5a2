/*
 * Exercises the aspect settings through their window model, without a window on screen. Free tests
 * check which glyph an angle gets; the fixture's tests type into the model's boxes, save, rename
 * and delete, with answers to its questions queued beforehand. Results are checked in two places:
 * the model's own fields, and the stored tables, often read by a restarted program so that nothing
 * held in memory can pass for a stored value. Loading an aspect must leave it unchanged, and
 * unsaved edits raise a question before another choice replaces them.
 */
#include "windows/settings/aspect_window_model.h"

#include "data/aspect_set.h"
#include "data/aspect_table.h"
#include "windows/settings/settings_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace velmorak {
namespace {

using test::message_texts;

TEST(AspectSigil, TheSeventeenStandardAnglesShowTheirGlyph) {
    // The position in this table decides the glyph code: 192 for 0:0, 193 for 30:0, up to 208 for
    // 160:0. It is not in angle order throughout, since 51:26 comes after 180:0, so sorting it
    // would break the test.
    const std::pair<int, int> angles[17] = {{0, 0},   {30, 0},  {45, 0},  {60, 0},   {72, 0},  {90, 0},
                                            {120, 0}, {135, 0}, {144, 0}, {150, 0},  {180, 0}, {51, 26},
                                            {102, 51}, {154, 17}, {40, 0}, {80, 0},  {160, 0}};
    for (int k = 0; k < 17; ++k) {
        const auto [degs, mins] = angles[k];
        SCOPED_TRACE(std::to_string(degs) + ":" + std::to_string(mins));
        const AspectSigil s = aspect_sigil(std::to_string(degs), std::to_string(mins));
        // Asserted before the first character is read below, as an empty string would have none to
        // compare.
        ASSERT_EQ(s.sigil.size(), 1u);
        // Where char is signed, a code such as 192 reads as -64; the cast brings back the value
        // from 0 to 255.
        EXPECT_EQ(static_cast<unsigned char>(s.sigil[0]), 192 + k);
        EXPECT_EQ(s.aspectogram_visible, k != 0) << "the conjunction hides the box";
        EXPECT_EQ(s.clears_aspectogram, k == 0);
    }
    // Blank minutes count as 0, so "30" alone gives the same glyph as 30:0, which is 192 + 1.
    const AspectSigil thirty = aspect_sigil("30", "");
    EXPECT_EQ(static_cast<unsigned char>(thirty.sigil[0]), 193);
    EXPECT_TRUE(thirty.aspectogram_visible);
    // Near misses: one minute short of 51:26, one degree past 180, and a fraction that must not be
    // cut down to 30. All give a blank and clear the aspectogram.
    for (const auto& [degs, mins] : {std::pair{"51", "25"}, std::pair{"181", "0"}, std::pair{"30.5", "0"}}) {
        const AspectSigil none = aspect_sigil(degs, mins);
        EXPECT_EQ(none.sigil, " ") << degs;
        EXPECT_FALSE(none.aspectogram_visible);
        EXPECT_TRUE(none.clears_aspectogram);
    }
}

// Builds a model on the settings fixture's program, opened on the "Standard" set, and counts how
// often the model calls its refresh and leave hooks.
class AspectWindow : public test::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // model would be built on a program that was not set up.
        if (IsSkipped()) return;
        model = std::make_unique<AspectWindowModel>(
            program(), AspectWindowHooks{record_errors(), [this] { ++refreshed; }, [this] { ++left; }});
        model->open("Standard");
    }

    // Fills all ten orb boxes alike, degrees in five and minutes in the other five, for tests
    // where the orbs must merely be acceptable.
    void type_orbs(const char* degs, const char* mins) {
        for (AspectBox b : {AspectBox::sun_degs, AspectBox::moon_degs, AspectBox::planets_degs,
                            AspectBox::elements_degs, AspectBox::stars_degs})
            model->type(b, degs);
        for (AspectBox b : {AspectBox::sun_mins, AspectBox::moon_mins, AspectBox::planets_mins,
                            AspectBox::elements_mins, AspectBox::stars_mins})
            model->type(b, mins);
    }

    // The aspects of a set as the list shows them, read by a program of its own.
    std::vector<std::string> stored_lines(const std::string& set) {
        // A restarted program reads the tables again, so the lines show what was stored and not
        // what the model still holds.
        auto restarted = restart();
        return aspect_angle_lines(*restarted->program.aspect_set.aspects_recordset, set);
    }

    std::unique_ptr<AspectWindowModel> model;
    int refreshed = 0;
    int left = 0;
};

// A line is a space, the degrees, a colon, a space and the minutes. The same text is passed back
// to choose_aspect to pick an entry, so the spacing matters.
const std::vector<std::string> kStandardLines = {" 0: 0", " 60: 0", " 90: 0", " 120: 0", " 180: 0"};

TEST_F(AspectWindow, OpeningListsTheSetsAndAChoiceItsAspectsInAngleOrder) {
    EXPECT_EQ(model->set_list, (std::vector<std::string>{"All aspects", "Standard"}));
    EXPECT_EQ(model->edit_aspect_text, "Standard");
    // The set in force opens with its aspects shown.
    EXPECT_TRUE(model->aspect_set_frame);
    EXPECT_EQ(model->boxes.aspect_set_name, "Standard");
    EXPECT_EQ(model->list_of_aspects, kStandardLines);
    EXPECT_FALSE(model->aspect_frame);
    EXPECT_EQ(model->focus, "edit_aspect");

    model->choose_set("All aspects");
    EXPECT_TRUE(model->aspect_set_frame);
    EXPECT_EQ(model->listed_set_name, "All aspects");
    ASSERT_EQ(model->list_of_aspects.size(), 17u);
    // The list goes by angle: 0, 30, 40 and 45 come first, which puts 51:26 at index 4.
    EXPECT_EQ(model->list_of_aspects[4], " 51: 26");

    model->choose_aspect(" 51: 26");
    EXPECT_TRUE(model->aspect_frame);
    EXPECT_EQ(model->boxes.angle_degs + ":" + model->boxes.angle_mins, "51:26");
    EXPECT_EQ(model->boxes.asp_digraph, "Sp");
    // 203 is 192 + 11, the place of 51:26 in the table of standard angles above.
    EXPECT_EQ(static_cast<unsigned char>(model->sigil[0]), 203);
    EXPECT_TRUE(model->aspectogram_visible);
    EXPECT_FALSE(model->boxes.aspect_set_changed) << "loading the fields is no edit";
    EXPECT_TRUE(model->aspect_bookmark);
}

// An aspect another program stored with a tick of the aspectogram no check box holds (a
// number beyond 16 bits, a word, no value) opens all the same: a number other than 0 shows
// ticked, anything else clear; so does one whose angle lies beyond 16 bits.
TEST_F(AspectWindow, AnAspectWhoseTickNoCheckBoxHoldsOpensTickedOrClear) {
    // The values are spliced into the SQL as they stand, so the word carries its own quotes and
    // NULL goes without. 99999 and -1 are numbers other than 0 and show ticked.
    const std::pair<const char*, int> cases[] = {{"99999", 1}, {"'many'", 0}, {"NULL", 0}, {"-1", 1}, {"0", 0}};
    for (const auto& [stored, ticked] : cases) {
        SCOPED_TRACE(stored);
        sqlite3* other = nullptr;
        // A separate SQLite connection plays the other program; the model is not told of the
        // change and must find it when it loads the aspect.
        ASSERT_EQ(sqlite3_open(program().program_options.option_database->path().c_str(), &other), SQLITE_OK);
        sqlite3_busy_timeout(other, 5000);
        const std::string sql = std::string("UPDATE aspects SET aspectogram = ") + stored +
                                " WHERE Name = 'Standard' AND angle_degs = 90";
        // An EXPECT, so that the connection is closed even when the statement fails.
        EXPECT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
        sqlite3_close(other);
        // Moving to another aspect first makes the next choice load the changed record, rather
        // than stay on one that may be open already.
        model->choose_aspect(" 60: 0");
        model->choose_aspect(" 90: 0");
        EXPECT_TRUE(model->aspect_frame);
        EXPECT_EQ(model->boxes.aspectogram, ticked);
    }
    // An angle stored beyond 16 bits is listed, and its line shows it to be put right.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(program().program_options.option_database->path().c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 5000);
    EXPECT_EQ(sqlite3_exec(other, "UPDATE aspects SET angle_degs = 99999 WHERE Name = 'Standard' AND angle_degs = 90",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    // Choosing the set again refills the list, which still has the line for 90 degrees until then.
    model->choose_set("Standard");
    // 99999 sorts after 180, so the changed aspect has moved from the middle of the list to its
    // end.
    ASSERT_EQ(model->list_of_aspects.back(), " 99999: 0");
    model->choose_aspect(" 99999: 0");
    EXPECT_TRUE(model->aspect_frame);
    EXPECT_EQ(model->boxes.angle_degs, "99999");
}

// A new set exists only in the boxes until an aspect is saved under its name. The test follows it
// from the blank form to the records a restarted program reads.
TEST_F(AspectWindow, ASetOfTrinesOnlyIsCreatedByItsFirstSavedAspect) {
    model->add_new_set();
    EXPECT_TRUE(model->aspect_set_frame);
    EXPECT_TRUE(model->list_of_aspects.empty());
    model->type(AspectBox::aspect_set_name, "  Trines only ");
    model->name_focus_out();
    // Leaving the name box trims the blanks at both ends, and the trimmed name is the one stored.
    EXPECT_EQ(model->boxes.aspect_set_name, "Trines only");
    EXPECT_EQ(refreshed, 0) << "no stored set yet: nothing to rename";

    model->add_new_aspect();
    EXPECT_FALSE(model->aspect_bookmark);
    // Three boxes joined: each starts at "0", which makes "000".
    EXPECT_EQ(model->boxes.angle_degs + model->boxes.angle_mins + model->boxes.sun_degs, "000");
    EXPECT_FALSE(model->aspectogram_visible);
    model->type(AspectBox::angle_degs, "120");
    // Typed in small letters and stored as "TR", as the restarted program shows below.
    model->type(AspectBox::asp_digraph, "tr");
    EXPECT_FALSE(model->leave(AspectBox::asp_digraph));
    model->digraph_focus_in();
    EXPECT_TRUE(model->aspectogram_visible);
    model->click_aspectogram(1);
    type_orbs("7", "30");
    model->save();
    EXPECT_TRUE(error_lists.empty());
    EXPECT_TRUE(model->aspect_save_ok);
    EXPECT_FALSE(model->aspect_frame);
    EXPECT_EQ(model->list_of_aspects, std::vector<std::string>{" 120: 0"});

    auto restarted = restart();
    AspectSet& set = restarted->program.aspect_set;
    read_aspect_set(set, restarted->messages, "Trines only");
    // The set's arrays count from 1, so the single aspect is at index 1. Its orb of 7 degrees 30
    // minutes is held as 7 + 30/60 = 7.5.
    ASSERT_EQ(set.aspect_count, 1);
    EXPECT_EQ(set.aspect_angles[1], 120.0f);
    EXPECT_EQ(set.aspect_digraphs[1], "TR");
    EXPECT_EQ(set.aspect_aspectogram[1], 1);
    EXPECT_FLOAT_EQ(set.orbs_planets[1], 7.5f);
    AspectWindowModel again(restarted->program, {});
    again.open("Standard");
    EXPECT_EQ(again.set_list, (std::vector<std::string>{"All aspects", "Standard", "Trines only"}));
}

// "Standard" already has 60:0, so a second one is refused. The record count must not move, and
// what was typed must stay so that the user can change the angle.
TEST_F(AspectWindow, ADuplicateAngleChangesNoTableAndKeepsTheEdits) {
    model->choose_set("Standard");
    model->add_new_aspect();
    model->type(AspectBox::angle_degs, "60");
    model->type(AspectBox::asp_digraph, "SX");
    type_orbs("3", "0");
    const long before = count("aspects");
    model->save();
    EXPECT_EQ(message_texts(messages()),
              std::vector<std::string>{
                  "DUPLICATE ASPECT SET NAME\n\nThis aspect will not be saved\nTo save it you must first change its name"});
    EXPECT_EQ(count("aspects"), before);
    EXPECT_FALSE(model->aspect_save_ok);
    EXPECT_TRUE(model->aspect_frame) << "the aspect stays in the details";
    EXPECT_TRUE(model->boxes.aspect_set_changed);
    EXPECT_EQ(model->boxes.sun_degs, "3");

    // Saving a stored aspect keeps its record.
    messages().answer_next(MessageAnswer::No);
    model->choose_aspect(" 90: 0");
    const auto mark = model->aspect_bookmark;
    model->type(AspectBox::sun_degs, "9");
    model->save();
    // An unchanged bookmark means that the record was updated in place, not deleted and added
    // again. The list lines stay the same too, as they show angles and no orbs.
    EXPECT_EQ(model->aspect_bookmark, mark);
    EXPECT_EQ(stored_lines("Standard"), kStandardLines);
}

TEST_F(AspectWindow, YesWithAFailedSaveStopsAListChoiceAndNewSet) {
    model->choose_set("Standard");
    model->choose_aspect(" 90: 0");
    // One above the upper limit of 45, so the save that follows a Yes must fail.
    model->type(AspectBox::moon_degs, "46");
    messages().answer_next(MessageAnswer::Yes);
    model->choose_aspect(" 60: 0");
    ASSERT_EQ(error_lists.size(), 1u);
    EXPECT_EQ(error_lists[0], std::vector<std::string>{"DEGREE ORB FOR MOON - Must be a number between 0 and 45"});
    EXPECT_EQ(model->boxes.angle_degs, "90") << "the clicked aspect is not loaded over the edits";
    EXPECT_EQ(model->boxes.moon_degs, "46");

    messages().answer_next(MessageAnswer::Yes);
    // The edits are still invalid, so Yes fails here as well and the form keeps "Standard" instead
    // of being blanked for a new set.
    model->add_new_set();
    EXPECT_EQ(model->boxes.aspect_set_name, "Standard");

    // No drops the edits, and the clicked aspect is then loaded with the changed mark off.
    messages().answer_next(MessageAnswer::No);
    model->choose_aspect(" 60: 0");
    EXPECT_EQ(model->boxes.angle_degs, "60");
    EXPECT_FALSE(model->boxes.aspect_set_changed);
}

TEST_F(AspectWindow, TypingInAnyBoxMarksTheAspectChanged) {
    model->choose_set("Standard");
    model->choose_aspect(" 90: 0");
    model->type(AspectBox::angle_mins, "5");
    EXPECT_TRUE(model->boxes.aspect_set_changed);
    messages().answer_next(MessageAnswer::No);
    model->deactivate();
    EXPECT_EQ(messages().last().title, "ASPECT HAS CHANGED!");
    EXPECT_FALSE(model->boxes.aspect_set_changed);
    // The first call cleared the mark, so the second must pass without a question; the total of
    // one message shows it.
    model->deactivate();
    EXPECT_EQ(messages().shown().size(), 1u) << "nothing changed: no question";
}

TEST_F(AspectWindow, RenamingAStoredSetRenamesItsRecordsAndTheOptionsThatNameIt) {
    // A set whose name differs only in letter case is another set: listed and renamed apart.
    db::Recordset& aspects = *program().aspect_set.aspects_recordset;
    // Written straight to the table, because this set is there as a neighbour that the rename must
    // leave alone.
    aspects.add_new();
    for (const auto& [field, value] : std::vector<std::pair<const char*, db::Value>>{
             {"Name", "STANDARD"}, {"angle_degs", 45}, {"angle_mins", 0}, {"digraph", "SS"}, {"aspectogram", 0}})
        aspects.set(field, value);
    aspects.update();
    model->choose_set("Standard");
    EXPECT_EQ(model->list_of_aspects, kStandardLines);
    model->type(AspectBox::aspect_set_name, "My standard");
    model->name_focus_out();
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(model->focus, "list_of_aspects");
    EXPECT_EQ(stored_lines("My standard"), kStandardLines);
    EXPECT_TRUE(stored_lines("Standard").empty());
    EXPECT_EQ(stored_lines("STANDARD"), std::vector<std::string>{" 45: 0"});
    auto restarted = restart();
    // The rename must also reach the options that refer to the set by name, or they would point to
    // one that is gone.
    for (std::string_view field : kChartAspectSetFields)
        EXPECT_EQ(restarted->program.chart_options.field(field).text_or_empty(), "My standard") << field;
    EXPECT_EQ(restarted->program.program_options.field("listings_aspect_set").text_or_empty(), "My standard");

    // A change of letter case only renames the set itself, each record once.
    model->type(AspectBox::aspect_set_name, "MY STANDARD");
    model->name_focus_out();
    EXPECT_EQ(stored_lines("MY STANDARD"), kStandardLines);
    // 17 records of "All aspects", the 5 renamed ones and the 1 of "STANDARD" make 23, so the two
    // renames neither added nor lost a record.
    EXPECT_EQ(count("aspects"), 23);

    // Onto another stored set: refused, nothing changes.
    model->type(AspectBox::aspect_set_name, "all aspects");
    model->name_focus_out();
    EXPECT_EQ(message_texts(messages()), std::vector<std::string>{"ASPECT SET NAME ALREADY EXISTS"});
    EXPECT_EQ(model->boxes.aspect_set_name, "MY STANDARD");
    EXPECT_EQ(stored_lines("MY STANDARD"), kStandardLines);
    EXPECT_EQ(stored_lines("All aspects").size(), 17u);

    // Leaving the name unchanged or blank renames nothing.
    model->type(AspectBox::aspect_set_name, "   ");
    model->name_focus_out();
    EXPECT_EQ(stored_lines("MY STANDARD"), kStandardLines);
}

// Saving 90 as 100 takes the line away. Asking for the old line then opens nothing and leaves a
// list in step with the table, with 100 between 60 and 120.
TEST_F(AspectWindow, AStaleLineRefillsTheList) {
    model->choose_set("Standard");
    model->choose_aspect(" 90: 0");
    model->type(AspectBox::angle_degs, "100");
    model->save();  // the line " 90: 0" is gone
    model->choose_aspect(" 90: 0");
    EXPECT_FALSE(model->aspect_frame);
    EXPECT_EQ(model->list_of_aspects, (std::vector<std::string>{" 0: 0", " 60: 0", " 100: 0", " 120: 0", " 180: 0"}));
}

TEST_F(AspectWindow, DeleteRemovesAStoredAspectOnly) {
    model->choose_set("Standard");
    model->add_new_aspect();
    // The question is asked even for an aspect that was not stored yet, but there is no record to
    // remove, so the count stays at 17 + 5 = 22.
    model->delete_aspect();
    EXPECT_EQ(messages().last().title, "DELETE ASPECT ?");
    EXPECT_TRUE(model->aspect_frame) << "never stored: nothing happens";
    EXPECT_EQ(count("aspects"), 22);

    model->choose_aspect(" 60: 0");
    messages().answer_next(MessageAnswer::No);
    model->delete_aspect();
    EXPECT_EQ(count("aspects"), 22);
    // No answer is queued this time and the delete goes through, so the fixture's messages agree
    // to this question unless told otherwise.
    model->delete_aspect();
    EXPECT_EQ(count("aspects"), 21);
    EXPECT_FALSE(model->aspect_frame);
    EXPECT_EQ(model->list_of_aspects, (std::vector<std::string>{" 0: 0", " 90: 0", " 120: 0", " 180: 0"}));
}

TEST_F(AspectWindow, RefusedStoresAreToldAndChangeNothing) {
    model->choose_set("Standard");
    model->choose_aspect(" 90: 0");
    model->type(AspectBox::sun_degs, "1");
    // Called after the aspect is loaded and edited, so that the store is the step that gets
    // refused.
    refuse_stores();
    model->save();
    EXPECT_EQ(message_texts(messages()), std::vector<std::string>{read_only_text()});
    EXPECT_FALSE(model->aspect_save_ok);
    EXPECT_TRUE(model->aspect_frame);
    EXPECT_EQ(model->boxes.sun_degs, "1");

    messages().clear();
    model->delete_aspect();
    // The question comes first and the refusal second, since the delete is tried after it is
    // confirmed.
    EXPECT_EQ(message_texts(messages()),
              (std::vector<std::string>{"Are you sure you want to delete this Aspect", read_only_text()}));
    EXPECT_TRUE(model->aspect_frame);

    messages().clear();
    model->type(AspectBox::aspect_set_name, "Renamed");
    model->name_focus_out();
    EXPECT_EQ(message_texts(messages()), std::vector<std::string>{read_only_text()});
    // A refused rename puts the old name back in the box, whereas the refused save above left the
    // typed orb standing.
    EXPECT_EQ(model->boxes.aspect_set_name, "Standard");

    EXPECT_EQ(stored_lines("Standard"), kStandardLines);
    auto restarted = restart();
    AspectWindowModel again(restarted->program, {});
    again.choose_set("Standard");
    again.choose_aspect(" 90: 0");
    // The stored orb, and not the 1 typed before the refused save.
    EXPECT_EQ(again.boxes.sun_degs, "8");
    EXPECT_EQ(restarted->program.chart_options.field("aspect_set_charts").text_or_empty(), "Standard");
}

}  // namespace
}  // namespace velmorak
