// Names inside the running program: tables of one database whose names differ only in
// letters SQLite does not take for one another, made by NEW TABLE in SELECT as a user types
// them, and databases whose file names differ only in capitals. Each is the table or the
// file the user clicked: in SELECT, in ORGANISE EVENTS and when an event is saved. And a
// database name typed where there is no room for the new file: nothing takes that name.

#include "running_events.h"

#include "data/events_fixture.h"
#include "support/file_size_limit.h"
#include "support/folder_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace velmorak {
namespace {

using test::RunningEventTools;
using test::RunningWithPanelEvent;
using test::click_line_reading;
using test::settle;
using test::click_line_reading;

// Two names SQLite keeps apart (é and É, i and ı, ο and Ο, s and ſ are not one letter to
// it) whose capitals are one ("ÉLAN", "KIZ", "ΣΟΦΊΑ", "CASE").
struct TwinNames {
    const char* first;
    const char* second;
};
constexpr TwinNames kTwinNames[] = {{"élan", "ÉLAN"}, {"Kiz", "Kız"}, {"Σοφία", "ΣΟΦΊΑ"}, {"Case", "Caſe"}};

// Types a text into a box, a key for each character (QTest::keyClicks takes ASCII alone).
void type_by_keys(QLineEdit* box, const std::string& text) {
    for (const QChar letter : QString::fromStdString(text))
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(letter), Qt::NoModifier);
}

std::vector<std::string> lines_of(QListWidget* list) {
    std::vector<std::string> out;
    for (int row = 0; row < list->count(); ++row) out.push_back(list->item(row)->text().toStdString());
    return out;
}

void click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
}

// The surname of the event put in the n-th table made (event keys, unlike table names, take
// "élan" and "ÉLAN" for one name: the twins' events have names of their own).
std::string surname_in(std::size_t n) { return std::vector<std::string>{"Adams", "Baker", "Clark"}.at(n); }

// SELECT, opened from the main window: CREATE A DATABASE `database`, then CREATE A TABLE for
// each of `tables`, typed by keys, and an event in each (surname_in). The window stays open
// on the new database.
EventsDatabaseWindow& make_database_by_keys(RunningEventTools& r, const std::string& database,
                                            const std::vector<std::string>& tables) {
    click(r.main_button("open_db"));
    EventsDatabaseWindow& window = r.shell.events_database_window();
    EXPECT_TRUE(window.isVisible());
    click(window.button("create_db"));
    type_by_keys(window.new_database_name(), database);
    QTest::keyClick(window.new_database_name(), Qt::Key_Return);
    settle();
    EXPECT_EQ(window.chooser().chosen_file(), database + ".zod.mdb");
    for (std::size_t n = 0; n < tables.size(); ++n) {
        click(window.button("create_table"));
        type_by_keys(window.new_table_name(), tables[n]);
        QTest::keyClick(window.new_table_name(), Qt::Key_Return);
        settle();
        test::add_event(*r.program.events.events_database, tables[n], surname_in(n), "X");
    }
    EXPECT_EQ(lines_of(window.table_list()).size(), tables.size()) << "each name a table of its own";
    return window;
}

std::string database_file(RunningEventTools& r, const std::string& database) {
    return r.program.data_folder + "/" + database + ".zod.mdb";
}

bool has_table(const std::string& file, const std::string& table) {
    auto database = db::Database::open(file);
    const std::vector<std::string> names = database->table_names();
    database->close();
    return std::find(names.begin(), names.end(), table) != names.end();
}

// DELETE SELECTED TABLE takes the twin clicked, whichever of the two the database lists first,
// and the other stays with its event.
TEST(TableNames, SelectDeletesTheTwinTableClickedAndKeepsTheOtherWithItsEvents) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    int made = 0;
    for (const TwinNames& twins : kTwinNames) {
        for (const bool first_clicked : {true, false}) {
            const std::string clicked = first_clicked ? twins.first : twins.second;
            const std::string other = first_clicked ? twins.second : twins.first;
            const std::string others_event = surname_in(first_clicked ? 1 : 0);
            SCOPED_TRACE(clicked + " clicked beside " + other);
            const std::string name = "Twins " + std::to_string(++made);
            r.messages.clear();
            EventsDatabaseWindow& window = make_database_by_keys(r, name, {twins.first, twins.second});
            EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
            click_line_reading(window.table_list(), clicked);
            click(window.button("del_table"));
            ASSERT_FALSE(r.messages.empty());
            EXPECT_EQ(r.messages.last().title, "DELETE TABLE AND ITS EVENTS?");
            const std::string file = database_file(r, name);
            EXPECT_EQ(lines_of(window.table_list()), std::vector<std::string>{other});
            EXPECT_FALSE(has_table(file, clicked));
            EXPECT_EQ(test::surnames(file, other), std::vector<std::string>{others_event});
            click(window.button("cancel"));
        }
    }
}

// In ORGANISE EVENTS the twins are two tables: MOVE ALL and COPY ALL run between them, and
// DELETE TABLE takes the one its side chose, the other staying with its events.
TEST(TableNames, OrganiseEventsMovesCopiesAndDeletesBetweenTwinTables) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    int made = 0;
    for (const TwinNames& twins : kTwinNames) {
        for (const bool first_on_left : {true, false}) {
            const std::string left = first_on_left ? twins.first : twins.second;
            const std::string right = first_on_left ? twins.second : twins.first;
            const std::string on_left = surname_in(first_on_left ? 0 : 1), on_right = surname_in(first_on_left ? 1 : 0);
            SCOPED_TRACE(left + " on the left, " + right + " on the right");
            const std::string name = "Pair " + std::to_string(++made);
            click(make_database_by_keys(r, name, {twins.first, twins.second}).button("cancel"));
            const std::string file = database_file(r, name);

            click(r.main_button("organize"));
            EventTransferWindow& window = r.shell.event_transfer_window();
            ASSERT_TRUE(window.isVisible());
            for (const auto& [side, table] : {std::pair{Side::left, left}, std::pair{Side::right, right}}) {
                click_line_reading(window.chooser(side).file_list(), name + ".zod.mdb");
                click_line_reading(window.tables(side), table);
            }
            r.messages.clear();
            click(window.button("move_all_right"));
            EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
            EXPECT_TRUE(test::surnames(file, left).empty());
            EXPECT_EQ(test::surnames(file, right), (std::vector<std::string>{on_right, on_left}));
            click(window.button("copy_all_left"));
            EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
            EXPECT_EQ(test::surnames(file, left), (std::vector<std::string>{on_right, on_left}));
            EXPECT_EQ(window.events(Side::left)->count(), 2);
            EXPECT_EQ(window.events(Side::right)->count(), 2);

            click(window.button("delete_table_right"));
            ASSERT_FALSE(r.messages.empty());
            EXPECT_EQ(r.messages.last().title, "DELETE TABLE AND ITS EVENTS?");
            EXPECT_EQ(lines_of(window.tables(Side::right)), std::vector<std::string>{left});
            EXPECT_FALSE(has_table(file, right));
            EXPECT_EQ(test::surnames(file, left), (std::vector<std::string>{on_right, on_left}));
            click(window.button("exit"));
        }
    }
}

// With "Café.zod.mdb" active, "CAFÉ.zod.mdb" beside it is another file: its tables go in
// SELECT and in ORGANISE EVENTS, while the active file keeps its own.
TEST(TableNames, OnlyTheActiveFileItselfKeepsItsTablesInSelectAndOrganiseEvents) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    {
        EventsDatabaseWindow& select = make_database_by_keys(r, "Café", {"Events"});
        click_line_reading(select.table_list(), "Events");
        click(select.button("exit"));
    }
    ASSERT_EQ(r.program.events.db_name, "Café.zod.mdb");
    EventsDatabaseWindow& select = make_database_by_keys(r, "CAFÉ", {"Spare", "Other"});
    r.messages.clear();
    click_line_reading(select.table_list(), "Spare");
    click(select.button("del_table"));
    ASSERT_FALSE(r.messages.empty());
    EXPECT_EQ(r.messages.last().title, "DELETE TABLE AND ITS EVENTS?");
    EXPECT_EQ(lines_of(select.table_list()), std::vector<std::string>{"Other"});
    click_line_reading(select.chooser().file_list(), "Café.zod.mdb");
    click_line_reading(select.table_list(), "Events");
    click(select.button("del_table"));
    EXPECT_EQ(r.messages.last().title, "CANNOT DELETE THIS TABLE");
    click(select.button("cancel"));

    click(r.main_button("organize"));
    EventTransferWindow& window = r.shell.event_transfer_window();
    ASSERT_TRUE(window.isVisible());
    click_line_reading(window.chooser(Side::right).file_list(), "CAFÉ.zod.mdb");
    click_line_reading(window.tables(Side::right), "Other");
    r.messages.clear();
    click(window.button("delete_table_right"));
    ASSERT_FALSE(r.messages.empty());
    EXPECT_EQ(r.messages.last().title, "DELETE TABLE AND ITS EVENTS?");
    EXPECT_TRUE(lines_of(window.tables(Side::right)).empty());
    click_line_reading(window.chooser(Side::right).file_list(), "Café.zod.mdb");
    click_line_reading(window.tables(Side::right), "Events");
    click(window.button("delete_table_right"));
    EXPECT_EQ(r.messages.last().title, "CANNOT DELETE THIS TABLE");
    click(window.button("exit"));
    EXPECT_EQ(test::surnames(database_file(r, "Café"), "Events"), std::vector<std::string>{surname_in(0)});
    EXPECT_TRUE(db::Database::open(database_file(r, "CAFÉ"))->table_names().empty());
}

// An event added to "élan" is stored there and its edits are saved there; with its twin
// "ÉLAN" active a save of it is refused, and once "élan" is deleted the refusal says so
// without taking "ÉLAN" for a table made since under its name. "ÉLAN" never changes.
TEST(TableNames, AnEventOfATwinTableIsSavedIntoItAndNeverIntoTheOther) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    using C = EntryControl;
    RunningWithPanelEvent r;
    const std::string default_file = std::filesystem::path(r.program.events.events_database->path()).filename().string();
    const auto choose = [&](const std::string& file, const std::string& table) {
        click(r.main_button("open_db"));
        EventsDatabaseWindow& select = r.shell.events_database_window();
        click_line_reading(select.chooser().file_list(), file);
        click_line_reading(select.table_list(), table);
        click(select.button("exit"));
    };
    {
        EventsDatabaseWindow& select = make_database_by_keys(r, "Twins", {"élan", "ÉLAN"});
        click_line_reading(select.table_list(), "élan");
        click(select.button("exit"));
    }
    const std::string file = database_file(r, "Twins");
    ASSERT_EQ(r.program.events.events_recordset->table_name(), "élan");

    r.shell.new_event();
    settle();
    EventEntryWindow& entry = r.shell.entry_window();
    for (const auto& [control, text] :
         {std::pair{C::inp_surname, "Dixon"}, {C::inp_firstname, "Ann"}, {C::inp_place, "Leeds"}, {C::INP_DAY, "7"},
          {C::INP_MONTH, "3"}, {C::INP_YEAR, "1985"}, {C::inp_time_zone, "GMT"}, {C::inp_lat_deg, "53"}})
        test::set_box(entry, control, text);
    r.click(entry, "add_event");
    r.click(entry, "store1");
    EXPECT_EQ(test::surnames(file, "élan"), (std::vector<std::string>{surname_in(0), "Dixon"}));
    r.messages.clear();
    EventEntryWindow& edit = r.edit_panel(1);
    QTest::keyClicks(edit.box(C::inp_comments), "kept in its table");
    r.click(edit, "save_event");
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
    edit.hide();
    auto twins = db::Database::open(file);
    const auto comments_of = [&](const char* table, const char* surname) {
        auto rs = twins->open_table(table);
        for (rs->move_first(); !rs->eof(); rs->move_next())
            if (rs->get("F_Surname").text_or_empty() == surname) return rs->get("F_comments").text_or_empty();
        return std::string("(none)");
    };
    EXPECT_NE(comments_of("élan", "Dixon").find("kept in its table"), std::string::npos);
    twins->close();
    const std::vector<std::string> twin = {surname_in(1)};
    EXPECT_EQ(test::surnames(file, "ÉLAN"), twin);

    // "ÉLAN" active: the panel's event is of another table.
    choose("Twins.zod.mdb", "ÉLAN");
    r.messages.clear();
    test::save_panel_by_keys(r, 1);
    ASSERT_FALSE(r.messages.empty());
    EXPECT_NE(r.messages.last().text.find("This event was read from the event table ÉLAN, not from the active table "
                                          "ÉLAN.\n\nIt has not been saved."),
              std::string::npos)
        << r.messages.last().text;
    EXPECT_EQ(test::surnames(file, "ÉLAN"), twin);

    // "élan" deleted (from SELECT, with another database active), then "ÉLAN" active again.
    choose(default_file, "Events");
    click(r.main_button("open_db"));
    EventsDatabaseWindow& select = r.shell.events_database_window();
    click_line_reading(select.chooser().file_list(), "Twins.zod.mdb");
    click_line_reading(select.table_list(), "élan");
    click(select.button("del_table"));
    EXPECT_EQ(lines_of(select.table_list()), std::vector<std::string>{"ÉLAN"});
    click_line_reading(select.table_list(), "ÉLAN");
    click(select.button("exit"));
    r.messages.clear();
    test::save_panel_by_keys(r, 1);
    ASSERT_FALSE(r.messages.empty());
    EXPECT_NE(r.messages.last().text.find("The event table ÉLAN this event was read from has been deleted.\n\n"),
              std::string::npos)
        << r.messages.last().text;
    EXPECT_EQ(test::surnames(file, "ÉLAN"), twin);
}

// CREATE DATABASE in SELECT, its name typed by keys and taken by Return, in a program whose
// files may grow no larger than 8 KB (`ulimit -f 8`), less than a new database takes: one
// message says the database could not be made in the words every refusal for want of room
// uses, nothing of the new file is left in the folder, every file there stays byte for byte,
// and the database in use stays the program's and the window's. (A cut file was left at the
// name, and a fault of a file of that name in the data folder was told.)
TEST(SelectWindow, ADatabaseTypedWhereThereIsNoRoomForItIsToldAsThatAndNothingTakesItsName) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    const std::string in_use = r.program.events.events_database->path();
    click(r.main_button("open_db"));
    EventsDatabaseWindow& window = r.shell.events_database_window();
    ASSERT_TRUE(window.isVisible());
    const std::filesystem::path folder = window.chooser().folder();
    const auto before = test::folder_state(folder);
    r.messages.clear();
    test::in_process_with_file_size_limit(8192, [&] {
        click(window.button("create_db"));
        type_by_keys(window.new_database_name(), "New");
        QTest::keyClick(window.new_database_name(), Qt::Key_Return);
        settle();
    });
    ASSERT_EQ(r.messages.shown().size(), 1u) << test::all_told(r.messages);
    EXPECT_EQ(r.messages.last().text, "The database could not be made: VELMORAK may write no file larger than 8,192 "
                                      "bytes (8.0 KB), the file-size limit it was started with (ulimit -f); nothing "
                                      "of it was kept.");
    EXPECT_EQ(test::changed_names(before, test::folder_state(folder)), "");
    EXPECT_EQ(r.program.events.events_database->path(), in_use);
    EXPECT_NE(window.chooser().chosen_file(), "New.zod.mdb");
}

// The name of the new database typed by keys, then taken by a click on CREATE DATABASE, or by
// Tab to it and Space, where there is no room for the file (`ulimit -f 8`): one message says so
// and nothing is made; with room again, the same way takes the name typed anew and makes the
// database, the chosen one.
TEST(SelectWindow, ANameTakenByAClickOrByTabAndSpaceWithoutRoomIsRefusedAndMadeOnceThereIsRoom) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    const std::string in_use = r.program.events.events_database->path();
    const struct {
        const char* what;
        const char* name;
        std::function<void(EventsDatabaseWindow&)> take;
    } ways[] = {
        {"a click on CREATE DATABASE", "Clicked",
         [](EventsDatabaseWindow& w) { click(w.button("create_new_database")); }},
        {"Tab to CREATE DATABASE and Space", "Tabbed",
         [](EventsDatabaseWindow& w) {
             QTest::keyClick(w.new_database_name(), Qt::Key_Tab);
             settle();
             QWidget* focused = QApplication::focusWidget();
             ASSERT_EQ(focused, w.button("create_new_database"))
                 << (focused ? focused->objectName().toStdString() : std::string("no widget"));
             QTest::keyClick(focused, Qt::Key_Space);
             settle();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        click(r.main_button("open_db"));
        EventsDatabaseWindow& window = r.shell.events_database_window();
        ASSERT_TRUE(window.isVisible());
        const std::filesystem::path folder = window.chooser().folder();
        const auto before = test::folder_state(folder);
        click(window.button("create_db"));
        type_by_keys(window.new_database_name(), way.name);
        r.messages.clear();
        test::in_process_with_file_size_limit(8192, [&] { way.take(window); });
        ASSERT_EQ(r.messages.shown().size(), 1u) << test::all_told(r.messages);
        EXPECT_TRUE(r.messages.last().text.starts_with("The database could not be made: VELMORAK may write no file "
                                                       "larger than 8,192 bytes"))
            << r.messages.last().text;
        EXPECT_EQ(test::changed_names(before, test::folder_state(folder)), "");
        EXPECT_EQ(r.program.events.events_database->path(), in_use);

        click(window.button("create_db"));
        type_by_keys(window.new_database_name(), way.name);
        r.messages.clear();
        way.take(window);
        EXPECT_TRUE(r.messages.empty()) << test::all_told(r.messages);
        EXPECT_TRUE(std::filesystem::exists(folder / (std::string(way.name) + ".zod.mdb")));
        EXPECT_EQ(window.chooser().chosen_file(), std::string(way.name) + ".zod.mdb");
        click(window.button("cancel"));
    }
}

}  // namespace
}  // namespace velmorak
