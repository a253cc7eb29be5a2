// A stored event, whatever another program left in one of its fields (Null, an empty
// text, blanks, letters, a number out of range, negative or far too large, bytes that are
// no text, a text longer than the field), never ends the program: on every path that
// reads it below the windows it is told once in the entry window's words where one event
// is asked for, passed over and counted where a run reads many, loaded into no chart slot
// and charted by no run; reading it writes nothing to its file; ORGANISE EVENTS and the
// analysis database carry it as it is. And through the running program: the event search's Copy to Event Number,
// and the entry window's, pressed by keys.

#include "running_events.h"

#include "data/analysis_database.h"
#include "data/entry_window_check.h"
#include "data/event_transfer.h"
#include "data/events_fixture.h"
#include "listings/listing_events.h"
#include "windows/events/event_search_model.h"
#include "windows/events/event_search_window.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QGroupBox>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

namespace velmorak {
namespace {

using test::make_events_database;

// A birth the program can use, with its epoch stored: field k (1 to 54) at k - 1.
const std::array<const char*, kEventFieldCount> kBirth = {
    "Birth", "1", " ", "Walker", "Ann", "London", "51", "N", "30", "0", "0", "W", "7", "0",  // 1 to 14
    "15", "6", "1990", "G", "14", "30", "0", "0", "GMT", "Z", "0", "W", "0", "0",            // 15 to 28
    "London", "51", "N", "30", "0", "0", "W", "7", "0",                                     // 29 to 37
    "8", "9", "1989", "3", "20", "0", "0", "Asc", " ", " ", " ", " ", "Y",                  // 38 to 50
    "19900615", "10", "T", "NOTUSED",                                                       // 51 to 54
};

// What a field holds, and so which of the odd values are faults.
enum class Kind {
    required_text,  // event, surname, place: blank is a fault
    optional_text,  // anything that fits
    free_text,      // the search date and F_options: anything at all
    number,         // a whole number in a range; `out_of_range` lies just outside it
    year,           // any whole number of 16 bits
    letter,         // one of two (or three) capitals
    zone,           // a trigraph of the zone table
    optional_number,  // blank, or a number the field takes (milliseconds; the meridian in zone time)
    saving,         // blank, or hours of none or more
};

struct Field {
    int k;
    Kind kind;
    const char* out_of_range = "13";
};

constexpr Kind R = Kind::required_text, O = Kind::optional_text, F = Kind::free_text, N = Kind::number,
               Y = Kind::year, L = Kind::letter, Z = Kind::zone, B = Kind::optional_number, S = Kind::saving;
const Field kFields[] = {
    {1, R},  {2, O},  {3, O},  {4, R},  {5, O},  {6, R},
    {7, N, "91"}, {8, L}, {9, N, "60"}, {10, N, "60"}, {11, N, "181"}, {12, L}, {13, N, "60"}, {14, N, "60"},
    {15, N, "32"}, {16, N, "13"}, {17, Y, "32768"}, {18, L},
    {19, N, "24"}, {20, N, "60"}, {21, N, "60"}, {22, B, "1000"},
    {23, Z}, {24, L}, {25, B, "246"}, {26, B, "X"}, {27, B, "60"}, {28, S, "-2"},
    {29, O}, {30, N, "91"}, {31, L}, {32, N, "60"}, {33, N, "60"}, {34, N, "181"}, {35, L}, {36, N, "60"},
    {37, N, "60"}, {38, N, "32"}, {39, N, "13"}, {40, Y, "-32769"}, {41, N, "24"}, {42, N, "60"}, {43, N, "60"},
    {44, B, "1000"}, {45, O}, {46, O}, {47, O}, {48, O}, {49, O}, {50, O}, {51, F}, {52, O}, {53, O}, {54, F},
};

// The odd values another program may leave in a field.
enum class Odd { null, empty, blanks, letters, out_of_range, negative, far_too_large, far_too_small, bytes, longer };
constexpr Odd kOdd[] = {Odd::null,     Odd::empty,         Odd::blanks,        Odd::letters, Odd::out_of_range,
                        Odd::negative, Odd::far_too_large, Odd::far_too_small, Odd::bytes,   Odd::longer};
const char* const kOddNames[] = {"Null", "empty", "blanks", "letters", "out of range", "negative",
                                 "far too large", "far too small", "bytes that are no text", "longer than the field"};

// The value, none for Null.
std::optional<std::string> odd_value(const Field& f, Odd odd) {
    const int width = event_field(f.k).width;
    switch (odd) {
    case Odd::null: return std::nullopt;
    case Odd::empty: return "";
    case Odd::blanks: return "   ";
    case Odd::letters: return width == 1 ? "x" : "ab";
    case Odd::out_of_range: return f.out_of_range;
    case Odd::negative: return "-1";
    case Odd::far_too_large: return "99999";
    case Odd::far_too_small: return "-99999";
    case Odd::bytes: return std::string("\xff\x01", 2);
    case Odd::longer: return std::string(static_cast<std::size_t>(width) + 1, '7');
    }
    return std::nullopt;
}

// Whether the event holding that value may not be used. Null is read as the empty box the
// entry window shows, on every path: a fault where an empty box is one.
bool is_fault(const Field& f, Odd odd) {
    if (odd == Odd::null) {
        return f.kind == Kind::required_text || f.kind == Kind::number || f.kind == Kind::year ||
               f.kind == Kind::letter || f.kind == Kind::zone;
    }
    const std::string value = *odd_value(f, odd);
    const bool too_long = static_cast<int>(value.size()) > event_field(f.k).width;
    const bool blank = value.find_first_not_of(' ') == std::string::npos;
    switch (f.kind) {
    case Kind::free_text: return false;
    case Kind::optional_text: return too_long;
    case Kind::required_text: return too_long || blank;
    case Kind::number:
    case Kind::letter:
    case Kind::zone: return true;
    case Kind::year: return odd != Odd::negative;
    case Kind::optional_number: return too_long || !blank;
    case Kind::saving: return too_long || (!blank || odd == Odd::blanks);
    }
    return true;
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Fields 1 to 54 of every event of `table`, one after the other, as another program reads
// them (none: Null).
std::vector<std::optional<std::string>> stored_fields(sqlite3* db, const std::string& table) {
    std::string names;
    for (int f = 1; f <= kEventFieldCount; ++f) names += std::string(f == 1 ? "" : ", ") + std::string(event_field(f).name);
    std::vector<std::optional<std::string>> values;
    sqlite3_stmt* read = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, ("SELECT " + names + " FROM \"" + table + "\" ORDER BY rowid").c_str(), -1, &read,
                                 nullptr),
              SQLITE_OK);
    while (sqlite3_step(read) == SQLITE_ROW) {
        for (int c = 0; c < kEventFieldCount; ++c) {
            if (sqlite3_column_type(read, c) == SQLITE_NULL) {
                values.emplace_back();
                continue;
            }
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(read, c));
            values.emplace_back(std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(read, c))));
        }
    }
    sqlite3_finalize(read);
    return values;
}

std::vector<std::optional<std::string>> stored_fields(const std::string& file, const std::string& table) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    std::vector<std::optional<std::string>> values = stored_fields(db, table);
    sqlite3_close(db);
    return values;
}

// Another program adds the birth to `table` of the events database `file` under `surname`,
// the fields named holding the values given (none: Null).
void add_birth_as_another_program(const std::string& file, const std::string& table, const std::string& surname,
                                  const std::map<int, std::optional<std::string>>& changed) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 5000);
    std::string names, marks;
    for (int f = 1; f <= kEventFieldCount; ++f) {
        names += std::string(f == 1 ? "" : ", ") + std::string(event_field(f).name);
        marks += f == 1 ? "?" : ", ?";
    }
    const std::string sql = "INSERT INTO \"" + table + "\" (" + names + ") VALUES (" + marks + ")";
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, sql.c_str(), -1, &insert, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    for (int f = 1; f <= kEventFieldCount; ++f) {
        const auto found = changed.find(f);
        std::optional<std::string> value = kBirth[static_cast<std::size_t>(f - 1)];
        if (f == event_column::surname) value = surname;
        if (found != changed.end()) value = found->second;
        if (!value) {
            sqlite3_bind_null(insert, f);
        } else if (value->find('\xff') != std::string::npos) {
            sqlite3_bind_blob(insert, f, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_text(insert, f, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
        }
    }
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(other);
    sqlite3_finalize(insert);
    sqlite3_close(other);
}

struct OddStoredEvents : ::testing::Test {
    void SetUp() override {
        database = make_events_database(file(), {"Events", "Other"});
        ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
        sqlite3_busy_timeout(other, 5000);
        w.location.db_path = folder.folder();
        w.location.db_name = "Mine.zod.mdb";
        w.location.db_table = "Events";
        w.store.open_events_database();
        w.store.open_events_table();
        w.options.listing_tables[0] = {folder.str(), "Mine.zod.mdb", "Events"};
        clear_analysis_database(folder.str());
    }
    void TearDown() override { sqlite3_close(other); }
    std::string file() const { return folder.folder() + "Mine.zod.mdb"; }

    // Another program leaves the birth alone in table Events, field k holding `value`.
    void store_birth(int k, const std::optional<std::string>& value) {
        ASSERT_EQ(sqlite3_exec(other, "DELETE FROM \"Events\"; DELETE FROM \"Other\"", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        add_birth_as_another_program(file(), "Events", "Walker", {{k, value}});
    }

    std::vector<std::optional<std::string>> event_values() const { return stored_fields(other, "Events"); }

    test::TempFolder folder;
    test::EventWorld w{folder.str()};
    std::shared_ptr<db::Database> database;
    sqlite3* other = nullptr;
    EventSearchModel model{w.store, w.location, w.entry, w.slots, w.messages};
};

TEST_F(OddStoredEvents, AreToldOnceAndNeitherLoadedNorChartedOnEveryPathAndTheFileStaysAsItWas) {
    // The birth itself may be used everywhere: each case changes only the field it names.
    EventColumns birth{};
    for (int k = 1; k <= kEventFieldCount; ++k) birth[static_cast<std::size_t>(k)] = kBirth[static_cast<std::size_t>(k - 1)];
    ASSERT_EQ(stored_event_faults(birth), std::vector<std::string>{});

    EventTransfer transfer;
    const TransferSide events{folder.folder(), "Mine.zod.mdb", "Events"};
    const TransferSide other_table{folder.folder(), "Mine.zod.mdb", "Other"};
    for (const Field& f : kFields) {
        for (const Odd odd : kOdd) {
            const std::optional<std::string> value = odd_value(f, odd);
            SCOPED_TRACE(std::string(event_field(f.k).name) + " " + kOddNames[static_cast<int>(odd)]);
            store_birth(f.k, value);
            const bool fault = is_fault(f, odd);
            // The surname a slot holds once the event is in it.
            const std::string surname = f.k != event_column::surname ? "Walker" : value.value_or("");
            // What fits its field in the table it is copied to.
            const bool fits = f.k == event_column::options || !value ||
                              static_cast<int>(value->size()) <= event_field(f.k).width;
            const std::vector<std::optional<std::string>> stored = event_values();
            w.messages.clear();
            w.slots = ChartSlots{};
            w.slots.at(4, 1) = "Kept";
            w.slots.at(4, 10) = "Kept";

            // The search list lists it as it is. (Reading the table gives the row another
            // program added its sort keys: from here on the file's bytes stay as they are.)
            model.rebuild(true);
            ASSERT_EQ(model.lines().size(), 1u);
            EXPECT_TRUE(w.messages.empty()) << w.messages.last().text;
            const std::string before = file_bytes(file());

            // EDIT EVENT shows it to be put right, its faults told once.
            model.choose_line(0);
            EXPECT_TRUE(model.edit());
            EXPECT_EQ(w.messages.shown().size(), fault ? 1u : 0u);

            // Copy to Event Number 1: told once, and the panel keeps its event.
            w.messages.clear();
            w.entry.event_changed = false;
            EXPECT_EQ(model.copy_to_event(1), !fault);
            EXPECT_EQ(model.faulty(), fault);
            EXPECT_EQ(w.messages.shown().size(), fault ? 1u : 0u);
            EXPECT_EQ(w.slots.at(4, 1), fault ? "Kept" : surname);
            if (fault && !w.messages.empty()) {
                EXPECT_NE(w.messages.last().text.find("The event was not copied to event 1."), std::string::npos);
                EXPECT_NE(w.messages.last().text.find(" - "), std::string::npos) << "a line of the entry window's";
            }

            // A run's load into its slot (a Null held to the rules as an empty box).
            w.messages.clear();
            w.store.go_to_bookmark(w.location.event_bookmarks.at(0));
            EXPECT_EQ(w.store.load_event_into_slot(10), !fault);
            EXPECT_EQ(w.messages.shown().size(), fault ? 1u : 0u);
            EXPECT_EQ(w.slots.at(4, 10), fault ? "Kept" : surname);

            // The listings and the similar-chart search over the listing tables pass it
            // over and count it.
            ListingEvents tables(w.options);
            int visited = 0, passed_over = 0;
            tables.for_each_event([&](const ChartSlotColumns&) { ++visited; }, [&] { ++passed_over; });
            EXPECT_EQ(visited, fault ? 0 : 1);
            EXPECT_EQ(passed_over, fault ? 1 : 0);
            EXPECT_EQ(tables.left_out(), fault ? 1 : 0);
            EXPECT_TRUE(tables.unopened().empty());

            // Nothing was written to the file: the event is as the other program left it.
            EXPECT_TRUE(file_bytes(file()) == before);
            EXPECT_EQ(event_values(), stored);

            // The analysis database takes the event's first 28 fields as they are, or names
            // it where its tables refuse it (a text longer than its column, no surname).
            {
                AnalysisAddRun add(folder.str(), *w.location.events_recordset);
                EXPECT_FALSE(add.add_events(10));
                EXPECT_EQ(add.events_added() + static_cast<long>(add.refused().size()), 1);
                add.cancel();
            }

            // ORGANISE EVENTS copies and moves it as it is (a Null as none, of a field of the
            // key as the empty text), whatever it holds; one longer than its field is refused
            // by the table it would go to, and told.
            const TransferLine line = transfer.events(events).lines.at(0);
            const TransferResult copied = transfer.copy_event(events, line, other_table);
            EXPECT_EQ(copied.outcome, fits ? TransferOutcome::done : TransferOutcome::failed)
                << copied.failure;
            if (copied.outcome == TransferOutcome::done) {
                auto rs = database->open_table("Other");
                rs->move_first();
                ASSERT_FALSE(rs->eof());
                const db::Value carried = rs->get(event_field(f.k).name);
                const bool key = f.k == event_column::event || f.k == event_column::version ||
                                 f.k == event_column::surname || f.k == event_column::firstname;
                const std::string expected = f.k == event_column::options ? std::string(kNotUsed) : value.value_or("");
                EXPECT_EQ(carried.text_or_empty(), expected);
                EXPECT_EQ(carried.is_null(), !value && !key && f.k != event_column::options);
                transfer.delete_all(other_table);
            }
            const TransferResult moved = transfer.move_event(events, line, other_table);
            EXPECT_EQ(moved.outcome, fits ? TransferOutcome::done : TransferOutcome::failed)
                << moved.failure;
            transfer.close();
        }
    }
}

// From the main window by keys: Ctrl+F, the event search's line of "Odd" (sorted before
// the other event), and its Copy to Event Number 1.
void copy_odd_to_event_1_by_keys(test::RunningWithPanelEvent& r) {
    using test::settle;
    MainWindow& main = r.shell.main_window();
    EventSearchWindow& search = r.shell.event_search_window();
    QApplication::setActiveWindow(&main);
    main.panel(1)->setFocus();
    settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    settle();
    ASSERT_TRUE(search.isVisible());
    QListWidget* list = search.search_list();
    ASSERT_EQ(QApplication::focusWidget(), list);
    // Down to the other line and up to Odd's.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Up);
    ASSERT_EQ(list->selectedItems().size(), 1);
    ASSERT_TRUE(list->selectedItems().front()->text().startsWith("Odd"));
    // On by Tab to the button "1" of "Copy to Event Number".
    for (int tabs = 0; tabs < 4 && QApplication::focusWidget() != search.button("event_1"); ++tabs)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), search.button("event_1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    settle();
}

// Fields 1 to 53 of the event of `surname` in `table`, as another program reads them.
std::vector<std::optional<std::string>> stored_event_of(const std::string& file, const std::string& table,
                                                        const std::string& surname) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    std::string names;
    for (int f = 1; f <= event_column::last_event_field; ++f)
        names += std::string(f == 1 ? "" : ", ") + std::string(event_field(f).name);
    sqlite3_stmt* read = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, ("SELECT " + names + " FROM \"" + table + "\" WHERE F_Surname = ?").c_str(), -1,
                                 &read, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(read, 1, surname.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<std::optional<std::string>> values;
    if (sqlite3_step(read) == SQLITE_ROW) {
        for (int c = 0; c < event_column::last_event_field; ++c) {
            if (sqlite3_column_type(read, c) == SQLITE_NULL) {
                values.emplace_back();
            } else {
                values.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(read, c)));
            }
        }
    }
    sqlite3_finalize(read);
    sqlite3_close(db);
    return values;
}

void delete_odd(const std::string& file, const std::string& table) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 5000);
    ASSERT_EQ(sqlite3_exec(other, ("DELETE FROM \"" + table + "\" WHERE F_Surname = 'Odd'").c_str(), nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(other);
}

// The faults of the issue as a user met them: Copy to Event Number 1 of the event search,
// by keys, on an event another program stored. Each is told once, in the entry window's
// words, the entry window shows the event to be put right, panel 1 keeps its event, the
// program runs on and the file is as it was; the entry window's own Copy to Event Number
// refuses a stored epoch it cannot use, listing it as its check lists a box.
TEST(OddStoredEventsInTheProgram, CopyToEventNumberByKeysTellsTheFaultsOnceAndCopiesNothing) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    test::RunningWithPanelEvent r;
    using test::settle;
    const std::string file = r.program.events.table_file();
    const std::string table = r.program.events.db_table;
    const std::string panel_name = r.panel_text(1, "NAME");
    ASSERT_EQ(r.program.chart_slots.slots[1][event_column::surname], "Walker");
    struct Case {
        const char* what;
        std::map<int, std::optional<std::string>> fields;
        const char* fault;
        bool epoch = false;  // a fault of the stored epoch, which has no box to type into
    };
    std::map<int, std::optional<std::string>> only_names;
    for (int k = 1; k <= kEventFieldCount; ++k)
        if (k != 1 && k != 4 && k != 5 && k != 6) only_names[k] = std::nullopt;
    const char* const month_fault = "MONTH - Invalid entry - Must be a number between 1 and 12";
    const char* const year_fault = "YEAR - Must be a number between -32768 and 32767";
    const Case cases[] = {
        {"a Null month", {{16, std::nullopt}}, month_fault},
        {"an empty month", {{16, ""}}, month_fault},
        {"month 0", {{16, "0"}}, month_fault},
        {"month 13", {{16, "13"}}, month_fault},
        {"epoch month 13", {{39, "13"}}, "EPOCH MONTH - Invalid entry - Must be a number between 1 and 12", true},
        {"year 99999", {{17, "99999"}}, year_fault},
        {"year -99999", {{17, "-99999"}}, year_fault},
        {"only the event, names and place", only_names, month_fault},
    };
    EventSearchWindow& search = r.shell.event_search_window();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        add_birth_as_another_program(file, table, "Odd", c.fields);
        const auto before = stored_fields(file, table);
        r.messages.clear();
        EXPECT_FALSE(test::ends_the_program([&] { copy_odd_to_event_1_by_keys(r); }));
        ASSERT_EQ(r.messages.shown().size(), 1u);
        const std::string& told = r.messages.last().text;
        EXPECT_NE(told.find("The stored event \"Birth of Ann Odd"), std::string::npos) << told;
        EXPECT_NE(told.find(c.fault), std::string::npos) << told;
        EXPECT_NE(told.find("The event was not copied to event 1."), std::string::npos) << told;
        EXPECT_EQ(r.program.chart_slots.slots[1][event_column::surname], "Walker");
        EXPECT_EQ(r.panel_text(1, "NAME"), panel_name);
        EventEntryWindow& entry = r.shell.entry_window();
        EXPECT_TRUE(entry.isVisible()) << "shown to be put right";
        EXPECT_EQ(r.program.entry_window.text(EntryControl::inp_surname), "Odd");

        if (c.epoch) {
            // The entry window's Copy to Event Number: its check passes the boxes, and the
            // epoch it shows is listed, with what SAVE EVENT does with it.
            r.answerer.listed.clear();
            r.messages.clear();
            EXPECT_FALSE(test::ends_the_program([&] {
                entry.button("store1")->setFocus();
                QTest::keyClick(entry.button("store1"), Qt::Key_Space);
                settle();
            }));
            EXPECT_EQ(r.answerer.listed,
                      (std::vector<std::string>{c.fault, "EPOCH - The stored epoch cannot be used, and its boxes take no "
                                                         "typing: SAVE EVENT drops it, to be calculated again with "
                                                         "CALCULATE/CHANGE EPOCH"}));
            EXPECT_TRUE(r.messages.empty());
            EXPECT_EQ(r.program.chart_slots.slots[1][event_column::surname], "Walker");
            EXPECT_EQ(r.program.chart_slots.slots[17][1], "") << "no epoch made of it";
        }
        EXPECT_EQ(stored_fields(file, table), before) << "the events are as they were";

        // Put away for the next case.
        entry.hide();
        search.hide();
        delete_odd(file, table);
    }
}

// What the event window has no box for (milliseconds that are no time's, a stored epoch
// that cannot be used) is told with what SAVE EVENT does with it, and SAVE EVENT, pressed
// by keys after an edit, does it and nothing else: the record then holds an event every
// path can use, and the window's own Copy to Event Number takes it. The stored epoch's
// frame is shown as the event comes in; once the epoch is dropped, it is gone.
TEST(OddStoredEventsInTheProgram, WhatTheWindowHasNoBoxForIsPutRightBySaveEventAsTold) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    test::RunningWithPanelEvent r;
    using test::settle;
    const std::string file = r.program.events.table_file();
    const std::string table = r.program.events.db_table;
    struct Case {
        const char* what;
        std::map<int, std::optional<std::string>> fields;
        const char* told;
        std::map<int, std::optional<std::string>> saved;  // none: Null
    };
    const Case cases[] = {
        {"milliseconds 5000",
         {{22, "5000"}},
         "MILLISECONDS - Invalid entry - Must be a number between 0 and 999. The window has no box for them: SAVE "
         "EVENT saves them as 0",
         {{22, "0"}, {50, "Y"}, {39, "9"}, {40, "1989"}}},
        {"epoch month 13",
         {{39, "13"}},
         "EPOCH - The stored epoch cannot be used, and its boxes take no typing: SAVE EVENT drops it, to be "
         "calculated again with CALCULATE/CHANGE EPOCH",
         {{22, "0"}, {50, "N"}, {29, std::nullopt}, {38, std::nullopt}, {39, std::nullopt}, {40, std::nullopt},
          {45, std::nullopt}}},
    };
    EventEntryWindow& entry = r.shell.entry_window();
    EventSearchWindow& search = r.shell.event_search_window();
    auto* epoch_frame = entry.findChild<QGroupBox*>("epoch");
    ASSERT_NE(epoch_frame, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        add_birth_as_another_program(file, table, "Odd", c.fields);
        const std::string panel = r.program.chart_slots.slots[1][event_column::surname];
        r.messages.clear();
        r.answerer.listed.clear();
        EXPECT_FALSE(test::ends_the_program([&] { copy_odd_to_event_1_by_keys(r); }));
        ASSERT_EQ(r.messages.shown().size(), 1u);
        const std::string& told = r.messages.last().text;
        EXPECT_NE(told.find(std::string(c.told) + "\n"), std::string::npos) << told;
        EXPECT_EQ(r.program.chart_slots.slots[1][event_column::surname], panel) << "not copied";
        ASSERT_TRUE(entry.isVisible());
        EXPECT_TRUE(epoch_frame->isVisible()) << "the stored epoch is shown";

        // An edit typed, and SAVE EVENT by keys.
        r.messages.clear();
        EXPECT_FALSE(test::ends_the_program([&] {
            QWidget* first_name = entry.box(EntryControl::inp_firstname);
            first_name->setFocus();
            QTest::keyClick(first_name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(first_name, "Anne");
            QTest::keyClick(first_name, Qt::Key_Tab);
            entry.button("save_event")->setFocus();
            QTest::keyClick(entry.button("save_event"), Qt::Key_Space);
            settle();
        }));
        EXPECT_TRUE(r.answerer.listed.empty()) << r.answerer.listed.front();
        EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
        const std::vector<std::optional<std::string>> saved = stored_event_of(file, table, "Odd");
        ASSERT_EQ(saved.size(), static_cast<std::size_t>(event_column::last_event_field));
        EXPECT_EQ(saved[event_column::firstname - 1], std::optional<std::string>("Anne"));
        for (const auto& [k, value] : c.saved) EXPECT_EQ(saved[static_cast<std::size_t>(k - 1)], value) << "field " << k;
        std::vector<db::Value> values;
        for (const auto& field : saved) {
            if (field) {
                values.emplace_back(*field);
            } else {
                values.emplace_back();
            }
        }
        EXPECT_EQ(stored_record_faults(values), std::vector<std::string>{}) << "every path can use it";
        EXPECT_EQ(epoch_frame->isVisible(), c.saved.at(50) == "Y");

        // The window's own Copy to Event Number takes it now.
        EXPECT_FALSE(test::ends_the_program([&] {
            entry.button("store1")->setFocus();
            QTest::keyClick(entry.button("store1"), Qt::Key_Space);
            settle();
        }));
        EXPECT_TRUE(r.answerer.listed.empty()) << r.answerer.listed.front();
        EXPECT_EQ(r.program.chart_slots.slots[1][event_column::surname], "Odd");
        EXPECT_EQ(r.program.chart_slots.slots[1][event_column::firstname], "Anne");

        entry.hide();
        search.hide();
        delete_odd(file, table);
    }
}

}  // namespace
}  // namespace velmorak
