// The event search window's rules on a small events table: the list in each index
// order, empty and unreadable tables, the commands on the chosen line, and deletion.

#include "windows/events/event_search_model.h"

#include "data/events_fixture.h"

#include <gtest/gtest.h>

namespace velmorak {
namespace {

using test::make_events_database;

// Adds one event through a recordset of its own. The callers choose the fields the lists show or
// sort by; the version is always "1", which the list lines show as "(1)". The search date repeats
// day, month and year as zero-padded year, month, day, so 12/3/1950 goes in as "19500312". The two
// must be kept in step by hand.
void add(db::Database& database, const char* surname, const char* firstname, const char* event, const char* place,
         const char* day, const char* month, const char* year, const char* search_date) {
    auto rs = database.open_table("Events");
    rs->add_new();
    rs->set("F_Surname", surname);
    rs->set("F_Firstname", firstname);
    rs->set("F_Event", event);
    rs->set("F_Version", "1");
    rs->set("F_Place", place);
    rs->set("F_day", day);
    rs->set("F_month", month);
    rs->set("F_year", year);
    rs->set("F_search_date", search_date);
    // The rest of an event the program can use: at noon GMT in London.
    const std::pair<const char*, const char*> rest[] = {
        {"F_Lat_deg", "51"}, {"F_Lat_ns", "N"}, {"F_lat_min", "30"}, {"F_lat_sec", "0"}, {"F_long_deg", "0"},
        {"F_long_ew", "W"},  {"F_long_min", "7"}, {"F_long_sec", "0"}, {"F_gj", "G"},     {"F_hours", "12"},
        {"F_mins", "0"},     {"F_secs", "0"},     {"F_time_zone", "GMT"}, {"F_lz", "Z"}};
    for (const auto& [field, value] : rest) rs->set(field, value);
    rs->update();
}

// Each test starts with three events in "Events" and a second table, "Empty", that gets none.
// Surname, event, place and date put the three in different orders, so a list sorted by the wrong
// index is mostly noticed.
struct SearchWindow : ::testing::Test {
    void SetUp() override {
        database = make_events_database(folder.folder() + "Mine.zod.mdb", {"Events", "Empty"});
        add(*database, "Smith", "Anne", "Birth", "York", "12", "3", "1950", "19500312");
        add(*database, "Brown", "Cy", "Wedding", "Bath", "1", "12", "1990", "19901201");
        // The first name is a single space rather than an empty string, to test that a blank name
        // is left out of the list line.
        add(*database, "Adams", " ", "Accident", "Zug", "5", "7", "1920", "19200705");
        // The location has to name the folder, file and table before the store opens them, and the
        // database is opened before its table.
        w.location.db_path = folder.folder();
        w.location.db_name = "Mine.zod.mdb";
        w.location.db_table = "Events";
        w.store.open_events_database();
        w.store.open_events_table();
    }
    // The line of a surname in the list, or -1.
    int line_of(const std::string& surname) const {
        const auto& lines = model.lines();
        // Matches by prefix and returns the first hit, so a surname that begins another one would
        // be ambiguous.
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].starts_with(surname)) return static_cast<int>(i);
        return -1;
    }

    // Members are built in this order and destroyed in reverse: the world needs the folder's path,
    // the model refers to the world's parts, and the folder goes last, after the database is
    // released.
    test::TempFolder folder;
    test::EventWorld w{folder.str()};
    std::shared_ptr<db::Database> database;
    EventSearchModel model{w.store, w.location, w.entry, w.slots, w.messages};
};

TEST_F(SearchWindow, ListsEveryEventInTheOrderOfTheChosenIndex) {
    const struct {
        const char* index;
        std::vector<std::string> surnames;
    } cases[] = {{"Name_Event", {"Adams", "Brown", "Smith"}},
                 {"Event_Name", {"Adams", "Smith", "Brown"}},
                 {"Place_Name", {"Brown", "Smith", "Adams"}},
                 {"Date_Name", {"Adams", "Smith", "Brown"}}};
    for (const auto& c : cases) {
        model.choose_index(c.index, true);
        std::vector<std::string> surnames;
        // Cuts at the first comma or space, whichever comes first: "Smith, Anne - ..." gives
        // "Smith" and "Adams - ..." gives "Adams". A surname containing a space would be cut
        // short.
        for (const std::string& line : model.lines()) surnames.push_back(line.substr(0, line.find_first_of(", ")));
        EXPECT_EQ(surnames, c.surnames) << c.index;
        // The choice must reach both the remembered location and the open recordset.
        EXPECT_EQ(w.location.events_index, c.index);
        EXPECT_EQ(w.location.events_recordset->index(), c.index);
    }
    model.choose_index("Name_Event", true);
    EXPECT_EQ(model.lines()[0], "Adams - Accident(1) - Zug - 5/JUL/1920") << "a blank first name is left out";
    EXPECT_EQ(model.lines()[2], "Smith, Anne - Birth(1) - York - 12/MAR/1950");
    EXPECT_TRUE(w.messages.empty());
    EXPECT_EQ(model.chosen_line(), -1);

    // Every event is listed, however many.
    {
        // One transaction holds all the additions and is committed before the list is rebuilt.
        // These records have no place or date and must still be listed.
        db::Transaction tx(*database);
        auto rs = database->open_table("Events");
        for (int i = 0; i < 20005; ++i) {
            rs->add_new();
            rs->set("F_Surname", "Many" + std::to_string(i));
            rs->set("F_Firstname", "X");
            rs->set("F_Event", "Birth");
            rs->set("F_Version", "1");
            rs->update();
        }
        tx.commit();
    }
    model.rebuild(true);
    // The 3 events of the set-up plus 20005 new ones make 20008, with one bookmark for each line.
    EXPECT_EQ(model.lines().size(), 20008u);
    EXPECT_EQ(w.location.event_bookmarks.size(), 20008u);
    EXPECT_TRUE(w.messages.empty());
}

TEST_F(SearchWindow, AnEmptyOrUnreadableTableIsToldWhenTheUserAsks) {
    w.location.db_table = "Empty";
    // Changing the table name alone does not switch tables; the store has to open the new one.
    w.store.open_events_table();
    model.rebuild(false);
    EXPECT_TRUE(w.messages.empty()) << "a table opened by the program is told of by the window that opened it";
    model.rebuild(true);
    EXPECT_EQ(w.messages.last().title, "TABLE EMPTY");
    EXPECT_TRUE(model.lines().empty());

    // A table with the first index only.
    database->create_table(event_table_definition("Partial"));
    // Place_Name is not created here, so choosing it below must end in a message.
    database->create_index("Partial", event_table_indexes()[0]);
    w.location.db_table = "Partial";
    w.store.open_events_table();
    model.choose_index("Place_Name", true);
    EXPECT_EQ(w.messages.last().title, "TABLE CORRUPT");
}

TEST_F(SearchWindow, AClickOnlyChoosesAndTheCommandsLoadTheChosenEvent) {
    model.rebuild(true);
    // A marker that is no real bookmark, so any load by the click would overwrite it.
    w.entry.event_bookmark = "kept";
    model.choose_line(line_of("Brown"));
    EXPECT_EQ(w.entry.event_bookmark, "kept") << "the entry window's event stays until a command loads another";

    // Loads the chosen event into the entry window and slot 3 together: element 0 of a slot is the
    // bookmark, element 4 the surname.
    ASSERT_TRUE(model.copy_to_event(3));
    EXPECT_EQ(w.slots.slots[3][4], "Brown");
    EXPECT_EQ(w.slots.slots[3][0], w.entry.event_bookmark);
    // Only the record part of the two bookmarks is compared. Bookmarks and lines share their
    // positions, so the line number finds the bookmark.
    EXPECT_EQ(db::Bookmark::record_text(w.entry.event_bookmark),
              db::Bookmark::record_text(w.location.event_bookmarks[static_cast<std::size_t>(line_of("Brown"))]))
        << "the record of the line chosen";

    model.choose_line(line_of("Smith"));
    ASSERT_TRUE(model.edit());
    EXPECT_EQ(w.entry.text(EntryControl::inp_surname), "Smith");
    EXPECT_TRUE(w.entry.focus_first_field);
    EXPECT_FALSE(w.entry.new_event_mode);

    // Edits of the entry window that fail their check are put right first: nothing
    // is loaded over them.
    w.entry.set_text(EntryControl::inp_surname, "Smyth");
    // Unsaved changes together with a failing check make the command return false, leaving both
    // the typed surname and slot 1 as they were.
    w.entry.event_changed = true;
    w.hooks.valid = false;
    model.choose_line(line_of("Adams"));
    EXPECT_FALSE(model.copy_to_event(1));
    EXPECT_EQ(w.entry.text(EntryControl::inp_surname), "Smyth");
    EXPECT_TRUE(w.slots.slots[1][4].empty());
}

// A deleted event stays deleted: the panels and the entry window keep its bookmark, and a
// save of it is refused saying that it was deleted (never made a record again).
TEST_F(SearchWindow, DeletionAsksFirstAndASaveOfTheDeletedEventSaysItWasDeleted) {
    model.rebuild(true);
    model.choose_line(line_of("Brown"));
    ASSERT_TRUE(model.copy_to_event(2));
    const std::string brown = w.entry.event_bookmark;
    model.choose_line(line_of("Smith"));
    ASSERT_TRUE(model.copy_to_event(4));
    const std::string smith = w.slots.slots[4][0];
    // Brown's bookmark is now in slots 1 and 2 and in the entry window, with Smith's in slot 4 as
    // a control. The entry window needs it put back because copying Smith loaded his event there.
    w.slots.slots[1][0] = brown;
    w.entry.event_bookmark = brown;

    model.choose_line(line_of("Brown"));
    // Answers only the next question. The second call below has no queued answer and goes ahead
    // with the deletion.
    w.messages.answer_next(MessageAnswer::No);
    EXPECT_FALSE(model.delete_event());
    EXPECT_EQ(model.lines().size(), 3u);

    EXPECT_TRUE(model.delete_event());
    EXPECT_EQ(w.messages.last().title, "DELETE SELECTED EVENT ?");
    EXPECT_EQ(model.lines().size(), 2u);
    EXPECT_EQ(line_of("Brown"), -1);
    EXPECT_EQ(model.chosen_line(), -1) << "the list is read afresh with no line chosen";
    EXPECT_EQ(w.slots.slots[1][0], brown);
    EXPECT_EQ(w.slots.slots[2][0], brown);
    EXPECT_EQ(w.slots.slots[2][4], "Brown") << "the slot keeps its copy of the event";
    EXPECT_EQ(w.entry.event_bookmark, brown);
    EXPECT_EQ(w.slots.slots[4][0], smith);

    // Emptied so that the message examined next can only come from the save.
    w.messages.clear();
    EXPECT_FALSE(w.store.save_event());
    EXPECT_NE(w.messages.last().text.find("This event has been deleted from the event table EVENTS since it was read."),
              std::string::npos)
        << w.messages.last().text;
    // The second way to a deleted event: slot 2 still holds Brown's copy, and saving it from the
    // form must be refused too.
    w.store.show_slot_in_input_form(2);
    EXPECT_FALSE(w.store.save_event());
    EXPECT_EQ(line_of("Brown"), -1) << "not made a record again";
    // The check above reads the list as it stood after the deletion; only a rebuild would show a
    // record the saves had put back in the table.
    model.rebuild(true);
    EXPECT_EQ(line_of("Brown"), -1);
}

}  // namespace
}  // namespace velmorak
