// Loading records into chart slots, and moving events between the slots, the event
// table and the entry window.

#include "data/event_record.h"
#include "data/event_store.h"
#include "events_fixture.h"
#include "runtime_error_fixture.h"
#include "platform/runtime_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace velmorak {
namespace {

using C = EntryControl;
using test::EventWorld;
using test::error_of;
using test::TempFolder;

// A text for field k that fits its width, and with the others makes an event the
// program can use: "f<k>" (cut to the width) where any text goes, a distinct valid
// value in the boxes that have a rule.
std::string sample(int k) {
    // Columns 25, 27 and 28 share "0", so a mix-up among those three would not show in a
    // comparison with the samples; the other entries differ from one another. The month, column
    // 16, is "6" because 16 would break its rule of 1 to 12.
    static const std::map<int, const char*> ruled = {
        {7, "7"},   {8, "N"},   {9, "9"},   {10, "10"}, {11, "11"},   {12, "E"},   {13, "13"},
        {14, "14"}, {15, "15"}, {16, "6"},  {17, "1917"}, {18, "G"},  {19, "19"},  {20, "20"},
        {21, "21"}, {22, "22"}, {23, "GMT"}, {24, "Z"}, {25, "0"},    {26, "W"},   {27, "0"},
        {28, "0"}};
    if (const auto found = ruled.find(k); found != ruled.end()) return found->second;
    // The cut can make samples of narrow fields alike: for k = 50 a width of 2 gives "f5" and a
    // width of 1 gives "f", as it would for each other one-character field outside the table
    // above.
    return ("f" + std::to_string(k)).substr(0, static_cast<std::size_t>(event_field(k).width));
}

// A world whose active table is `table` of a database made for the test.
struct SlotWorld {
    // Without indexes the table takes records whose key fields have no value; it is
    // then made active directly, as no index can be chosen on it.
    explicit SlotWorld(bool with_indexes = true) : world(data.str()) {
        // The file goes into the folder that `world` was built on, so the store can reach it by
        // the folder and name set below.
        auto database = db::Database::create(data.folder() + "Slots.zod.mdb");
        database->create_table(event_table_definition("Events"));
        if (with_indexes) {
            // The indexes must be in place before the store opens the table, and the fixture lets
            // go of its own handle first, so that the store opens the file itself from the
            // location.
            for (const auto& index : event_table_indexes()) database->create_index("Events", index);
            database.reset();
            world.location.db_path = data.folder();
            world.location.db_name = "Slots.zod.mdb";
            world.location.db_table = "Events";
            world.store.open_events_database();
            world.store.open_events_table();
        } else {
            // The store's own opening calls are left out on this path, so the record set and both
            // database members are filled by hand. The store methods under test then work on them
            // as after a normal opening.
            world.location.events_recordset = database->open_table("Events");
            world.location.events_database = database;
            world.location.recordset_database = database;
        }
        // Hooks called while the database was opened are dropped, since some tests compare the
        // whole list of calls and must find only those of their own steps.
        world.hooks.calls.clear();
    }
    db::Recordset& rs() { return *world.location.events_recordset; }

    // Adds a record with every field k set to sample(k) unless overridden, and leaves
    // the record set on it.
    void add_record(const std::vector<std::pair<int, db::Value>>& values = {}) {
        rs().add_new();
        // Samples go in first and the overrides after them, so an override wins, and a
        // default-made db::Value() turns a sample into a field without a value. If `values` names
        // a field twice, the later pair counts.
        for (int k = 1; k <= 54; ++k) rs().set(event_field(k).name, sample(k));
        for (const auto& [k, value] : values) rs().set(event_field(k).name, value);
        rs().update();
        // The store's loading and current_bookmark() work on the current record, so the record set
        // is moved to the new one; callers rely on this when they take a bookmark or load straight
        // after adding.
        rs().go_to(rs().last_modified());
    }

    // The order of these two members matters: `data` is built first because the constructor passes
    // its path to `world`, and it is destroyed last, so the folder outlives whatever the world
    // holds open in it.
    TempFolder data;
    EventWorld world;
};

// A field without a value is held to the rules as the empty box the entry window shows:
// a record without a month, a day or a latitude is refused, however a stand-in would
// read, and the slot keeps its event; a field the rules take empty loads as its stand-in.
TEST(SlotLoad, NullFieldsAreHeldToTheRulesAsEmptyBoxesAndTakeTheirStandInsWhereTheRulesTakeThem) {
    // No indexes here: the records below leave key fields such as the first name (5) and the
    // version (2) without a value.
    SlotWorld s(false);
    std::vector<std::pair<int, db::Value>> all_null;
    for (int k = 1; k <= 54; ++k) all_null.emplace_back(k, db::Value());
    s.add_record(all_null);
    // A marker in the target slot shows whether a refused load wrote anything before it gave up.
    s.world.slots.at(4, 10) = "Kept";
    EXPECT_FALSE(s.world.store.load_event_into_slot(10));
    EXPECT_EQ(s.world.slots.at(4, 10), "Kept");
    ASSERT_EQ(s.world.messages.shown().size(), 1u);
    // All the faults of the record come in one message, so the loop looks for each line in the
    // same text.
    const std::string& told = s.world.messages.last().text;
    for (const char* line : {"EVENT - Cannot be left blank", "MONTH - Invalid entry - Must be a number between 1 and 12",
                             "DAY OF THE MONTH - Invalid entry", "YEAR - Cannot be left blank",
                             "DEGREES OF LATITUDE - Invalid entry", "HOURS - Cannot be left blank"})
        EXPECT_NE(told.find(line), std::string::npos) << line << " in " << told;

    // Without a value where the rules take an empty box: each its stand-in.
    const int optional[] = {2, 3, 5, 22, 25, 26, 27, 28, 29, 30, 38, 39, 40, 44, 45, 46, 49, 50, 51, 52, 53};
    std::vector<std::pair<int, db::Value>> some_null;
    for (int k : optional) some_null.emplace_back(k, db::Value());
    s.add_record(some_null);
    s.world.messages.clear();
    // Row 0 of a slot holds the bookmark, not a field of the record. Loading leaves it alone, so
    // whoever loads a slot must set it separately.
    s.world.slots.at(0, 10) = "old bookmark";
    ASSERT_TRUE(s.world.store.load_event_into_slot(10)) << s.world.messages.last().text;
    // The loop stops at 53 because column 54 does not take the record's text: the record holds
    // sample(54), yet the slot gets "NOTUSED".
    for (int k = 1; k <= 53; ++k) {
        const bool stand_in = std::find(std::begin(optional), std::end(optional), k) != std::end(optional);
        EXPECT_EQ(s.world.slots.at(k, 10), stand_in ? std::string(event_field(k).if_null) : sample(k)) << "column " << k;
    }
    EXPECT_EQ(s.world.slots.at(22, 10), "0");
    EXPECT_EQ(s.world.slots.at(50, 10), "N") << "no epoch";
    EXPECT_EQ(s.world.slots.at(54, 10), "NOTUSED");
    EXPECT_EQ(s.world.slots.at(0, 10), "old bookmark");
}

TEST(SlotLoad, EmptyTextsStayEmptyAndBlanksAreKept) {
    SlotWorld s;
    s.add_record({{5, db::Value("")}, {46, db::Value("  spaced  ")}, {54, db::Value("whatever")}});
    s.world.store.load_event_into_slot(11);
    EXPECT_EQ(s.world.slots.at(5, 11), "");
    EXPECT_EQ(s.world.slots.at(46, 11), "  spaced  ");
    EXPECT_EQ(s.world.slots.at(53, 11), sample(53));
    EXPECT_EQ(s.world.slots.at(54, 11), "NOTUSED");
    // Loading the same record again must give the same slot, row for row, so nothing may build up
    // from one load to the next.
    const auto first = s.world.slots.slots[11];
    s.world.store.load_event_into_slot(11);
    EXPECT_EQ(s.world.slots.slots[11], first);
}

TEST(SlotLoad, FailuresWriteNothing) {
    SlotWorld s;
    s.add_record();
    // The copy covers all the slots, so a write to a neighbouring slot would be caught as well.
    const auto before = s.world.slots.slots;
    // The current record is a sound one here, so the error can come only from the slot number.
    EXPECT_EQ(error_of([&] { s.world.store.load_event_into_slot(22); }), error_number::subscript_out_of_range);
    // Stepping on from the last record leaves the record set without a current record; the slot
    // number 10 is valid, so this time the position is what fails.
    s.rs().move_last();
    s.rs().move_next();
    EXPECT_EQ(error_of([&] { s.world.store.load_event_into_slot(10); }), error_number::no_current_record);
    EXPECT_EQ(s.world.slots.slots, before);
}

TEST(SlotLoad, ARecordHoldingWhatAnEventMayNotIsNamedAndNotLoaded) {
    // Written by another program: no month, and latitude seconds of -9.
    SlotWorld s;
    // The empty month is an empty text, not a missing value, and the names are set so that the
    // message can be checked for them.
    s.add_record({{1, db::Value("Birth")}, {4, db::Value("Smith")}, {5, db::Value("Ann")},
                  {16, db::Value("")}, {10, db::Value("-9")}});
    s.world.slots.at(1, 3) = "kept";
    const auto before = s.world.slots.slots;
    EXPECT_FALSE(s.world.store.load_event_into_slot(3));
    EXPECT_EQ(s.world.slots.slots, before);
    ASSERT_EQ(s.world.messages.shown().size(), 1u);
    const std::string& text = s.world.messages.last().text;
    // The name is put together from event (1), first name (5), surname (4) and version (2); the
    // version was not overridden, hence sample(2), "f2".
    EXPECT_NE(text.find("\"Birth of Ann Smith (version f2)\""), std::string::npos) << text;
    EXPECT_NE(text.find("SECONDS OF LATITUDE - Invalid entry - Must be a number between 0 and 59"),
              std::string::npos) << text;
    EXPECT_NE(text.find("MONTH - Invalid entry - Must be a number between 1 and 12"), std::string::npos) << text;
    EXPECT_NE(text.find("not loaded"), std::string::npos) << text;

    // In the event window it is shown, with the same message, to be put right there.
    s.world.messages.clear();
    // The refused load has left the record set on the bad record, so its bookmark can be taken
    // now. The window finds its record through entry.event_bookmark, which must therefore be set
    // before the call.
    s.world.entry.event_bookmark = s.world.store.current_bookmark();
    s.world.store.show_current_event_record();
    EXPECT_EQ(s.world.entry.text(C::inp_surname), "Smith");
    EXPECT_EQ(s.world.entry.text(C::inp_lat_sec), "-9");
    ASSERT_EQ(s.world.messages.shown().size(), 1u);
    EXPECT_NE(s.world.messages.last().text.find("MONTH - Invalid entry"), std::string::npos);

    // A sound record loads without a word.
    s.world.messages.clear();
    s.add_record();
    EXPECT_TRUE(s.world.store.load_event_into_slot(3));
    EXPECT_EQ(s.world.slots.at(4, 3), sample(4));
    EXPECT_TRUE(s.world.messages.empty());
}

TEST(SlotLoad, AnySavingOfNoneOrMoreLoadsAndANegativeOneOrOneThatIsNoNumberIsNamed) {
    // Meridian time on 172 30 E, as the atlas writes New Zealand's summer time of 1930;
    // beyond two hours, as earlier versions stored a saving after the box's warning.
    const auto meridian_time = [](const char* saving) {
        // Replaces the sample's zone letter Z and its zeros by a full meridian, leaving only the
        // saving, column 28, to vary.
        return std::vector<std::pair<int, db::Value>>{{24, db::Value("M")}, {25, db::Value("172")},
                                                      {26, db::Value("E")}, {27, db::Value("30")},
                                                      {28, db::Value(saving)}};
    };
    // The saving is checked as a number but kept as the text it was: ".5" does not become "0.5".
    // "-0" passes because its value is not below zero.
    for (const char* saving : {".5", "0.5", "1.5", "2", "2.5", "3", "12", "-0"}) {
        SCOPED_TRACE(saving);
        // Each value gets a new world, as the records are alike in surname, first name, event and
        // version and a second one would repeat the key in the unique index.
        SlotWorld s;
        s.add_record(meridian_time(saving));
        EXPECT_TRUE(s.world.store.load_event_into_slot(3));
        EXPECT_EQ(s.world.slots.at(28, 3), saving);
        s.world.entry.event_bookmark = s.world.store.current_bookmark();
        s.world.store.show_current_event_record();
        EXPECT_EQ(s.world.entry.text(C::inp_dst), saving);
        EXPECT_TRUE(s.world.messages.empty()) << s.world.messages.last().text;
    }
    const struct {
        const char* saving;
        const char* line;
    } refused[] = {
        {"-.5", "DAYLIGHT SAVING TIME - Must be positive"},
        {"-12", "DAYLIGHT SAVING TIME - Must be positive"},
        {"1,5", "DAYLIGHT SAVING TIME - Invalid entry - Must be a number of hours"},
    };
    // "1,5" gets a different line from "-.5": a decimal comma makes it no number at all, while
    // "-.5" is a number with the wrong sign.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.saving);
        SlotWorld s;
        s.add_record(meridian_time(c.saving));
        EXPECT_FALSE(s.world.store.load_event_into_slot(3));
        ASSERT_EQ(s.world.messages.shown().size(), 1u);
        EXPECT_NE(s.world.messages.last().text.find(c.line), std::string::npos) << s.world.messages.last().text;
    }
}

TEST(EntryWindow, ASlotAndItsRecordShowTheSameInTheWindow) {
    SlotWorld s;
    s.add_record({{19, db::Value("15")}});
    const std::string bookmark = s.world.store.current_bookmark();
    s.world.store.load_event_into_slot(3);
    // Set by hand because loading does not fill row 0; showing the slot then hands this bookmark
    // to the window.
    s.world.slots.at(0, 3) = bookmark;

    auto& entry = s.world.entry;
    // A leftover "pm" must be cleared when hours in 24-hour form are shown, or the window would
    // read "15" beside "pm".
    entry.set_text(C::inp_am_pm, "pm");
    s.world.store.show_slot_in_input_form(3);
    // A copy, not a reference: `entry` is reset below and filled again from the record, and the
    // two results are then compared.
    const EntryWindowModel from_slot = entry;
    EXPECT_EQ(entry.event_bookmark, bookmark);
    EXPECT_EQ(entry.text(C::inp_am_pm), "");
    EXPECT_EQ(entry.text(C::inp_hours), "15");
    // Filling the window from a slot with other content marks the event as changed, whereas
    // showing a stored record further down leaves the flag off.
    EXPECT_TRUE(entry.event_changed);
    EXPECT_TRUE(s.world.hooks.called("set_chart_menus"));
    EXPECT_TRUE(s.world.hooks.called("apply_display_options"));

    entry = EntryWindowModel{};
    entry.event_bookmark = bookmark;
    s.world.store.show_current_event_record();
    EXPECT_EQ(entry.texts, from_slot.texts);
    EXPECT_EQ(entry.event_msecs, from_slot.event_msecs);
    EXPECT_EQ(entry.epoch_msecs, sample(44));
    EXPECT_EQ(entry.epoch_exists, sample(50));
    EXPECT_EQ(entry.search_date_text, sample(51));
    EXPECT_FALSE(entry.event_changed);
    EXPECT_EQ(s.world.store.current_bookmark(), bookmark);
}

TEST(EntryWindow, OnlyEpochBoxesChangingLeavesTheChangeFlagAlone) {
    SlotWorld s;
    s.add_record();
    s.world.store.load_event_into_slot(4);
    s.world.store.show_slot_in_input_form(4);
    // The first showing may have set the flag, so it is cleared; the window now equals the slot,
    // and only the edits below can set it again.
    s.world.entry.event_changed = false;
    s.world.slots.at(29, 4) = "Epoch place";
    // The sample here is "W", so this is a real change. Column 26 is the side of the zone's
    // meridian, and a difference in it does not raise the flag either, while the place in column 6
    // does.
    s.world.slots.at(26, 4) = "E";
    s.world.store.show_slot_in_input_form(4);
    EXPECT_FALSE(s.world.entry.event_changed);
    s.world.slots.at(6, 4) = "Other place";
    s.world.store.show_slot_in_input_form(4);
    EXPECT_TRUE(s.world.entry.event_changed);
}

TEST(EntryWindow, NowShowsThePresentMomentAndKeepsEverythingElse) {
    SlotWorld s;
    // Day, hours and milliseconds differ from the fixed moment set below, so the stored values
    // cannot pass for the clock's. Calendar "J" differs from the usual sample "G" and must
    // survive.
    s.add_record({{1, db::Value("NOW")}, {15, db::Value("25")}, {19, db::Value("23")},
                  {22, db::Value("999")}, {18, db::Value("J")}});
    const std::string now_mark = s.world.store.current_bookmark();
    // The surname is changed too, because the unique index ignores capitals and "now" would
    // otherwise repeat the key of the "NOW" record.
    s.add_record({{1, db::Value("now")}, {4, db::Value("Second")}});
    const std::string lower_mark = s.world.store.current_bookmark();
    s.add_record({{1, db::Value("NOW ")}, {4, db::Value("Third")}});
    const std::string blank_mark = s.world.store.current_bookmark();

    auto& entry = s.world.entry;
    // One-digit hours, minutes and seconds show that the boxes get no leading zero: 08:04:07
    // appears as "8", "4" and "7".
    s.world.hooks.fixed_now = LocalDateTime{2026, 12, 13, 8, 4, 7};
    entry.event_bookmark = now_mark;
    s.world.store.show_current_event_record();
    EXPECT_EQ(entry.text(C::INP_DAY), "13");
    EXPECT_EQ(entry.text(C::INP_MONTH), "12");
    EXPECT_EQ(entry.text(C::INP_YEAR), "2026");
    EXPECT_EQ(entry.text(C::inp_hours), "8");
    EXPECT_EQ(entry.text(C::inp_mins), "4");
    EXPECT_EQ(entry.text(C::inp_secs), "7");
    EXPECT_EQ(entry.event_msecs, "0");
    EXPECT_EQ(entry.text(C::INP_GJ), "J");
    EXPECT_EQ(entry.text(C::inp_time_zone), sample(23));
    EXPECT_FALSE(entry.event_changed);
    // The record is read again from the table, since the window's texts alone could not show
    // whether the moment had been written back.
    s.world.store.go_to_bookmark(now_mark);
    EXPECT_EQ(s.rs().get("F_day").as_text(), "25") << "the stored record is not changed";

    // Only the exact text "NOW" counts: small letters or a trailing blank give an ordinary event,
    // shown with its stored day and milliseconds.
    for (const std::string& mark : {lower_mark, blank_mark}) {
        entry.event_bookmark = mark;
        s.world.store.show_current_event_record();
        EXPECT_EQ(entry.text(C::INP_DAY), sample(15));
        EXPECT_EQ(entry.event_msecs, sample(22));
    }

    // Showing a slot never applies the rule.
    s.world.store.go_to_bookmark(now_mark);
    s.world.store.load_event_into_slot(1);
    s.world.store.show_slot_in_input_form(1);
    EXPECT_EQ(entry.text(C::INP_DAY), "25");
}

TEST(EntryWindow, NowTakesTheComputersClock) {
    SlotWorld s;
    s.add_record({{1, db::Value("NOW")}});
    s.world.entry.event_bookmark = s.world.store.current_bookmark();
    // The clock is read on both sides of the call, so the moment shown has to lie between the two
    // readings.
    const auto before = std::chrono::system_clock::now();
    s.world.store.show_current_event_record();
    const auto after = std::chrono::system_clock::now();

    const auto& entry = s.world.entry;
    std::tm shown{};
    // std::tm counts years from 1900 and months from 0, so 2026 becomes 126 and December 11.
    shown.tm_year = std::stoi(entry.text(C::INP_YEAR)) - 1900;
    shown.tm_mon = std::stoi(entry.text(C::INP_MONTH)) - 1;
    shown.tm_mday = std::stoi(entry.text(C::INP_DAY));
    shown.tm_hour = std::stoi(entry.text(C::inp_hours));
    shown.tm_min = std::stoi(entry.text(C::inp_mins));
    shown.tm_sec = std::stoi(entry.text(C::inp_secs));
    // A negative value has mktime work out for itself whether summer time applies; a fixed 0 would
    // put the moment an hour off while it does.
    shown.tm_isdst = -1;
    const auto moment = std::chrono::system_clock::from_time_t(std::mktime(&shown));
    // The clock the window reads (time()) may trail the precise clock by a tick, so a
    // reading taken just after a second boundary can still show the second before.
    EXPECT_GE(moment, std::chrono::floor<std::chrono::seconds>(before) - std::chrono::seconds(1));
    // No allowance is needed on this side, because the shown time has its fraction of a second cut
    // off and so falls at or before the reading.
    EXPECT_LE(moment, after);
}

TEST(EntryWindow, StoringCopiesTheWindowAndMakesTheEpochSlotWhenThereIsAnEpoch) {
    SlotWorld s;
    auto& world = s.world;
    auto& entry = world.entry;
    // Each column gets its own text, so a value copied to the wrong row would be noticed. The
    // hours and am/pm must be set after this loop, which would overwrite them.
    for (int column = 1; column <= 53; ++column) set_entry_column(entry, column, "w" + std::to_string(column));
    entry.set_text(C::inp_hours, "3");
    entry.set_text(C::inp_am_pm, "pm");
    entry.epoch_exists = "Y";
    entry.event_bookmark = "";
    entry.event_changed = false;
    world.slots.at(54, 2) = "NOTUSED";
    // Slot 18 is the epoch slot of slot 2: an event in slot n has its epoch in slot n + 16. The
    // old text shows that it is replaced.
    world.slots.at(1, 18) = "old epoch";

    world.store.store_event_in_slot(2);
    EXPECT_EQ(world.slots.at(0, 2), "");
    EXPECT_EQ(world.slots.at(1, 2), "w1");
    // The window's "3" with "pm" is stored in 24-hour form, 3 + 12 = 15.
    EXPECT_EQ(world.slots.at(19, 2), "15");
    EXPECT_EQ(world.slots.at(22, 2), "w22");
    EXPECT_EQ(world.slots.at(51, 2), "w51");
    EXPECT_EQ(world.slots.at(54, 2), "NOTUSED");
    // The epoch slot is laid out as an event of its own: its place (6) comes from column 29 and
    // its hours (19) from column 41, its zone is fixed at "GMT", and the calendar in column 18 is
    // shared with the event.
    EXPECT_EQ(world.slots.at(1, 18), "Epoch");
    EXPECT_EQ(world.slots.at(6, 18), "w29");
    EXPECT_EQ(world.slots.at(19, 18), "w41");
    EXPECT_EQ(world.slots.at(23, 18), "GMT");
    EXPECT_EQ(world.slots.at(18, 18), "w18");
    // The whole list is compared, so both the order and the absence of other calls are part of the
    // rule; slot 2 brings no "apply_display_options".
    EXPECT_EQ(world.hooks.calls, (std::vector<std::string>{"hide_entry_window", "build_event_description 2",
                                                           "set_chart_menus"}));
    EXPECT_TRUE(world.messages.empty());

    // Without an epoch the epoch slot keeps its content; the active slot also
    // reloads the display options; browsing the aspect figures leaves the main
    // window's description alone.
    world.hooks.calls.clear();
    entry.epoch_exists = "N";
    entry.set_text(C::inp_surname, "Other");
    entry.event_changed = false;
    entry.aspect_pattern_mode = true;
    world.store.store_event_in_slot(1);
    EXPECT_EQ(world.slots.at(4, 1), "Other");
    // Slot 17 = 1 + 16 would be the epoch slot here; it was never filled, so it must still be
    // empty.
    EXPECT_EQ(world.slots.at(1, 17), "");
    EXPECT_EQ(world.hooks.calls, (std::vector<std::string>{"hide_entry_window", "set_chart_menus",
                                                           "apply_display_options"}));
}

TEST(EntryWindow, StoringAChangedEventAsksFirstAndStoresWhateverTheAnswer) {
    SlotWorld s;
    auto& world = s.world;
    s.add_record();
    const std::string mark = world.store.current_bookmark();
    world.entry.event_bookmark = mark;
    world.store.show_current_event_record();
    world.entry.set_text(C::inp_place, "Changed");
    world.options.save_chart = 1;
    // The answer has to be queued before the call, because the question is asked while
    // store_event_in_slot runs.
    world.messages.answer_next(MessageAnswer::No);

    world.store.store_event_in_slot(3);
    ASSERT_EQ(world.messages.shown().size(), 1u);
    EXPECT_EQ(world.messages.last().title, "UPDATE EVENT?");
    EXPECT_EQ(world.hooks.calls.front(), "hide_entry_window");
    // "No" keeps the edit out of the events table only: the slot takes the changed place together
    // with the record's bookmark, while the record read again below still has its old place.
    EXPECT_EQ(world.slots.at(0, 3), mark);
    EXPECT_EQ(world.slots.at(6, 3), "Changed");
    world.store.go_to_bookmark(mark);
    EXPECT_EQ(s.rs().get("F_Place").as_text(), sample(6));
    EXPECT_EQ(error_of([&] { world.store.store_event_in_slot(22); }), error_number::subscript_out_of_range);
}

TEST(EntryWindow, ClearingGivesANewBirthEvent) {
    SlotWorld s;
    auto& entry = s.world.entry;
    // Every column gets a text that no cleared box should hold, so a box the clearing misses still
    // shows "x".
    for (int column = 1; column <= 53; ++column) set_entry_column(entry, column, "x");
    entry.set_text(C::inp_am_pm, "pm");
    entry.event_bookmark = "mark";
    // This is the one value set here that clearing must not touch.
    entry.search_date_text = "kept";

    s.world.store.clear_input_form();
    // Not all boxes become empty: the time, the zone and the coordinates get starting values such
    // as "0", "Z" and "W", while the epoch boxes stay blank because a new event has no epoch.
    const std::pair<C, const char*> expected[] = {
        {C::inp_event, "Birth"},   {C::inp_surname, ""},  {C::INP_DAY, ""},    {C::inp_am_pm, ""},
        {C::inp_hours, "0"},       {C::inp_secs, "0"},    {C::inp_lz, "Z"},    {C::INP_GJ, "G"},
        {C::inp_med_ew, "W"},      {C::inp_dst, "0"},     {C::inp_time_zone, ""}, {C::inp_lat_ns, "N"},
        {C::inp_long_deg, "0"},    {C::inp_long_ew, "W"}, {C::inp_version, ""}, {C::inp_epoch_year, ""},
        {C::inp_epoch_lat_ns, ""}, {C::inp_comments, ""}, {C::inp_epoch_months, ""},
    };
    for (const auto& [control, text] : expected) {
        EXPECT_EQ(entry.text(control), text) << static_cast<int>(control);
    }
    EXPECT_EQ(entry.event_bookmark, "");
    EXPECT_EQ(entry.epoch_exists, "N");
    EXPECT_EQ(entry.event_msecs, "0");
    EXPECT_EQ(entry.epoch_msecs, "0");
    EXPECT_EQ(entry.search_date_text, "kept");
    EXPECT_FALSE(entry.event_changed);
    EXPECT_TRUE(entry.focus_first_field);
    EXPECT_TRUE(entry.new_event_mode);
    EXPECT_TRUE(entry.shown);
    // The menus are set before the window is shown, and the comparison of the full list holds the
    // code to that order.
    EXPECT_EQ(s.world.hooks.calls, (std::vector<std::string>{"set_chart_menus", "show_entry_window"}));
}

}  // namespace
}  // namespace velmorak
