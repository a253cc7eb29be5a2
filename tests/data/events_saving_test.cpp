// Saving the entry window into the event table, and the save mode.

#include "data/event_record.h"
#include "data/event_store.h"
#include "events_fixture.h"
#include "platform/runtime_error.h"
#include "support/fault_vfs.h"
#include "support/one_action.h"
#include "support/other_process.h"
#include "support/own_mounts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

namespace velmorak {
namespace {

using C = EntryControl;
using test::EventWorld;
using test::TempFolder;

// A world with the default database and its empty table "Events" active.
struct SavingWorld {
    SavingWorld() : world(data.str()) {
        world.store.open_events_database_at_start();
        world.hooks.calls.clear();
    }
    long records() const { return world.location.events_recordset->record_count(); }

    TempFolder data;
    EventWorld world;
};

// A new event in the window: a birth at 3 pm on 7 March 1985, with several boxes left
// empty (those the event check takes empty).
void type_event(EntryWindowModel& entry, const std::string& surname = "Adams") {
    entry.set_text(C::inp_event, "Birth");
    entry.set_text(C::inp_version, "1");
    entry.set_text(C::inp_surname, surname);
    entry.set_text(C::inp_firstname, "Ann");
    entry.set_text(C::inp_place, " Leeds ");
    entry.set_text(C::inp_lat_deg, "53");
    entry.set_text(C::inp_lat_ns, "N");
    entry.set_text(C::inp_lat_min, "48");
    entry.set_text(C::inp_lat_sec, "0");
    entry.set_text(C::inp_long_deg, "1");
    entry.set_text(C::inp_long_ew, "W");
    entry.set_text(C::inp_long_min, "33");
    entry.set_text(C::inp_long_sec, "0");
    entry.set_text(C::INP_DAY, "7");
    entry.set_text(C::INP_MONTH, "3");
    entry.set_text(C::INP_YEAR, "1985");
    entry.set_text(C::INP_GJ, "G");
    entry.set_text(C::inp_am_pm, "pm");
    entry.set_text(C::inp_hours, "3");
    entry.set_text(C::inp_mins, "5");
    entry.set_text(C::inp_secs, "9");
    entry.event_msecs = "0";
    entry.set_text(C::inp_time_zone, "GMT");
    entry.set_text(C::inp_lz, "Z");
    entry.epoch_exists = "N";
}

TEST(EventSaving, RoundTripFromTheWindowToASlotGivesTheDefaultsForEmptyBoxes) {
    SavingWorld s;
    auto& world = s.world;
    type_event(world.entry);
    world.store.save_event();
    ASSERT_TRUE(world.messages.empty()) << world.messages.last().text;
    ASSERT_EQ(s.records(), 1);

    world.slots.at(0, 10) = "kept";
    world.store.go_to_bookmark(world.entry.event_bookmark);
    world.store.load_event_into_slot(10);

    // The boxes that were typed, moved unchanged except the hour.
    const std::pair<int, const char*> typed[] = {
        {1, "Birth"}, {2, "1"},  {4, "Adams"}, {5, "Ann"}, {6, " Leeds "}, {7, "53"}, {8, "N"},
        {9, "48"},    {10, "0"}, {11, "1"}, {12, "W"},    {13, "33"}, {14, "0"}, {15, "7"},      {16, "3"}, {17, "1985"},
        {18, "G"},    {19, "15"}, {20, "5"},   {21, "9"},  {22, "0"},      {23, "GMT"}, {24, "Z"},
        {50, "N"},    {51, "001985/03/07 G 15:05:09"},
    };
    std::array<bool, 54> checked{};
    for (const auto& [column, text] : typed) {
        EXPECT_EQ(world.slots.at(column, 10), text) << "column " << column;
        checked[column] = true;
    }
    // Every box left empty comes back as the field's default.
    for (int column = 1; column <= 53; ++column) {
        if (checked[column]) continue;
        EXPECT_EQ(world.slots.at(column, 10), event_field(column).if_null) << "column " << column;
    }
    EXPECT_EQ(world.slots.at(54, 10), "NOTUSED");
    EXPECT_EQ(world.slots.at(0, 10), "kept");
    EXPECT_EQ(world.entry.search_date_text, "001985/03/07 G 15:05:09");
    EXPECT_TRUE(world.location.events_recordset->get("F_options").is_null());
}

TEST(EventSaving, AStoredEventShowsItsEmptyBoxesEmptyAndSavesBackUnchanged) {
    SavingWorld s;
    auto& world = s.world;
    type_event(world.entry);
    world.store.save_event();
    const EntryWindowModel typed = world.entry;

    world.entry = EntryWindowModel{};
    world.entry.event_bookmark = typed.event_bookmark;
    world.store.show_current_event_record();
    for (int column = 1; column <= 53; ++column) {
        if (column == 19) continue;  // shown on the 24-hour clock
        EXPECT_EQ(entry_column(world.entry, column), entry_column(typed, column)) << "column " << column;
    }
    EXPECT_EQ(world.entry.text(C::inp_hours), "15");

    world.store.save_event();
    world.store.load_event_into_slot(1);
    EXPECT_EQ(world.slots.at(3, 1), " ") << "still without a value";
    EXPECT_EQ(world.slots.at(29, 1), " ");
    EXPECT_EQ(world.slots.at(19, 1), "15");
    EXPECT_EQ(s.records(), 1);
}

TEST(EventSaving, AnEmptyKeyBoxStaysAnEmptyTextSoTheKeyHoldsIt) {
    SavingWorld s;
    auto& world = s.world;
    type_event(world.entry);
    world.entry.set_text(C::inp_version, "");
    world.entry.set_text(C::inp_firstname, "");
    world.store.save_event();
    ASSERT_TRUE(world.messages.empty());
    world.store.load_event_into_slot(3);
    EXPECT_EQ(world.slots.at(2, 3), "");
    EXPECT_EQ(world.slots.at(5, 3), "");

    // A second event with the same empty version is the same key.
    world.entry.event_bookmark.clear();
    world.store.save_event();
    ASSERT_EQ(world.messages.shown().size(), 1u);
    EXPECT_EQ(world.messages.last().text.substr(0, 15), "DUPLICATE EVENT");
    EXPECT_EQ(s.records(), 1);
}

TEST(EventSaving, SavingTwiceAddsOnceThenEditsAndKeepsTheIndexInUse) {
    SavingWorld s;
    auto& world = s.world;
    type_event(world.entry, "Zeller");
    world.store.save_event();
    type_event(world.entry, "Brown");
    world.entry.event_bookmark.clear();
    world.location.events_index = "Place_Name";
    world.location.events_recordset->set_index("Place_Name");

    world.store.save_event();
    EXPECT_EQ(s.records(), 2);
    ASSERT_FALSE(world.entry.event_bookmark.empty());
    EXPECT_EQ(world.location.events_recordset->index(), "Place_Name");
    EXPECT_EQ(world.location.events_recordset->get("F_Surname").as_text(), "Brown");

    world.entry.set_text(C::inp_place, "York");
    world.store.save_event();
    EXPECT_EQ(s.records(), 2);
    world.store.go_to_bookmark(world.entry.event_bookmark);
    EXPECT_EQ(world.location.events_recordset->get("F_Place").as_text(), "York");
    EXPECT_TRUE(world.messages.empty());
}

TEST(EventSaving, ADuplicateIsRefusedWithItsMessageAndNothingWritten) {
    SavingWorld s;
    auto& world = s.world;
    type_event(world.entry);
    world.store.save_event();
    world.entry.event_bookmark.clear();
    world.entry.set_text(C::inp_place, "Hull");
    world.store.save_event();

    EXPECT_EQ(s.records(), 1);
    EXPECT_EQ(world.entry.event_bookmark, "");
    ASSERT_EQ(world.messages.shown().size(), 1u);
    const Message& m = world.messages.last();
    EXPECT_EQ(m.title, "VELMORAK");
    EXPECT_EQ(m.buttons, MessageButtons::Ok);
    EXPECT_EQ(m.text,
              "DUPLICATE EVENT\n"
              "\n"
              "Event already exists for:-\n"
              "      SURNAME   = Adams\n"
              "      FIRSTNAME = Ann\n"
              "      EVENT     = Birth\n"
              "      VERSION   = 1\n"
              "\n"
              "This event will not be saved\n"
              "To save it you must first change one of the four fields above");
    world.location.events_recordset->move_first();
    EXPECT_EQ(world.location.events_recordset->get("F_Place").as_text(), " Leeds ");
    EXPECT_EQ(world.location.events_recordset->index(), "Name_Event");
}

TEST(EventSaving, AnyOtherRefusalShowsTheErrorsOwnDescription) {
    SavingWorld s;
    auto& world = s.world;
    type_event(world.entry);
    world.store.save_event();
    const std::string bookmark = world.entry.event_bookmark;

    world.entry.set_text(C::inp_lat_deg, "123");  // wider than F_Lat_deg
    world.store.save_event();
    ASSERT_EQ(world.messages.shown().size(), 1u);
    EXPECT_EQ(world.messages.last().title, "VELMORAK");
    EXPECT_FALSE(world.messages.last().text.empty());
    world.store.go_to_bookmark(bookmark);
    EXPECT_EQ(world.location.events_recordset->get("F_Lat_deg").as_text(), "53");
    EXPECT_EQ(world.entry.event_bookmark, bookmark);

    // A bookmark of another table fails the positioning; nothing is written.
    world.messages.clear();
    world.store.create_events_table("Other");
    world.entry.event_bookmark = bookmark;
    world.store.save_event();
    ASSERT_EQ(world.messages.shown().size(), 1u);
    EXPECT_EQ(s.records(), 0);
}

// A refused save leaves no edit or new record open behind it: once the box is put right
// the same event saves, and a refused new event neither blocks the next one nor leaves
// the table positioned anywhere but on what was saved.
TEST(EventSaving, ARefusedSaveLeavesNothingOpenSoTheCorrectedEventSaves) {
    SavingWorld s;
    auto& world = s.world;
    type_event(world.entry);
    world.store.save_event();
    const std::string bookmark = world.entry.event_bookmark;

    world.entry.set_text(C::inp_lat_deg, "123");  // wider than F_Lat_deg
    world.store.save_event();
    EXPECT_FALSE(world.location.events_recordset->editing());
    world.entry.set_text(C::inp_lat_deg, "54");
    world.messages.clear();
    world.store.save_event();
    EXPECT_TRUE(world.messages.empty());
    world.store.go_to_bookmark(bookmark);
    EXPECT_EQ(world.location.events_recordset->get("F_Lat_deg").as_text(), "54");

    // A new event refused, then a new event that fits: one record more, and the table
    // stands on it in the index in use.
    type_event(world.entry, "Carter");
    world.entry.event_bookmark.clear();
    world.entry.set_text(C::inp_long_deg, "1234");
    world.store.save_event();
    EXPECT_FALSE(world.location.events_recordset->editing());
    EXPECT_EQ(s.records(), 1);
    world.entry.set_text(C::inp_long_deg, "2");
    world.messages.clear();
    world.store.save_event();
    EXPECT_TRUE(world.messages.empty());
    EXPECT_EQ(s.records(), 2);
    EXPECT_EQ(world.location.events_recordset->get("F_Surname").as_text(), "Carter");
    EXPECT_EQ(world.location.events_recordset->index(), "Name_Event");
}

struct SaveModeCase {
    std::optional<long long> mode;
    bool force;
    MessageAnswer answer;  // the answer to the question, when it is asked
    bool asked;
    bool saved;
};

TEST(EventSaving, TheSaveModeDecidesWhetherAChangedEventIsSavedOrAskedAbout) {
    using A = MessageAnswer;
    const std::optional<long long> none;
    const SaveModeCase cases[] = {
        // 0 "After Every Change": saved at once, forced or not.
        {0, false, A::No, false, true},
        {0, true, A::No, false, true},
        // 1 "Prompt before saving": the question, then the answer decides.
        {1, false, A::Yes, true, true},
        {1, false, A::No, true, false},
        {1, true, A::Yes, true, true},
        {1, true, A::No, true, false},
        // 2 "User Saves": nothing saved unasked; the move asks first.
        {2, false, A::Yes, true, true},
        {2, false, A::No, true, false},
        {2, true, A::Yes, true, true},
        {2, true, A::No, true, false},
        // No value: as "Prompt before saving"; other numbers: as "User Saves".
        {none, false, A::Yes, true, true},
        {none, false, A::No, true, false},
        {none, true, A::No, true, false},
        {7, false, A::No, true, false},
        {-1, true, A::Yes, true, true},
    };
    for (const auto& c : cases) {
        SavingWorld s;
        auto& world = s.world;
        const std::string label = (c.mode ? std::to_string(*c.mode) : std::string("none")) +
                                  (c.force ? " forced" : " not forced");
        world.options.save_chart = c.mode;
        type_event(world.entry);
        ASSERT_TRUE(world.entry.event_changed);
        world.messages.answer_next(c.answer);

        bool ok = false;
        world.store.save_changed_event_prompt(c.force, ok);

        EXPECT_TRUE(ok) << label;
        ASSERT_EQ(world.messages.shown().size(), c.asked ? 1u : 0u) << label;
        if (c.asked) {
            const Message& q = world.messages.last();
            EXPECT_EQ(q.title, "UPDATE EVENT?");
            EXPECT_EQ(q.text, "The Event has changed - do you want to save it");
            EXPECT_EQ(q.icon, MessageIcon::Question);
            EXPECT_EQ(q.buttons, MessageButtons::YesNo);
        }
        EXPECT_EQ(s.records(), c.saved ? 1 : 0) << label;
        EXPECT_EQ(world.entry.event_changed, !c.saved) << label;
        EXPECT_EQ(world.hooks.called("validate_event_entry"), c.saved) << label;
    }
}

TEST(EventSaving, AnUnchangedEventIsNeitherAskedAboutNorSaved) {
    for (long long mode : {0, 1, 2}) {
        SavingWorld s;
        s.world.options.save_chart = mode;
        type_event(s.world.entry);
        s.world.entry.event_changed = false;
        bool ok = false;
        s.world.store.save_changed_event_prompt(true, ok);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(s.world.messages.empty());
        EXPECT_EQ(s.records(), 0);
    }
}

TEST(EventSaving, AFailedWholeWindowCheckKeepsTheCallerOnTheEvent) {
    for (long long mode : {0, 1, 2}) {
        SavingWorld s;
        s.world.options.save_chart = mode;
        s.world.hooks.valid = false;
        type_event(s.world.entry);
        bool ok = true;
        s.world.store.save_changed_event_prompt(false, ok);
        EXPECT_FALSE(ok) << mode;
        EXPECT_EQ(s.records(), 0);
        EXPECT_TRUE(s.world.entry.event_changed);
    }
}

// A save refused after the prompt as a duplicate is told, and counts as an answer like a
// good one: the edit is not asked about again until a field changes (its message asks for one
// of the four key fields to change, and every later command would be refused again). The
// caller stays on the edit, whose boxes are kept, so that the advice can be followed.
TEST(EventSaving, ADuplicateRefusedAfterThePromptIsAnsweredAndKeepsTheCallerOnTheEdit) {
    SavingWorld s;
    auto& world = s.world;
    world.options.save_chart = 0;
    type_event(world.entry);
    world.store.save_event();
    world.entry.event_bookmark.clear();
    world.entry.event_changed = true;

    bool ok = true;
    world.store.save_changed_event_prompt(false, ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(world.entry.event_changed);
    EXPECT_EQ(world.entry.text(C::inp_surname), "Adams");
    ASSERT_EQ(world.messages.shown().size(), 1u);
    EXPECT_EQ(world.messages.last().text.substr(0, 15), "DUPLICATE EVENT");
    EXPECT_EQ(s.records(), 1);
}

// Before the main window puts another event into the entry window, only edits that exist
// nowhere else are asked about, naming the event: not a variant kept on a panel, nor the
// record as stored, nor an unchanged window. Whatever is not asked about is let go.
TEST(EventSaving, OnlyEditsKeptNowhereElseAreAskedAboutBeforeTheWindowIsFilledAgain) {
    struct Case {
        const char* what;
        std::function<void(EventWorld&)> arrange;  // after the event is saved and on panel 1
        bool asked;
    };
    const Case cases[] = {
        {"a variant kept on panel 2, the flag still on",
         [](EventWorld& w) {
             w.store.show_slot_in_input_form(1);
             w.entry.set_text(C::inp_hours, "4");
             w.messages.answer_next(MessageAnswer::No);  // not saved: a time to compare
             w.store.store_event_in_slot(2);
             w.entry.event_changed = true;
         },
         false},
        {"the panel's event filled into the window, as stored",
         [](EventWorld& w) {
             w.entry.set_text(C::inp_comments, "x");
             w.store.show_slot_in_input_form(1);
             ASSERT_TRUE(w.entry.event_changed);
         },
         false},
        {"the record as stored, the panel another event",
         [](EventWorld& w) {
             w.slots.at(4, 1) = "Brown";
             w.entry.set_text(C::inp_comments, "x");
             w.entry.set_text(C::inp_comments, "");
         },
         false},
        {"an unchanged window", [](EventWorld& w) { w.entry.event_changed = false; }, false},
        {"a comment typed, kept nowhere", [](EventWorld& w) { w.entry.set_text(C::inp_comments, "met in Bath"); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SavingWorld s;
        auto& world = s.world;
        world.options.save_chart = 1;
        type_event(world.entry);
        ASSERT_TRUE(world.store.save_event());
        world.store.store_event_in_slot(1);
        c.arrange(world);
        world.messages.clear();
        world.messages.answer_next(MessageAnswer::Yes);
        bool ok = false;
        world.store.settle_entry_edits(ok);
        EXPECT_TRUE(ok);
        EXPECT_FALSE(world.entry.event_changed);
        ASSERT_EQ(world.messages.shown().size(), c.asked ? 1u : 0u);
        auto rs = db::Database::open(world.location.events_database->path())->open_table("Events");
        EXPECT_EQ(rs->get("F_comments").text_or_empty(), c.asked ? "met in Bath" : "");
        EXPECT_EQ(rs->get("F_hours").as_text(), "15");
        if (!c.asked) continue;
        EXPECT_EQ(world.messages.last().title, "UPDATE EVENT?");
        EXPECT_EQ(world.messages.last().text,
                  "The Event has changed - do you want to save it\n\nAnn Adams, Birth: its changes are in the event "
                  "window only, on no panel and in no record.");
    }
}

// The entry window's box holding the focus, whose rule refuses what it holds, and an edit
// kept nowhere else. Left first (Edit or Save active event): the refusal stops the command
// and nothing is asked. Left on a save (New, EXIT PROGRAM): the question comes first; No lets
// the edit go without the box's rule, Yes runs it through the whole-window check, which
// refuses the save.
TEST(EventSaving, TheFocusedBoxIsLeftBeforeTheQuestionOrOnlyForASave) {
    const struct {
        FocusedBoxLeft left;
        MessageAnswer answer;
        bool asked, ok;
        std::vector<std::string> calls;
    } cases[] = {
        {FocusedBoxLeft::first, MessageAnswer::Yes, false, false, {"leave_focused_box"}},
        {FocusedBoxLeft::on_save, MessageAnswer::No, true, true, {}},
        {FocusedBoxLeft::on_save, MessageAnswer::Yes, true, false, {"validate_event_entry"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.left == FocusedBoxLeft::first ? "left first" : "left on a save") + ", answered " +
                     (c.answer == MessageAnswer::Yes ? "Yes" : "No"));
        SavingWorld s;
        auto& world = s.world;
        world.options.save_chart = 1;
        type_event(world.entry);
        world.hooks.box_left = false;
        world.hooks.valid = false;  // the window's check leaves the box too, and is refused
        world.messages.answer_next(c.answer);
        bool ok = !c.ok;
        world.store.settle_entry_edits(ok, c.left);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(world.messages.shown().size(), c.asked ? 1u : 0u);
        EXPECT_EQ(world.hooks.calls, c.calls);
        EXPECT_EQ(s.records(), 0);
    }
}

TEST(EventSaving, AnEventReadFromAnotherTableIsNotSavedThereButAddedOnlyWhenAsked) {
    SavingWorld s;
    auto& world = s.world;
    ASSERT_TRUE(world.store.create_events_table("Other"));
    world.location.db_table = "Events";
    world.store.open_events_table();
    type_event(world.entry);
    ASSERT_TRUE(world.store.save_event());
    world.entry.event_changed = false;
    world.store.store_event_in_slot(1);  // the panel holds the event of table Events
    world.location.db_table = "Other";
    world.store.open_events_table();
    ASSERT_EQ(s.records(), 0);

    world.store.show_slot_in_input_form(1);
    world.entry.set_text(C::inp_place, "York");
    world.messages.clear();
    EXPECT_FALSE(world.store.save_event());
    ASSERT_EQ(world.messages.shown().size(), 1u);
    const std::string& told = world.messages.last().text;
    EXPECT_NE(told.find("read from the event table EVENTS"), std::string::npos) << told;
    EXPECT_NE(told.find("active table OTHER"), std::string::npos) << told;
    EXPECT_NE(told.find("ADD EVENT"), std::string::npos) << told;
    EXPECT_EQ(s.records(), 0);
    EXPECT_EQ(world.entry.text(C::inp_place), "York");

    // Leaving by the prompt keeps the caller on the edit.
    world.entry.event_changed = true;
    world.options.save_chart = 0;
    bool ok = true;
    world.store.save_changed_event_prompt(true, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(world.entry.text(C::inp_place), "York");
    EXPECT_EQ(s.records(), 0);

    // ADD EVENT's way: no bookmark, a new record of the active table.
    world.entry.event_bookmark.clear();
    EXPECT_TRUE(world.store.save_event());
    EXPECT_EQ(s.records(), 1);
}

// Creating a table (which makes it active) leaves the panels' events tied to the table
// they came from: with the new table active the save is refused and told, and once the
// first table is active again the edit updates its record instead of adding a second.
TEST(EventSaving, APanelEventStaysTiedToItsTableWhenANewTableIsCreated) {
    SavingWorld s;
    auto& world = s.world;
    type_event(world.entry);
    ASSERT_TRUE(world.store.save_event());
    world.entry.event_changed = false;
    world.store.store_event_in_slot(1);
    ASSERT_TRUE(world.store.create_events_table("Family"));

    world.store.show_slot_in_input_form(1);
    world.entry.set_text(C::inp_place, "York");
    world.messages.clear();
    EXPECT_FALSE(world.store.save_event());
    ASSERT_EQ(world.messages.shown().size(), 1u);
    EXPECT_NE(world.messages.last().text.find("read from the event table EVENTS"), std::string::npos)
        << world.messages.last().text;
    EXPECT_EQ(s.records(), 0);

    world.location.db_table = "Events";
    world.store.open_events_table();
    world.store.show_slot_in_input_form(1);
    world.entry.set_text(C::inp_surname, "Adamson");  // a corrected name, the same record
    world.messages.clear();
    EXPECT_TRUE(world.store.save_event());
    EXPECT_TRUE(world.messages.empty());
    EXPECT_EQ(s.records(), 1);
    world.store.go_to_bookmark(world.entry.event_bookmark);
    EXPECT_EQ(world.location.events_recordset->get("F_Surname").as_text(), "Adamson");
}

// A copy of an events database holds the same table ids and row ids as the file it was
// made from (BACKUP copies every file; a user copies files). A panel's event read from the
// file is never written into, or deleted from, a copy made active, where its row may be
// another person by now: the save is refused naming the file the event was read from. A
// copy put in the file's place may hold the event elsewhere: the advice is to find it
// there, not to add a second copy.
TEST(EventSaving, ACopyOfTheFileRefusesAnEventReadFromTheFileNamingThatFile) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        bool in_place;         // the copy is put in the file's place, under its name
        const char* told;      // a part of the refusal
        const char* advice;    // ... and of its advice
    };
    const Case cases[] = {
        {"a copy under another name made active", false, "not from the active events database",
         "press ADD EVENT."},
        {"a copy put in the file's place", true,
         "now holds another event (another surname, first name, event or version): it has been written over since, "
         "or another file has been put in the place of that file",
         "find it in the event search window (menu Events, Search for an event, or Ctrl+F) and edit it from there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SavingWorld s;
        auto& world = s.world;
        type_event(world.entry);
        ASSERT_TRUE(world.store.save_event());
        world.entry.event_changed = false;
        world.store.store_event_in_slot(1);
        const std::string original = fs::canonical(world.location.events_database->path()).string();
        const std::string copy = s.data.folder() + "Copy.zod.mdb";
        fs::copy_file(original, copy);
        // In the copy that row has since become another person.
        test::make_first_event_another_person(copy);
        std::string active_file = copy;
        if (c.in_place) {
            fs::rename(copy, original);
            active_file = original;
        } else {
            world.location.db_name = "Copy.zod.mdb";
        }
        world.store.open_events_database();
        world.location.db_table = "Events";
        world.store.open_events_table();
        ASSERT_EQ(world.location.events_database->path(), active_file);

        world.store.show_slot_in_input_form(1);
        world.entry.set_text(C::inp_place, "York");
        world.messages.clear();
        EXPECT_FALSE(world.store.save_event());
        ASSERT_EQ(world.messages.shown().size(), 1u);
        const std::string& told = world.messages.last().text;
        EXPECT_NE(told.find("read from the events database " + original), std::string::npos) << told;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_NE(told.find(c.advice), std::string::npos) << told;
        // DELETE EVENT goes to the event's record first: refused too.
        try {
            world.store.go_to_bookmark(world.entry.event_bookmark);
            ADD_FAILURE() << "a bookmark of another file reached a record of the copy";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 3159);
        }
        EXPECT_EQ(test::surnames(active_file, "Events"), std::vector<std::string>{"Brown"});
        auto rs = db::Database::open(active_file)->open_table("Events");
        EXPECT_EQ(rs->get("F_Place").as_text(), " Leeds ");
    }
}

// A refused save says what became of the record the panel's event was read from, and
// writes nothing: its table deleted (and one of the same name made since), or the record
// deleted from the table by another program.
// Panel 1 and panel 2 hold one event, panel 2 a variant of it (another hour, stored
// without saving); panel 1's event is saved with a comment, then panel 2's: the save goes
// into the one record, which keeps its person, on every file system, whether it keeps
// birth times or not (ramfs, in a mount namespace of the test's own).
std::string save_a_variant_after_another_panel(const std::string& data_folder) {
    EventWorld world(data_folder);
    world.store.open_events_database_at_start();
    world.options.save_chart = 1;
    type_event(world.entry);
    if (!world.store.save_event()) return "not saved at first";
    world.store.store_event_in_slot(1);
    world.entry.set_text(C::inp_hours, "4");
    world.messages.answer_next(MessageAnswer::No);
    world.store.store_event_in_slot(2);
    world.store.show_slot_in_input_form(1);
    world.entry.set_text(C::inp_comments, "met in Bath");
    if (!world.store.save_event()) return "panel 1 refused: " + world.messages.last().text;
    world.store.show_slot_in_input_form(2);
    world.messages.clear();
    std::ostringstream out;
    out << (world.store.save_event() ? "saved" : "refused: " + world.messages.last().text);
    auto rs = db::Database::open(world.location.events_database->path())->open_table("Events");
    out << "; " << rs->record_count() << " record, hours " << rs->get("F_hours").as_text() << ", comments \""
        << rs->get("F_comments").text_or_empty() << "\"";
    return out.str();
}

TEST(EventSaving, AVariantSavedAfterAnotherPanelSavedTheRecordGoesIntoItOnEveryFileSystem) {
    const std::string saved = "saved; 1 record, hours 16, comments \"\"";
    {
        TempFolder data;
        EXPECT_EQ(save_a_variant_after_another_panel(data.str()), saved) << "on the temporary folder";
    }
    TempFolder data;
    const auto told = test::with_own_mounts([&]() -> std::optional<std::string> {
        if (::mount("ramfs", data.str().c_str(), "ramfs", 0, nullptr) != 0) return std::nullopt;
        return save_a_variant_after_another_panel(data.str());
    });
    if (!told) GTEST_SKIP() << "this system refuses a mount namespace or ramfs, so no file system without birth times";
    EXPECT_EQ(*told, saved) << "on ramfs, without birth times";
}

TEST(EventSaving, ARefusedSaveSaysWhatBecameOfTheRecordTheEventWasReadFrom) {
    struct Case {
        const char* what;
        std::function<void(test::EventWorld&)> happen;
        const char* told;
    };
    const Case cases[] = {
        {"the table deleted and one of its name made",
         [](test::EventWorld& w) {
             w.location.events_recordset.reset();
             w.location.events_database->delete_table("Events");
             ASSERT_TRUE(w.store.create_events_table("Events"));
         },
         "The event table EVENTS this event was read from has been deleted, and the active table EVENTS is "
         "another table, made since under the same name.\n\nIt has not been saved. To store it in the active table "
         "EVENTS, press ADD EVENT."},
        {"the record deleted by another program",
         [](test::EventWorld& w) {
             auto other = db::Database::open(w.location.events_database->path());
             auto rs = other->open_table("Events");
             rs->move_first();
             rs->delete_record();
         },
         "This event has been deleted from the event table EVENTS since it was read.\n\nIt has not been saved. "
         "If it has been stored again since, find it in the event search window (menu Events, Search for an event, "
         "or Ctrl+F) and edit it from there; otherwise, to store it in EVENTS again, press ADD EVENT."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SavingWorld s;
        auto& world = s.world;
        type_event(world.entry);
        ASSERT_TRUE(world.store.save_event());
        world.entry.event_changed = false;
        world.store.store_event_in_slot(1);
        c.happen(world);

        world.store.show_slot_in_input_form(1);
        world.entry.set_text(C::inp_place, "York");
        world.messages.clear();
        EXPECT_FALSE(world.store.save_event());
        ASSERT_EQ(world.messages.shown().size(), 1u);
        EXPECT_EQ(world.messages.last().text, c.told);
        EXPECT_EQ(s.records(), 0);
        EXPECT_EQ(world.entry.text(C::inp_place), "York") << "the edit is kept";
    }
}

// After a save, every main-window event read from the saved record holds what was
// saved, its epoch too, and is described again; a panel of another record stays as it
// was. So a later save from a panel (Save active event) writes the same values, never
// the panel's older ones back over the record.
TEST(EventSaving, ASavedEditReachesEveryPanelThatHoldsItsRecordAndIsNotUndoneFromThere) {
    SavingWorld s;
    auto& world = s.world;
    type_event(world.entry);
    world.entry.epoch_exists = "Y";
    const std::pair<C, const char*> epoch[] = {
        {C::inp_epoch_place, "Leeds"}, {C::inp_epoch_lat_deg, "53"}, {C::inp_epoch_lat_ns, "N"},
        {C::inp_epoch_lat_min, "48"},  {C::inp_epoch_lat_sec, "0"},  {C::inp_epoch_long_deg, "1"},
        {C::inp_epoch_long_ew, "W"},   {C::inp_epoch_long_min, "33"}, {C::inp_epoch_long_sec, "0"},
        {C::inp_epoch_day, "1"},       {C::inp_epoch_month, "6"},
        {C::inp_epoch_year, "1984"},   {C::inp_epoch_hours, "4"},    {C::inp_epoch_mins, "0"},
        {C::inp_epoch_secs, "0"}};
    for (const auto& [box, text] : epoch) world.entry.set_text(box, text);
    ASSERT_TRUE(world.store.save_event());
    world.entry.event_changed = false;
    world.store.store_event_in_slot(1);
    world.store.store_event_in_slot(3);
    type_event(world.entry, "Brown");
    world.entry.event_bookmark.clear();
    ASSERT_TRUE(world.store.save_event());
    world.store.store_event_in_slot(2);
    world.slots.active_slot = 3;

    // Edit active event on panel 1: a comment, a later epoch year, SAVE EVENT.
    constexpr int kComments = 49, kEpochYear = 40;  // the columns of F_comments and F_epoch_year
    ASSERT_EQ(event_field(kComments).name, "F_comments");
    world.store.show_slot_in_input_form(1);
    world.entry.set_text(C::inp_comments, "a note");
    world.entry.set_text(C::inp_epoch_year, "1985");
    world.hooks.calls.clear();
    ASSERT_TRUE(world.store.save_event());
    for (int slot : {1, 3}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(world.slots.at(kComments, slot), "a note");
        EXPECT_EQ(world.slots.at(kEpochYear, slot), "1985");
        EXPECT_EQ(world.slots.at(17, slot + ChartSlots::kEpochOffset), "1985") << "the epoch chart's year";
        EXPECT_TRUE(world.hooks.called("build_event_description " + std::to_string(slot)));
    }
    EXPECT_TRUE(world.hooks.called("apply_display_options")) << "panel 3 is the active one";
    EXPECT_EQ(world.slots.at(event_column::surname, 2), "Brown");
    EXPECT_NE(world.slots.at(kComments, 2), "a note");
    EXPECT_FALSE(world.hooks.called("build_event_description 2"));

    // Save active event (panel 3): what was saved stays in the table.
    world.store.show_slot_in_input_form(3);
    ASSERT_TRUE(world.store.save_event());
    world.store.go_to_bookmark(world.slots.at(0, 1));
    EXPECT_EQ(world.location.events_recordset->get("F_comments").as_text(), "a note");
    EXPECT_EQ(world.location.events_recordset->get("F_epoch_year").as_text(), "1985");
    EXPECT_EQ(s.records(), 2);
}

// Panel 2 holds a variant of panel 1's event (another birth hour, stored without saving
// it, to compare it with the recorded one). A save from panel 1 reaches the panels that
// held the record as it was (1 and 3), and panel 2 keeps its variant. A second save from
// the window, after the name was changed by the first, edits the same record.
TEST(EventSaving, ASaveLeavesAPanelHoldingAVariantOfTheRecordAsItIs) {
    SavingWorld s;
    auto& world = s.world;
    constexpr int kHours = 19, kComments = 49;  // the columns of F_hours and F_comments
    type_event(world.entry);
    ASSERT_TRUE(world.store.save_event());
    world.entry.event_changed = false;
    world.store.store_event_in_slot(1);
    world.store.store_event_in_slot(3);
    world.store.show_slot_in_input_form(1);
    world.entry.set_text(C::inp_hours, "9");
    world.entry.event_changed = true;
    world.messages.answer_next(MessageAnswer::No);
    world.store.store_event_in_slot(2);
    const std::string variant = world.slots.at(kHours, 2);
    ASSERT_NE(variant, world.slots.at(kHours, 1));
    ASSERT_EQ(world.slots.at(0, 2), world.slots.at(0, 1));

    world.store.show_slot_in_input_form(1);
    world.entry.set_text(C::inp_comments, "recorded time");
    world.entry.set_text(C::inp_surname, "Adamson");
    ASSERT_TRUE(world.store.save_event());
    for (int slot : {1, 3}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(world.slots.at(kComments, slot), "recorded time");
        EXPECT_EQ(world.slots.at(0, slot), world.entry.event_bookmark);
    }
    EXPECT_EQ(world.slots.at(kHours, 2), variant) << "the variant stays";
    EXPECT_NE(world.slots.at(kComments, 2), "recorded time");
    EXPECT_EQ(world.slots.at(event_column::surname, 2), "Adams");

    world.messages.clear();
    world.entry.set_text(C::inp_comments, "checked");
    EXPECT_TRUE(world.store.save_event()) << world.messages.last().text;
    world.store.show_slot_in_input_form(3);
    EXPECT_TRUE(world.store.save_event()) << world.messages.last().text;
    EXPECT_EQ(s.records(), 1);
    world.store.go_to_bookmark(world.slots.at(0, 1));
    EXPECT_EQ(world.location.events_recordset->get("F_comments").as_text(), "checked");
    EXPECT_EQ(world.location.events_recordset->get("F_Surname").as_text(), "Adamson");
}

// ADD EVENT while the file is locked (SQLite's wait for the lock runs out): the program
// holding it is named, another program by its name and process, and a lock of the
// program's own (another connection of it in the middle of a read or a write) as VELMORAK
// itself, never as another program; each is said to be reading or writing the file as its
// lock says. Nothing is added.
TEST(EventSaving, ASaveRefusedByALockNamesTheProgramHoldingItReadingOrWriting) {
    const auto program_of = test::program_name_of;
    struct Holder {
        const char* what;
        bool own, writes;
    };
    for (const Holder h : {Holder{"another program's write lock", false, true},
                           Holder{"another program's read lock", false, false},
                           Holder{"the program's own write lock", true, true},
                           Holder{"the program's own read lock", true, false}}) {
        SCOPED_TRACE(h.what);
        SavingWorld s;
        auto& world = s.world;
        const std::string file = world.location.events_database->path();
        std::unique_ptr<test::OtherProcess> other;
        std::shared_ptr<db::Database> second;
        if (h.own) {
            second = db::Database::open(file);
            second->begin_transaction();
            if (h.writes) test::add_event(*second, "Events", "Brown", "Bea");
            else second->open_table("Events")->move_first();
        } else {
            other = test::lock_of_kind_held_by_another_program(file, h.writes ? F_WRLCK : F_RDLCK);
        }
        type_event(world.entry);
        EXPECT_FALSE(world.store.save_event());
        ASSERT_EQ(world.messages.shown().size(), 1u);
        const std::string holder = h.own ? "VELMORAK itself (another of its windows)"
                                         : "another program (" + program_of(other->pid()) + ", process " +
                                               std::to_string(other->pid()) + ")";
        EXPECT_EQ(world.messages.last().text,
                  "The events database " + file + " is locked by " + holder +
                      (h.writes ? ", which is writing to it" : ", which is reading it") +
                      ": VELMORAK cannot write to it while the lock is held.\n\nThe event "
                      "has not been saved. Press ADD EVENT again once the lock is gone.");
        if (second) second->rollback_transaction();
        other.reset();
        EXPECT_EQ(s.records(), 0);
    }
}

// The causes of a refused save other than a duplicate, each with how it is set up on the
// events file (giving its undoing), how its message begins and when it says to save again.
struct RefusalCause {
    const char* what;
    std::function<std::function<void()>(test::FaultVfs&, const std::string& file)> refuse;
    const char* told;
    const char* when;
};

// Every write of the file meets `refusal`, until undone.
std::function<std::function<void()>(test::FaultVfs&, const std::string&)> refusing_writes(int refusal) {
    return [refusal](test::FaultVfs& vfs, const std::string&) {
        vfs.set([refusal](test::FileOp op, const std::string&) { return op == test::FileOp::write ? refusal : SQLITE_OK; });
        return std::function<void()>([&vfs] { vfs.set({}); });
    };
}

const RefusalCause kRefusalCauses[] = {
    {"another program reading the file",
     [](test::FaultVfs&, const std::string& file) {
         auto other = std::shared_ptr<test::OtherProcess>(test::sqlite_client_holding(file, false));
         return std::function<void()>([other] { other->end(); });
     },
     "The events database ", "once the lock is gone"},
    {"an input/output error", refusing_writes(SQLITE_IOERR_WRITE), "Disk or input/output error on '",
     "once the file can be written"},
    {"no room on the disk", refusing_writes(test::FaultVfs::no_room), "The disk is full: nothing was written to '",
     "once the file can be written"},
};

// A save refused for any other cause than a duplicate (another program's lock, an
// input/output error, a disk with no room) leaves the edit, which exists nowhere else, marked
// as changed: the caller stays on it, and the next prompt asks again. Once the cause has gone,
// Yes saves it; the record holds the edit.
TEST(EventSaving, ASaveRefusedForAnyCauseButADuplicateKeepsTheEditToBeAskedAboutAgain) {
    const test::ShortLockWaits short_waits;
    for (const auto& c : kRefusalCauses) {
        SCOPED_TRACE(c.what);
        test::FaultVfs vfs;
        SavingWorld s;
        auto& world = s.world;
        world.options.save_chart = 1;
        type_event(world.entry);
        ASSERT_TRUE(world.store.save_event());
        world.entry.set_text(C::inp_comments, "kept");
        const auto undo = c.refuse(vfs, world.location.events_database->path());

        world.messages.clear();
        world.messages.answer_next(MessageAnswer::Yes);
        bool ok = true;
        world.store.save_changed_event_prompt(false, ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(world.entry.event_changed);
        ASSERT_EQ(world.messages.shown().size(), 2u) << "the question and the refusal";
        undo();

        world.messages.clear();
        world.messages.answer_next(MessageAnswer::Yes);
        world.store.save_changed_event_prompt(false, ok);
        EXPECT_TRUE(ok);
        EXPECT_FALSE(world.entry.event_changed);
        ASSERT_EQ(world.messages.shown().size(), 1u) << world.messages.last().text;
        EXPECT_EQ(world.messages.last().title, "UPDATE EVENT?");
        world.store.go_to_bookmark(world.entry.event_bookmark);
        EXPECT_EQ(world.location.events_recordset->get("F_comments").as_text(), "kept");
        EXPECT_EQ(s.records(), 1);
    }
}

// A save refused by another program's lock, an input/output error or a full disk ends with the
// command that saves again where the save was asked: the entry window's button, the SAVE of the biography's moment window, or
// for an event kept on a main-window panel, Save active event (with that panel made the active
// event first where it is not). An event its table does not hold is told to go in as a new
// record by ADD EVENT, in the entry window, where the save was asked elsewhere.
TEST(EventSaving, ARefusalNamesTheCommandThatSavesAgainWhereTheSaveWasAsked) {
    const std::string save_active = "choose Save active event (menu Events, or Ctrl+S) WHEN.";
    const struct {
        const char* what;
        SaveAskedFrom from;
        bool stored;  // the event has a record (an edit) rather than none (an addition)
        std::string words;  // WHEN stands for when the cause says to save again
    } cases[] = {
        {"the entry window, an edit", {}, true, "Press SAVE EVENT again WHEN."},
        {"the entry window, an addition", {}, false, "Press ADD EVENT again WHEN."},
        {"the moment window", SaveAskedFrom::moment(), false, "Press SAVE again WHEN."},
        {"the active panel 1", SaveAskedFrom::main_window_event(1), true,
         "The event is kept on Event 1 of the main window, the active event: " + save_active},
        {"panel 3, not the active one", SaveAskedFrom::main_window_event(3), false,
         "The event is kept on Event 3 of the main window: make it the active event (Ctrl+3) and " + save_active},
    };
    const test::ShortLockWaits short_waits;
    for (const RefusalCause& cause : kRefusalCauses) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(cause.what) + ", " + c.what);
            test::FaultVfs vfs;
            SavingWorld s;
            auto& world = s.world;
            world.slots.active_slot = 1;
            type_event(world.entry);
            if (c.stored) {
                ASSERT_TRUE(world.store.save_event());
            }
            world.entry.set_text(C::inp_comments, "kept");
            const auto undo = cause.refuse(vfs, world.location.events_database->path());
            world.messages.clear();
            EXPECT_FALSE(world.store.save_event(c.from));
            undo();
            ASSERT_EQ(world.messages.shown().size(), 1u);
            const std::string& told = world.messages.last().text;
            EXPECT_TRUE(told.starts_with(cause.told)) << told;
            std::string words = c.words;
            words.replace(words.find("WHEN"), 4, cause.when);
            EXPECT_TRUE(told.ends_with("\n\nThe event has not been saved. " + words)) << told;
        }
    }

    SavingWorld s;
    auto& world = s.world;
    world.slots.active_slot = 1;
    type_event(world.entry);
    ASSERT_TRUE(world.store.save_event());
    const std::string deleted = world.entry.event_bookmark;
    world.location.events_recordset->go_to(*db::Bookmark::from_text(deleted));
    world.location.events_recordset->delete_record();
    for (const auto& [from, words] :
         {std::pair{SaveAskedFrom{}, std::string("otherwise, to store it in EVENTS again, press ADD EVENT.")},
          {SaveAskedFrom::main_window_event(1),
           "otherwise, to store it in EVENTS again, open it in the event window with Edit active event (menu Events, "
           "or Ctrl+E) and press ADD EVENT."},
          {SaveAskedFrom::main_window_event(2),
           "otherwise, to store it in EVENTS again, make Event 2 the active event (Ctrl+2), open it in the event "
           "window with Edit active event (menu Events, or Ctrl+E) and press ADD EVENT."}}) {
        SCOPED_TRACE(words);
        world.messages.clear();
        EXPECT_FALSE(world.store.save_event(from));
        EXPECT_TRUE(world.messages.last().text.ends_with(words)) << world.messages.last().text;
    }
}

}  // namespace
}  // namespace velmorak
