// The event database tools inside the running program: SELECT, the event search,
// ORGANISE EVENTS and the backup, opened from the main window and left again.

#include "windows/events/backup_window.h"
#include "windows/charts/chart_commands.h"
#include "windows/charts/chart_window.h"
#include "windows/events/event_entry_window.h"
#include "windows/events/event_search_window.h"
#include "windows/events/event_transfer_window.h"
#include "windows/events/events_database_window.h"
#include "windows/widgets/folder_file_chooser.h"
#include "windows/shell/main_window.h"
#include "windows/shell/program_application.h"
#include "windows/shell/qt_messages.h"
#include "windows/shell/shell_fixture.h"
#include "running_events.h"

#include "common/slot_columns.h"
#include "data/data_backup.h"
#include "data/event_record.h"
#include "data/event_tables.h"
#include "data/events_fixture.h"
#include "data/file_checks.h"
#include "platform/db/busy_wait.h"
#include "support/one_action.h"
#include "support/other_process.h"
#include "support/pipe_watchdog.h"
#include "support/replaced_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTimer>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using test::item_named;
using test::organise_active_table;
using test::RunningEventTools;
using test::RunningWithPanelEvent;
using test::save_panel_by_keys;
using test::select_events_database;
using test::settle;

TEST(EventTools, SelectMakesADatabaseAndTableAndTheMainWindowShowsThem) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    r.main_button("open_db")->click();
    EventsDatabaseWindow& window = r.shell.events_database_window();
    ASSERT_TRUE(window.isVisible());
    EXPECT_FALSE(r.shell.main_window().isVisible());
    EXPECT_EQ(window.chooser().folder(), r.folder.path().string());
    EXPECT_FALSE(RunningEventTools::close_box(window));
    EXPECT_EQ(r.messages.last().text, "You can't close windows in VELMORAK");

    window.button("create_db")->click();
    EXPECT_TRUE(window.frame_database()->isVisible());
    window.new_database_name()->setText("Family");
    window.findChild<QPushButton*>("create_new_database")->click();
    EXPECT_EQ(window.sel_file()->text(), "FAMILY");
    EXPECT_EQ(window.chooser().chosen_file(), "Family.zod.mdb");
    window.button("create_table")->click();
    window.new_table_name()->setText("Relatives");
    window.findChild<QPushButton*>("create_new_table")->click();
    QListWidgetItem* table = item_named(window.table_list(), "Relatives");
    ASSERT_NE(table, nullptr);
    window.button("exit")->click();
    EXPECT_EQ(r.messages.last().title, "NO DATABASE AND/OR TABLE SELECTED");
    window.table_list()->setCurrentItem(table);
    Q_EMIT window.table_list()->itemClicked(table);
    EXPECT_EQ(window.sel_table()->text(), "RELATIVES");
    window.button("exit")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(r.shell.main_window().isVisible());
    EXPECT_EQ(r.shell.main_window().findChild<QLabel*>("Ac_db")->text(), "FAMILY");
    EXPECT_EQ(r.shell.main_window().findChild<QLabel*>("Ac_table")->text(), "RELATIVES");
    EXPECT_EQ(r.program.events.events_recordset->table_name(), "Relatives");
}

// Names with accented small letters show in capitals whole: "élan.zod.mdb" as "ÉLAN" and its
// table "örebro test" as "ÖREBRO TEST" on SELECT's labels and the main window's captions,
// the names typed by keys as a user makes them.
TEST(EventTools, SelectAndTheMainWindowShowAccentedNamesInCapitals) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    // Each letter a key of its own (QTest::keyClicks takes ASCII alone).
    const auto type = [](QLineEdit* box, const char* text) {
        for (const QChar letter : QString::fromUtf8(text))
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(letter), Qt::NoModifier);
    };
    QTest::mouseClick(r.main_button("open_db"), Qt::LeftButton);
    EventsDatabaseWindow& window = r.shell.events_database_window();
    ASSERT_TRUE(window.isVisible());
    QTest::mouseClick(window.button("create_db"), Qt::LeftButton);
    type(window.new_database_name(), "élan");
    QTest::keyClick(window.new_database_name(), Qt::Key_Return);
    settle();
    EXPECT_EQ(window.chooser().chosen_file(), "élan.zod.mdb");
    EXPECT_EQ(window.sel_file()->text().toStdString(), "ÉLAN");
    QTest::mouseClick(window.button("create_table"), Qt::LeftButton);
    type(window.new_table_name(), "örebro test");
    QTest::keyClick(window.new_table_name(), Qt::Key_Return);
    settle();
    QListWidget* tables = window.table_list();
    QListWidgetItem* table = item_named(tables, QString::fromUtf8("örebro test"));
    ASSERT_NE(table, nullptr);
    QTest::mouseClick(tables->viewport(), Qt::LeftButton, {}, tables->visualItemRect(table).center());
    settle();
    EXPECT_EQ(window.sel_table()->text().toStdString(), "ÖREBRO TEST");
    QTest::mouseClick(window.button("exit"), Qt::LeftButton);
    settle();
    ASSERT_TRUE(r.shell.main_window().isVisible());
    EXPECT_EQ(r.shell.main_window().findChild<QLabel*>("Ac_db")->text().toStdString(), "ÉLAN");
    EXPECT_EQ(r.shell.main_window().findChild<QLabel*>("Ac_table")->text().toStdString(), "ÖREBRO TEST");
}

TEST(EventTools, TheSearchWindowListsTheActiveTableAndCopiesAnEvent) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    for (const auto& [surname, firstname, place] : {std::tuple{"Smith", "Anne", "York"}, std::tuple{"Brown", "Cy", "Bath"}}) {
        auto rs = r.program.events.events_database->open_table(r.program.events.db_table);
        rs->add_new();
        const std::pair<const char*, const char*> fields[] = {
            {"F_Event", "Birth"}, {"F_Version", "1"}, {"F_Surname", surname}, {"F_Firstname", firstname},
            {"F_Place", place},   {"F_day", "2"},     {"F_month", "3"},       {"F_year", "1950"},
            {"F_Lat_deg", "51"},  {"F_Lat_ns", "N"},  {"F_lat_min", "30"},    {"F_lat_sec", "0"},
            {"F_long_deg", "0"},  {"F_long_ew", "W"}, {"F_long_min", "7"},    {"F_long_sec", "0"},
            {"F_gj", "G"},        {"F_hours", "12"},  {"F_mins", "0"},        {"F_secs", "0"},
            {"F_time_zone", "GMT"}, {"F_lz", "Z"}};
        for (const auto& [field, value] : fields) rs->set(field, value);
        rs->update();
    }
    QAction* search = r.shell.main_window().findChild<QAction*>("chart_search_db");
    ASSERT_TRUE(search->isEnabled());
    EXPECT_EQ(search->shortcut(), QKeySequence::Find);
    search->trigger();
    settle();
    EventSearchWindow& window = r.shell.event_search_window();
    ASSERT_TRUE(window.isVisible());
    EXPECT_TRUE(r.shell.main_window().isVisible()) << "the main window stays under it";
    ASSERT_EQ(window.search_list()->count(), 2);
    EXPECT_TRUE(window.search_list()->item(0)->text().startsWith("Brown, Cy - Birth(1)"));
    EXPECT_FALSE(window.copy_frame()->isVisible()) << "no line chosen yet";

    window.index_list()->setCurrentText("Place_Name");
    EXPECT_EQ(r.program.events.events_index, "Place_Name");
    window.search_list()->setCurrentRow(1);
    EXPECT_TRUE(window.copy_frame()->isVisible());
    EXPECT_TRUE(window.button("aspect_pattern")->isVisible());
    EXPECT_TRUE(window.button("aspect_pattern")->isEnabled());
    const std::string chosen = window.search_list()->item(1)->text().toStdString();
    window.findChild<QPushButton*>("event_2")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(r.program.chart_slots.slots[2][4] + ", " + r.program.chart_slots.slots[2][5], chosen.substr(0, chosen.find(" -")));
    EXPECT_FALSE(RunningEventTools::close_box(window));

    // The entry window's SEARCH FOR EVENT opens it too, the list read afresh.
    r.shell.entry_window().show_window();
    r.shell.entry_window().findChild<QPushButton*>("search_record")->click();
    settle();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.search_list()->count(), 2);
    EXPECT_FALSE(window.copy_frame()->isVisible());
}

TEST(EventTools, OrganiseEventsLeavesBackToTheActiveTableAlsoByTheCloseBox) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    const std::string active = r.program.events.db_name;
    r.main_button("organize")->click();
    EventTransferWindow& window = r.shell.event_transfer_window();
    ASSERT_TRUE(window.isVisible());
    EXPECT_FALSE(r.shell.main_window().isVisible());
    const auto files = window.chooser(Side::right).files();
    EXPECT_NE(std::find_if(files.begin(), files.end(),
                           [&](const std::string& f) { return QString::fromStdString(f).toUpper() == QString::fromStdString(active).toUpper(); }),
              files.end());
    Q_EMIT window.chooser(Side::right).file_chosen(QString::fromStdString(active));
    EXPECT_EQ(window.tables(Side::right)->count(), 1);
    EXPECT_FALSE(RunningEventTools::close_box(window));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(r.shell.main_window().isVisible());
    EXPECT_EQ(r.program.events.db_name, active);
    EXPECT_TRUE(r.program.events.events_recordset);
}

TEST(EventTools, ABackupCopiesTheDataFilesOrLeavesNoFolderAndTheProgramRunsOn) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    r.main_button("backup")->click();
    BackupWindow& window = r.shell.backup_window();
    ASSERT_TRUE(window.isVisible());
    EXPECT_TRUE(window.folder_label()->text().contains(QString::fromStdString(r.folder.path().string())));
    std::vector<std::string> listed;
    for (int i = 0; i < window.file_list()->count(); ++i) listed.push_back(window.file_list()->item(i)->text().toStdString());
    EXPECT_EQ(listed.size(), 6u) << "the five reference databases and the events database";

    // The third copy fails: no backup folder, and the databases are open again.
    window.copy_file = [n = 0](const fs::path& from, const fs::path& to) mutable {
        if (++n == 3) throw std::runtime_error("disk full");
        fs::copy_file(from, to);
    };
    window.button("create_backup")->click();
    settle();
    EXPECT_EQ(r.messages.last().title, "BACKUP");
    EXPECT_NE(r.messages.last().text.find("could not be copied (disk full)"), std::string::npos) << r.messages.last().text;
    EXPECT_TRUE(r.backup_folders().empty());
    EXPECT_TRUE(r.shell.main_window().isVisible());
    ASSERT_TRUE(r.program.events.events_recordset);
    EXPECT_NO_THROW(r.program.events.events_recordset->move_first());
    ASSERT_TRUE(r.program.reference_databases.places_recordset);
    EXPECT_NO_THROW(r.program.reference_databases.places_recordset->move_first());

    r.main_button("backup")->click();
    window.copy_file = {};
    window.button("create_backup")->click();
    settle();
    ASSERT_EQ(r.backup_folders().size(), 1u) << r.messages.last().text;
    EXPECT_EQ(std::distance(fs::directory_iterator(r.backup_folders()[0]), fs::directory_iterator()), 6);
    EXPECT_TRUE(r.shell.main_window().isVisible());
    EXPECT_NO_THROW(r.program.program_options.recordset->move_first());

    // EXIT and the close box change nothing.
    r.main_button("backup")->click();
    EXPECT_FALSE(RunningEventTools::close_box(window));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(r.shell.main_window().isVisible());
    EXPECT_EQ(r.backup_folders().size(), 1u);
}

}  // namespace
}  // namespace velmorak

namespace velmorak {
namespace {

// The colour drawn in the middle of a list line, a little in from its left edge.
QColor drawn_colour(QListWidget* list, QListWidgetItem* item) {
    const QImage image = list->viewport()->grab().toImage();
    const QRect rect = list->visualItemRect(item);
    return image.pixelColor(rect.right() - 4, rect.center().y());
}

// ORGANISE EVENTS choosing the active events database on a side, in a data folder holding a
// super-journal a killed move left that names, as the journal of an events database in
// another folder, a named pipe: opened as SQLite opens a journal it finds, it would wait for a
// writer that never comes. A message names the pipe as what stands where that database's
// journal goes, the side lists the file's table, and the pipe, that database and the
// super-journal are left as they are.
TEST(EventTools, OrganiseEventsBesideASuperJournalNamingANamedPipeTellsItAndListsTheTables) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    const fs::path data = r.folder.path();
    const fs::path super = test::super_journal_naming_a_pipe(data, r.program.events.db_name);
    const fs::path other = fs::canonical(data / "elsewhere" / "Other.zod.mdb");
    const fs::path pipe = other.string() + "-journal";
    const std::string other_bytes = test::bytes_in_file(other.string()), super_bytes = test::bytes_in_file(super.string());
    bool waited = false;
    EventTransferWindow* window = nullptr;
    {
        test::PipeWatchdog watchdog(pipe, std::chrono::seconds(20));
        QTest::mouseClick(r.main_button("organize"), Qt::LeftButton);
        window = &r.shell.event_transfer_window();
        Q_EMIT window->chooser(Side::left).file_chosen(QString::fromStdString(r.program.events.db_name));
        settle();
        waited = watchdog.fired();
    }
    EXPECT_FALSE(waited) << "ORGANISE EVENTS waited on the named pipe";
    EXPECT_NE(item_named(window->tables(Side::left), "Events"), nullptr) << test::all_told(r.messages);
    ASSERT_EQ(r.messages.shown().size(), 1u) << test::all_told(r.messages);
    const std::string& said = r.messages.last().text;
    EXPECT_NE(said.find("where its rollback journal goes, " + pipe.string() + ", stands a named pipe"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(super.filename().string()), std::string::npos) << said;
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe))) << "the pipe not left as it was";
    EXPECT_TRUE(test::bytes_in_file(other.string()) == other_bytes) << "the database not left as it was";
    EXPECT_TRUE(fs::exists(super) && test::bytes_in_file(super.string()) == super_bytes)
        << "the super-journal not left as it was";
    window->button("exit")->click();
}

TEST(EventTools, AClickedEventOfOrganiseEventsIsHighlightedAndStaysSoWhenTheFocusMovesOn) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    for (const char* surname : {"Adams", "Brown", "Clark"})
        test::add_event(*r.program.events.events_database, r.program.events.db_table, surname, "X");
    r.main_button("organize")->click();
    EventTransferWindow& window = r.shell.event_transfer_window();
    ASSERT_TRUE(window.isVisible());
    Q_EMIT window.chooser(Side::right).file_chosen(QString::fromStdString(r.program.events.db_name));
    QListWidget* tables = window.tables(Side::right);
    ASSERT_EQ(tables->count(), 1);
    QTest::mouseClick(tables->viewport(), Qt::LeftButton, {}, tables->visualItemRect(tables->item(0)).center());
    QListWidget* events = window.events(Side::right);
    ASSERT_EQ(events->count(), 3);
    const QColor plain = drawn_colour(events, events->item(2));
    QTest::mouseClick(events->viewport(), Qt::LeftButton, {}, events->visualItemRect(events->item(1)).center());
    EXPECT_EQ(window.model().view(Side::right).chosen_event, 1);
    EXPECT_TRUE(events->item(1)->isSelected());
    const QColor chosen = drawn_colour(events, events->item(1));
    EXPECT_NE(chosen, plain) << "the clicked line is drawn highlighted";
    // The focus moves to a button: the line stays marked as clearly.
    window.button("exit")->setFocus();
    settle();
    const QColor unfocused = drawn_colour(events, events->item(1));
    EXPECT_NE(unfocused, drawn_colour(events, events->item(2)));
    EXPECT_EQ(unfocused, chosen) << "the chosen event is marked the same way when the list has no focus";
    window.button("exit")->click();
}

// ORGANISE EVENTS with the left side on the active table (Smith) and the right on
// Second.zod.mdb's table Friends (Walker, Young), chosen by clicks; buttons pressed by keys.
struct OrganiseBesideSecond {
    explicit OrganiseBesideSecond(RunningEventTools& running) : r(running) {
        test::add_event(*r.program.events.events_database, r.program.events.db_table, "Smith", "X");
        auto db = test::make_events_database(second, {"Friends"});
        for (const char* s : {"Walker", "Young"}) test::add_event(*db, "Friends", s, "X");
    }
    EventTransferWindow& open() {
        QTest::mouseClick(r.main_button("organize"), Qt::LeftButton);
        settle();
        EventTransferWindow& window = r.shell.event_transfer_window();
        EXPECT_TRUE(window.isVisible());
        QApplication::setActiveWindow(&window);
        return window;
    }
    void choose_sides(EventTransferWindow& window) {
        click(window.chooser(Side::left).file_list(), r.program.events.db_name.c_str());
        click(window.tables(Side::left), "Events");
        click(window.chooser(Side::right).file_list(), "Second.zod.mdb");
        click(window.tables(Side::right), "Friends");
    }
    static void click(QListWidget* list, const char* text) {
        QListWidgetItem* item = item_named(list, text);
        ASSERT_NE(item, nullptr) << text;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        settle();
    }
    // The button given the focus and Space pressed on it.
    static void press(EventTransferWindow& window, const char* name) {
        QPushButton* button = window.button(name);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        settle();
    }
    static std::vector<std::string> texts(QListWidget* list) {
        std::vector<std::string> out;
        for (int row = 0; row < list->count(); ++row) out.push_back(list->item(row)->text().toStdString());
        return out;
    }
    static std::string bytes_of(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Messages with an OK button alone: refusals, not questions.
    std::vector<std::string> told() const {
        std::vector<std::string> out;
        for (const Message& m : r.messages.shown())
            if (m.buttons == MessageButtons::Ok) out.push_back(m.text);
        return out;
    }

    RunningEventTools& r;
    const std::string second = r.program.events.db_path + "Second.zod.mdb";
};

// A file that does not open (`file_name`, `why` the reason its messages give) clicked on the
// right, where the table Friends of Second.zod.mdb was chosen: told in one message, "Error
// opening database" first; the side names the file while its table list, table name and
// events list stay. Friends counts on that side no more: every button that needs the right
// side's table, pressed by keys, refuses in one message, the words for a side without a table
// first and then the file named, and no list changes; so again once the file can be opened
// (`end` ends what kept it from opening), and neither file changes by a byte. Friends clicked
// in the kept list reads the file first: it holds no Friends, and its own table (`own`, with
// `own_events`) is listed; clicked, the side shows it, and DELETE TABLE >> deletes it there.
void every_button_refuses_the_file_by_keys(RunningEventTools& r, const std::string& file_name, const std::string& why,
                                           const std::function<void()>& end, const char* own, int own_events) {
    OrganiseBesideSecond o(r);
    const std::string chosen = r.program.events.db_path + file_name;
    EventTransferWindow& window = o.open();
    o.choose_sides(window);
    QListWidget* files = window.chooser(Side::right).file_list();
    const std::string second_bytes = o.bytes_of(o.second);
    r.messages.clear();
    o.click(files, file_name.c_str());
    ASSERT_EQ(r.messages.shown().size(), 1u);
    EXPECT_TRUE(r.messages.last().text.starts_with("Error opening database\n\n" + why)) << r.messages.last().text;
    EXPECT_EQ(window.model().side(Side::right).file(), chosen);
    ASSERT_NE(files->currentItem(), nullptr);
    EXPECT_EQ(files->currentItem()->text().toStdString(), file_name) << "the file clicked stays marked";
    EXPECT_EQ(o.texts(window.tables(Side::right)), std::vector<std::string>{"Friends"});
    EXPECT_EQ(window.model().side(Side::right).db_table, "Friends");
    EXPECT_EQ(window.events(Side::right)->count(), 2);

    const struct {
        const char* button;
        Side from;          // the side of the event clicked first, where one is
        const char* event;  // its surname
        const char* words;
    } buttons[] = {
        {"copy_event_left", Side::right, "Walker", "You must select a table on the RIGHT"},
        {"copy_event_right", Side::left, "Smith", "You must select a table on the RIGHT"},
        {"move_event_left", Side::right, "Young", "You must select a table on the RIGHT"},
        {"move_event_right", Side::left, "Smith", "You must select a table on the RIGHT"},
        {"delete_event_right", Side::right, "Walker", "You must select a table on the RIGHT"},
        {"delete_all_right", Side::left, nullptr, "You must select a table on the RIGHT"},
        {"delete_table_right", Side::left, nullptr, "You must first select a table to delete"},
        {"copy_all_right", Side::left, nullptr, "You must select a table on the RIGHT"},
        {"move_all_right", Side::left, nullptr, "You must select a table on the RIGHT"},
        {"copy_all_left", Side::left, nullptr, "You must select a table on the RIGHT"},
        {"move_all_left", Side::left, nullptr, "You must select a table on the RIGHT"},
    };
    for (const bool opens : {false, true}) {
        SCOPED_TRACE(opens ? "the file opens now" : "the file does not open");
        if (opens) end();
        const std::string chosen_bytes = o.bytes_of(chosen);
        for (const auto& b : buttons) {
            SCOPED_TRACE(b.button);
            if (b.event) o.click(window.events(b.from), b.event);
            r.messages.clear();
            r.messages.answer_next(MessageAnswer::Yes);
            o.press(window, b.button);
            ASSERT_EQ(r.messages.shown().size(), 1u) << r.messages.last().text;
            EXPECT_EQ(r.messages.last().title, "NO TABLE SELECTED");
            EXPECT_TRUE(r.messages.last().text.starts_with(std::string(b.words) +
                                                           "\n\nThe right side names the events database " + chosen))
                << r.messages.last().text;
            EXPECT_EQ(window.events(Side::left)->count(), 1);
            EXPECT_EQ(window.events(Side::right)->count(), 2);
            if (b.event) {
                ASSERT_NE(window.events(b.from)->currentItem(), nullptr);
                EXPECT_TRUE(window.events(b.from)->currentItem()->text().startsWith(b.event)) << "the event stays chosen";
            }
            EXPECT_EQ(o.texts(window.tables(Side::right)), std::vector<std::string>{"Friends"});
            EXPECT_TRUE(o.bytes_of(o.second) == second_bytes);
            EXPECT_TRUE(o.bytes_of(chosen) == chosen_bytes);
        }
    }
    EXPECT_EQ(test::surnames(r.program.events.events_database->path(), r.program.events.db_table),
              std::vector<std::string>{"Smith"});

    r.messages.clear();
    o.click(window.tables(Side::right), "Friends");
    EXPECT_EQ(r.messages.last().text,
              "The events database " + chosen + " holds no table Friends: its own tables are listed now. Choose one of them.");
    EXPECT_EQ(o.texts(window.tables(Side::right)), std::vector<std::string>{own});
    o.click(window.tables(Side::right), own);
    EXPECT_EQ(window.events(Side::right)->count(), own_events);
    r.messages.clear();
    r.messages.answer_next(MessageAnswer::Yes);
    o.press(window, "delete_table_right");
    EXPECT_EQ(r.messages.shown().size(), 1u) << r.messages.last().text;
    EXPECT_TRUE(window.tables(Side::right)->count() == 0);
    EXPECT_TRUE(event_table_names(*db::Database::open(chosen)).empty());
    EXPECT_TRUE(o.bytes_of(o.second) == second_bytes);
    o.press(window, "exit");
}

TEST(EventTools, ADamagedFileClickedInOrganiseEventsIsToldOnceAndNoButtonTakesTheTableOfTheFileShownBefore) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    const std::string damaged = r.program.events.db_path + "Damaged.zod.mdb";
    const std::string sound = r.program.events.db_path + "sound copy";
    test::make_damaged_events_database(damaged);
    test::add_event(*test::make_events_database(sound, {"Events"}), "Events", "Dale", "X");
    every_button_refuses_the_file_by_keys(
        r, "Damaged.zod.mdb", "The database file '" + damaged + "' is damaged",
        [&] { fs::copy_file(sound, damaged, fs::copy_options::overwrite_existing); }, "Events", 1);
}

// The same of a file another program holds locked, named with that program, until the
// program lets go.
TEST(EventTools, ALockedFileClickedInOrganiseEventsIsToldOnceNamingTheHolderAndNoButtonTakesTheTableShownBefore) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    const std::string locked = r.program.events.db_path + "Locked.zod.mdb";
    test::make_events_database(locked, {"Others"}).reset();
    const auto held = test::lock_held_by_another_program(locked);
    every_button_refuses_the_file_by_keys(r, "Locked.zod.mdb",
                                          "The events database " + locked +
                                              " cannot be opened: it is locked by another program (" +
                                              test::program_name_of(held->pid()) + ", process " +
                                              std::to_string(held->pid()) + ")",
                                          [&] { held->kill(); }, "Others", 0);
}

// A damaged file clicked on the right of ORGANISE EVENTS, where Second.zod.mdb's Friends was
// chosen, or where Second.zod.mdb was clicked and no table of it: DELETE ALL >>, pressed by keys,
// says that the side's file did not open, which file's tables are listed (and where Friends was
// chosen), and what to choose instead. A click on Friends in that list does not check the
// unchanged damaged file again (no second damage box): it says the same. Once the file is put
// right, a click reads it and lists its own tables. (The advice was to click one of the side's
// tables, and each such click gave the damage box again.)
TEST(EventTools, OrganiseEventsAdvisesAnotherFileForASideWhoseFileDoesNotOpenAndChecksItNoMoreUntilItChanges) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    for (const bool friends_chosen : {true, false}) {
        SCOPED_TRACE(friends_chosen ? "Friends chosen on the right" : "no table chosen on the right");
        RunningEventTools r;
        OrganiseBesideSecond o(r);
        const std::string damaged = r.program.events.db_path + "Damaged.zod.mdb";
        const std::string sound = r.program.events.db_path + "sound copy";
        test::make_damaged_events_database(damaged);
        test::add_event(*test::make_events_database(sound, {"Events"}), "Events", "Dale", "X");
        EventTransferWindow& window = o.open();
        if (friends_chosen)
            o.choose_sides(window);
        else
            o.click(window.chooser(Side::right).file_list(), "Second.zod.mdb");
        o.click(window.chooser(Side::right).file_list(), "Damaged.zod.mdb");
        const std::string listed = friends_chosen
                                       ? ": the table Friends was chosen in " + o.second + ", whose tables are listed"
                                       : " (the tables listed are those of " + o.second + ")";
        const std::string advice = "The right side names the events database " + damaged +
                                   ", which did not open when it was chosen, so no table of it can be chosen" + listed +
                                   ". Choose another events database in the side's list of databases, or choose "
                                   "Damaged.zod.mdb there again once it has been put right.";

        r.messages.clear();
        o.press(window, "delete_all_right");
        ASSERT_EQ(r.messages.shown().size(), 1u) << test::all_told(r.messages);
        EXPECT_EQ(r.messages.last().title, "NO TABLE SELECTED");
        EXPECT_EQ(r.messages.last().text, "You must select a table on the RIGHT\n\n" + advice);

        int checks = 0;
        FileChecks::set_check_report([&](const std::string& path) { checks += !path.empty(); });
        struct Unreported {
            ~Unreported() { FileChecks::set_check_report({}); }
        } unreported;
        for (int click = 0; click < 2; ++click) {
            r.messages.clear();
            o.click(window.tables(Side::right), "Friends");
            ASSERT_EQ(r.messages.shown().size(), 1u) << test::all_told(r.messages);
            EXPECT_EQ(r.messages.last().text, advice);
            EXPECT_EQ(window.model().side(Side::right).db_table, friends_chosen ? "Friends" : "");
            EXPECT_EQ(window.events(Side::right)->count(), friends_chosen ? 2 : 0) << "the lists stay as they were";
        }
        EXPECT_EQ(checks, 0) << "the damaged file was checked again";

        fs::copy_file(sound, damaged, fs::copy_options::overwrite_existing);
        r.messages.clear();
        o.click(window.tables(Side::right), "Friends");
        EXPECT_EQ(r.messages.last().text,
                  "The events database " + damaged +
                      " holds no table Friends: its own tables are listed now. Choose one of them.");
        EXPECT_EQ(o.texts(window.tables(Side::right)), std::vector<std::string>{"Events"});
        o.press(window, "exit");
    }
}

// No message of a run-time error among those shown.
void no_runtime_error(const test::AnsweringMessages& messages) {
    for (const Message& m : messages.shown()) EXPECT_EQ(m.text.find("Run-time error"), std::string::npos) << m.text;
}

// ORGANISE EVENTS with both sides chosen by clicks, and then another program holds the right
// side's file (Second.zod.mdb), writing it or reading it. Pressed and clicked as a user does,
// each choice and button that takes the file (and each after a refused DELETE TABLE >>) is
// refused in one message naming the file and the program, reading or writing as its lock
// says; nothing ends the program, neither file changes, and each waits once at most.
TEST(EventTools, AFileAnotherProgramHoldsAfterItWasChosenInOrganiseEventsIsRefusedByEveryButtonAfterOneWait) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    OrganiseBesideSecond o(r);
    EventTransferWindow& window = o.open();
    // Short waits: what counts is how many.
    db::set_lock_wait_ms(500);
    struct WaitsAgain {
        ~WaitsAgain() { db::set_lock_wait_ms(5000); }
    } waits_again;
    const std::string active = r.program.events.events_database->path();
    // What each does, and the words it is refused with (nullptr: allowed under a read lock).
    const struct {
        const char* what;
        std::function<void()> act;
        const char* written;
        const char* read;
    } cases[] = {
        {"Second.zod.mdb clicked again", [&] { o.click(window.chooser(Side::right).file_list(), "Second.zod.mdb"); },
         "Error opening database", nullptr},
        {"Friends clicked again", [&] { o.click(window.tables(Side::right), "Friends"); }, "Error opening database",
         nullptr},
        {"DELETE EVENT >>",
         [&] {
             o.click(window.events(Side::right), "Walker");
             o.press(window, "delete_event_right");
         },
         "Error opening source database", "Error opening source database"},
        {"COPY EVENT >>",
         [&] {
             o.click(window.events(Side::left), "Smith");
             o.press(window, "copy_event_right");
         },
         "Error opening destination database", "Error opening destination database"},
        {"a double click on Smith",
         [&] {
             QListWidget* events = window.events(Side::left);
             QListWidgetItem* smith = item_named(events, "Smith");
             ASSERT_NE(smith, nullptr);
             QTest::mouseDClick(events->viewport(), Qt::LeftButton, {}, events->visualItemRect(smith).center());
             settle();
         },
         "Error opening destination database", "Error opening destination database"},
        {"<< MOVE EVENT",
         [&] {
             o.click(window.events(Side::right), "Young");
             o.press(window, "move_event_left");
         },
         "Error opening source database", "Error opening source database"},
        {"DELETE ALL >>", [&] { o.press(window, "delete_all_right"); }, "Error opening database",
         "Error opening database"},
        {"MOVE ALL >>", [&] { o.press(window, "move_all_right"); }, "Error opening destination database",
         "Error opening destination database"},
    };
    for (const bool writing : {true, false}) {
        SCOPED_TRACE(writing ? "writing" : "reading");
        for (const bool after_delete_table : {false, true}) {
            SCOPED_TRACE(after_delete_table ? "after a refused DELETE TABLE >>" : "");
            o.choose_sides(window);
            const auto other = test::sqlite_client_holding(o.second, writing);
            const std::string holder = "locked by " + test::client_named(*other, writing);
            for (const auto& c : cases) {
                SCOPED_TRACE(c.what);
                const char* words = writing ? c.written : c.read;
                if (after_delete_table) {
                    // (The file read again under a read lock lists its tables, none chosen.)
                    if (window.tables(Side::right)->selectedItems().isEmpty()) o.click(window.tables(Side::right), "Friends");
                    r.messages.clear();
                    r.messages.answer_next(MessageAnswer::Yes);
                    o.press(window, "delete_table_right");
                    ASSERT_TRUE(r.messages.last().text.starts_with("Error opening database")) << r.messages.last().text;
                }
                const std::string second_bytes = o.bytes_of(o.second), active_bytes = o.bytes_of(active);
                r.messages.clear();
                r.messages.answer_next(MessageAnswer::Yes);
                const long waits = db::lock_waits_begun();
                c.act();
                EXPECT_LE(db::lock_waits_begun() - waits, 1);
                no_runtime_error(r.messages);
                if (words) {
                    ASSERT_EQ(o.told().size(), 1u) << ::testing::PrintToString(o.told());
                    EXPECT_TRUE(o.told()[0].starts_with(words)) << o.told()[0];
                    EXPECT_NE(o.told()[0].find(o.second), std::string::npos) << o.told()[0];
                    EXPECT_NE(o.told()[0].find(holder), std::string::npos) << o.told()[0];
                } else {
                    EXPECT_TRUE(o.told().empty()) << ::testing::PrintToString(o.told());
                }
                EXPECT_TRUE(o.bytes_of(o.second) == second_bytes);
                EXPECT_TRUE(o.bytes_of(active) == active_bytes);
            }
        }
    }
    EXPECT_TRUE(window.isVisible());
    o.press(window, "exit");
}

// Ctrl+F and Ctrl+S on the main window while another program holds the events file: each
// waits once, with the busy pointer shown while it waits and gone once it is done. Held on,
// the file is told in one message each, naming the file and the program (never "corrupt"),
// and left byte for byte. Held for a moment, the commonest lock (here the other program ends
// as the wait begins), the command goes on and does its work with no word of a lock: the
// busy pointer never stays over the windows after it.
TEST(EventTools, CtrlFAndCtrlSWaitOnceForAFileAnotherProgramHoldsAndTellTheHolderIfItHoldsOn) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningWithPanelEvent r;
    const std::string file = r.program.events.events_database->path();
    MainWindow& main = r.shell.main_window();
    const struct {
        const char* what;
        bool writing;
        Qt::Key key;
        bool for_a_moment;
    } cases[] = {
        {"Ctrl+F, another program writing", true, Qt::Key_F, false},
        {"Ctrl+S, another program writing", true, Qt::Key_S, false},
        {"Ctrl+S, another program reading", false, Qt::Key_S, false},
        {"Ctrl+F, another program writing for a moment", true, Qt::Key_F, true},
        {"Ctrl+S, another program reading for a moment", false, Qt::Key_S, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::setActiveWindow(&main);
        auto other = test::sqlite_client_holding(file, c.writing);
        const std::string holder = test::client_named(*other, c.writing);
        const std::string bytes = OrganiseBesideSecond::bytes_of(file);
        // The pointer the program shows as the wait begins.
        bool busy_shown = false;
        db::set_wait_shown([&](bool waiting) {
            ProgramApplication::show_waiting(waiting);
            if (!waiting) return;
            const QCursor* cursor = QApplication::overrideCursor();
            busy_shown = cursor && cursor->shape() == Qt::WaitCursor;
            if (c.for_a_moment) other.reset();
        });
        r.messages.clear();
        const long waits = db::lock_waits_begun();
        main.panel(1)->setFocus();
        QTest::keyClick(main.panel(1), c.key, Qt::ControlModifier);
        settle();
        db::set_wait_shown(&ProgramApplication::show_waiting);
        EXPECT_TRUE(busy_shown);
        EXPECT_EQ(db::lock_waits_begun() - waits, 1);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer outlived the action";
        if (c.for_a_moment) {
            EXPECT_FALSE(other) << "no wait met the other program's lock";
            for (const Message& m : r.messages.shown()) EXPECT_EQ(m.text.find("lock"), std::string::npos) << m.text;
            if (c.key == Qt::Key_F) {
                EXPECT_TRUE(r.shell.event_search_window().isVisible());
            }
        } else {
            ASSERT_EQ(r.messages.shown().size(), 1u) << r.messages.last().text;
            const std::string told = r.messages.last().text;
            EXPECT_EQ(told.find("corrupt"), std::string::npos) << told;
            EXPECT_NE(told.find(file), std::string::npos) << told;
            EXPECT_NE(told.find("locked by " + holder), std::string::npos) << told;
            EXPECT_TRUE(OrganiseBesideSecond::bytes_of(file) == bytes);
        }
        r.shell.event_search_window().hide();
    }
}

// The entry window's and the event search window's commands, clicked as a user does while
// another program holds the events file (writing it, or reading it): none ends the program,
// each tells the lock (where it meets one) naming the file and the program, never as damage,
// after one wait at most, and the file stays byte for byte.
TEST(EventTools, TheEntryAndSearchWindowsRefuseAFileAnotherProgramHoldsAndGoOn) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningWithPanelEvent r;
    db::set_lock_wait_ms(500);
    struct WaitsAgain {
        ~WaitsAgain() { db::set_lock_wait_ms(5000); }
    } waits_again;
    const std::string file = r.program.events.events_database->path();
    EventSearchWindow& search = r.shell.event_search_window();
    const auto search_click = [&](const char* button) {
        QTest::mouseClick(search.button(button), Qt::LeftButton);
        settle();
    };
    const auto entry_click = [&](const char* button) { r.click(r.shell.entry_window(), button); };
    const struct {
        const char* what;
        bool search_first;  // the search window opened and listed before the lock, else the
                            // entry window on event 1
        std::function<void()> act;
    } cases[] = {
        {"SAVE EVENT", false, [&] { entry_click("save_event"); }},
        {"ADD EVENT", false, [&] { entry_click("add_event"); }},
        {"DELETE EVENT", false, [&] { entry_click("delete_event"); }},
        {"NEXT EVENT", false, [&] { entry_click("next_event"); }},
        {"PREVIOUS EVENT", false, [&] { entry_click("previous_event"); }},
        {"SEARCH FOR EVENT", false, [&] { entry_click("search_record"); }},
        {"search: 1", true, [&] { search_click("event_1"); }},
        {"search: 2", true, [&] { search_click("event_2"); }},
        {"search: EDIT EVENT", true, [&] { search_click("search_edit"); }},
        {"search: DELETE EVENT", true, [&] { search_click("search_delete"); }},
    };
    for (const bool writing : {true, false}) {
        SCOPED_TRACE(writing ? "writing" : "reading");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            if (c.search_first) {
                r.shell.search_for_event();
                settle();
                ASSERT_TRUE(search.isVisible());
                QListWidget* list = search.search_list();
                ASSERT_GT(list->count(), 0);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
            } else {
                r.edit_panel(1);
            }
            const auto other = test::sqlite_client_holding(file, writing);
            const std::string bytes = OrganiseBesideSecond::bytes_of(file);
            r.messages.clear();
            r.messages.answer_next(MessageAnswer::Yes);
            r.messages.answer_next(MessageAnswer::Yes);
            const long waits = db::lock_waits_begun();
            c.act();
            EXPECT_LE(db::lock_waits_begun() - waits, 1);
            no_runtime_error(r.messages);
            for (const Message& m : r.messages.shown()) {
                EXPECT_EQ(m.text.find("corrupt"), std::string::npos) << m.text;
                if (m.text.find("locked") != std::string::npos) {
                    EXPECT_NE(m.text.find("process " + std::to_string(other->pid())), std::string::npos) << m.text;
                }
            }
            EXPECT_TRUE(OrganiseBesideSecond::bytes_of(file) == bytes);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != &r.shell.main_window()) w->hide();
        }
    }
}

// What a user sees of a message: shown in the desktop's own box, over the window in use,
// and a moment later, as the user has read it, Return pressed in the window in front.
struct MessageAnsweredByReturn {
    bool box_in_front = false;       // the message box stood in front of every window
    bool progress_shown = false;     // a progress window was there
    bool dismissed_by_return = true; // Return closed it (else the test closed it)

    void next(test::AnsweringMessages& messages, const std::string& title) {
        *this = {};
        messages.while_open(title, [this, title] {
            QtMessages desktop;
            QTimer read;
            read.setSingleShot(true);
            QObject::connect(&read, &QTimer::timeout, [this] {
                QWidget* front = QApplication::activeModalWidget();
                box_in_front = qobject_cast<QMessageBox*>(front) != nullptr;
                for (QWidget* w : QApplication::topLevelWidgets())
                    progress_shown = progress_shown || qobject_cast<QProgressDialog*>(w) != nullptr;
                if (front != nullptr && front->windowHandle() != nullptr)
                    QTest::keyClick(front->windowHandle(), Qt::Key_Return);
            });
            read.start(500);
            // Return did not reach the box: it and anything over it are closed, so the test goes on.
            QTimer stuck;
            stuck.setSingleShot(true);
            QObject::connect(&stuck, &QTimer::timeout, [this] {
                dismissed_by_return = false;
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (auto* progress = qobject_cast<QProgressDialog*>(w)) progress->cancel();
                    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->done(QMessageBox::Ok);
                }
            });
            stuck.start(3000);
            desktop.show({title, "refused", MessageIcon::Information, MessageButtons::Ok});
        });
    }
};

// COPY ALL >> and << MOVE ALL pressed by keys before any table is chosen, and again with the
// right side's file damaged after its table was chosen: one message each, no progress window,
// and the message's Return closes it.
TEST(EventTools, ARefusedCopyAllOrMoveAllShowsOneMessageWithNoProgressWindowAndReturnClosesIt) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    OrganiseBesideSecond o(r);
    test::make_damaged_events_database(r.program.events.db_path + "Damaged.zod.mdb");
    EventTransferWindow& window = o.open();
    MessageAnsweredByReturn answer;
    const auto refused = [&](const char* button, const char* title, const std::string& told) {
        SCOPED_TRACE(button);
        r.messages.clear();
        answer.next(r.messages, title);
        o.press(window, button);
        ASSERT_EQ(r.messages.shown().size(), 1u);
        EXPECT_TRUE(r.messages.last().text.starts_with(told)) << r.messages.last().text;
        EXPECT_TRUE(answer.box_in_front);
        EXPECT_FALSE(answer.progress_shown);
        EXPECT_TRUE(answer.dismissed_by_return);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    };
    refused("copy_all_right", "NO TABLE SELECTED", "You must select a table on the LEFT");
    refused("move_all_left", "NO TABLE SELECTED", "You must select a table on the LEFT");
    o.choose_sides(window);
    // The right side's file damaged after its table was chosen.
    fs::copy_file(r.program.events.db_path + "Damaged.zod.mdb", o.second, fs::copy_options::overwrite_existing);
    refused("copy_all_right", "VELMORAK", "Error opening destination database\n\n");
    refused("move_all_left", "VELMORAK", "Error source opening database\n\n");
    o.press(window, "exit");
}

// COPY ALL >> into a table another program gave a row at the highest row id there is: SQLite
// numbers no new row and says "database or disk is full". The one message says that the table
// can number no new row, naming it and its file, never that the disk is full, and the table is
// as it was. (It said "The disk is full" with the disk all but empty.)
TEST(EventTools, CopyAllIntoATableNumberedToTheLargestRowIdSaysSoAndNotThatTheDiskIsFull) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    OrganiseBesideSecond o(r);
    EventTransferWindow& window = o.open();
    o.choose_sides(window);
    ASSERT_EQ(test::sql_as_another_program(o.second, "INSERT INTO Friends (velmorak_row_id, F_Surname, F_Firstname, "
                                                     "F_Event, F_Version) VALUES (9223372036854775807, 'Zane', 'Z', "
                                                     "'Birth', '1')"),
              "");
    const std::vector<std::string> before = test::surnames(o.second, "Friends");
    r.messages.clear();
    o.press(window, "copy_all_right");
    ASSERT_EQ(r.messages.shown().size(), 1u) << test::all_told(r.messages);
    const std::string& told = r.messages.last().text;
    EXPECT_NE(told.find("The table Friends of the database file '" + o.second + "' can number no new row"),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find("disk is full"), std::string::npos) << told;
    EXPECT_EQ(test::surnames(o.second, "Friends"), before);
    o.press(window, "exit");
}

// ORGANISE EVENTS' lists and the event search's list show the marks over capital letters:
// every row is as high as its font's accented capitals reach, so "Ömer" keeps its dots and
// "Ágnes" its whole accent.
TEST(EventTools, TheEventListsShowTheMarksOverCapitalLetters) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    for (const char* surname : {"Ömer", "Ágnes", "Zoë"})
        test::add_event(*r.program.events.events_database, r.program.events.db_table, surname, "Él");
    const auto shot = [](QWidget& window, const char* name) {
        if (const char* shots = std::getenv("VELMORAK_SHOTS"))
            window.grab().save(QString::fromStdString(std::string(shots) + "/" + name));
    };
    const auto expect_marks_fit = [](QListWidget* list) {
        SCOPED_TRACE(list->objectName().toStdString());
        ASSERT_GT(list->count(), 0);
        const QFontMetrics metrics(list->font());
        // The ink of the highest marks over capitals, the baseline at 0.
        const QRect ink = metrics.boundingRect(QStringLiteral("ÁÉÍÓÚÖÅÂ"));
        for (int row = 0; row < list->count(); ++row) {
            const QRect rect = list->visualItemRect(list->item(row));
            // The text is centred in its row by the font's own height.
            const int baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
            EXPECT_GE(baseline + ink.top(), rect.top()) << list->item(row)->text().toStdString();
        }
    };
    r.main_button("organize")->click();
    EventTransferWindow& window = r.shell.event_transfer_window();
    ASSERT_TRUE(window.isVisible());
    for (Side side : {Side::left, Side::right})
        test::choose_side_table(window, side, r.program.events.events_database->path(), "Events");
    settle();
    shot(window, "organise_events_marks.png");
    for (QListWidget* list :
         {window.events(Side::left), window.tables(Side::right), window.chooser(Side::left).file_list()})
        expect_marks_fit(list);
    window.button("exit")->click();

    r.shell.main_window().findChild<QAction*>("chart_search_db")->trigger();
    settle();
    EventSearchWindow& search = r.shell.event_search_window();
    ASSERT_TRUE(search.isVisible());
    shot(search, "event_search_marks.png");
    expect_marks_fit(search.search_list());
    search.hide();
}

// A user who makes a table and leaves SELECT without it, or opens it, still edits the
// panel's event in its own table: the edit updates that record (never a second one), and
// with the new table active SAVE EVENT says where the event belongs and keeps the edit.
TEST(EventTools, APanelEventEditedAfterANewTableIsMadeIsSavedOnlyIntoItsOwnTable) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    using C = EntryControl;
    RunningEventTools r;
    test::ErrorListAnswerer answerer;
    r.shell.new_event();
    settle();
    EventEntryWindow& entry = r.shell.entry_window();
    for (const auto& [control, text] : {std::pair{C::inp_surname, "Walker"}, {C::inp_firstname, "Ann"}, {C::inp_place, "London"},
                                        {C::INP_DAY, "14"}, {C::INP_MONTH, "8"}, {C::INP_YEAR, "1975"},
                                        {C::inp_time_zone, "GMT"}, {C::inp_lat_deg, "51"}, {C::inp_lat_min, "30"}})
        test::set_box(entry, control, text);
    QTest::mouseClick(entry.button("add_event"), Qt::LeftButton);
    QTest::mouseClick(entry.button("store1"), Qt::LeftButton);
    settle();
    ASSERT_TRUE(answerer.listed.empty()) << answerer.listed.front();
    ASSERT_EQ(r.program.events.events_recordset->record_count(), 1);

    // SELECT, CREATE A TABLE, type its name and Enter, then EXIT without opening it.
    MainWindow& main = r.shell.main_window();
    QTest::mouseClick(r.main_button("open_db"), Qt::LeftButton);
    EventsDatabaseWindow& select = r.shell.events_database_window();
    Q_EMIT select.chooser().file_chosen(QString::fromStdString(r.program.events.db_name));
    QTest::mouseClick(select.button("create_table"), Qt::LeftButton);
    QTest::keyClicks(select.new_table_name(), "Family");
    QTest::keyClick(select.new_table_name(), Qt::Key_Return);
    ASSERT_NE(item_named(select.table_list(), "Family"), nullptr);
    QTest::mouseClick(select.button("cancel"), Qt::LeftButton);
    settle();
    ASSERT_EQ(main.findChild<QLabel*>("Ac_table")->text(), "EVENTS");

    auto edit_panel_event = [&](const char* comment) {
        QApplication::setActiveWindow(&main);
        main.panel(1)->setFocus();
        QTest::keyClick(main.panel(1), Qt::Key_E, Qt::ControlModifier);
        settle();
        EXPECT_TRUE(entry.isVisible());
        QTest::keyClicks(entry.box(C::inp_comments), comment);
        const QString typed = test::box_text(entry, C::inp_comments);
        r.messages.clear();
        QTest::mouseClick(entry.button("save_event"), Qt::LeftButton);
        settle();
        return typed;
    };
    edit_panel_event("kept in Events");
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
    EXPECT_EQ(r.program.events.events_recordset->record_count(), 1) << "the same record, not a second";
    r.program.events.events_recordset->move_first();
    EXPECT_NE(r.program.events.events_recordset->get("F_comments").as_text().find("kept in Events"), std::string::npos);
    QTest::mouseClick(entry.button("inp_exit"), Qt::LeftButton);
    settle();

    // Now open the new table and edit the panel's event again.
    select_events_database(r, r.program.events.db_name, "Family");
    ASSERT_EQ(r.program.events.events_recordset->table_name(), "Family");
    const QString typed = edit_panel_event("Moved to Family?");
    ASSERT_FALSE(r.messages.empty());
    EXPECT_NE(r.messages.last().text.find("read from the event table EVENTS"), std::string::npos)
        << r.messages.last().text;
    EXPECT_EQ(r.program.events.events_recordset->record_count(), 0);
    EXPECT_TRUE(entry.isVisible());
    EXPECT_EQ(test::box_text(entry, C::inp_comments), typed) << "the edit is kept";
    EXPECT_FALSE(entry.button("delete_event")->isVisible()) << "no delete of another table's event";
}

}  // namespace
}  // namespace velmorak

namespace velmorak {
namespace {

// BACKUP FILES runs the start-up again over the files it closed. A sidereal chart zodiac
// in option.mdb, and one the zodiac table no longer holds (the start-up then charts in the
// tropical zodiac, which it does not store), come back as at a start, and the program goes on.
TEST(EventTools, ABackupWithASiderealChartZodiacStoredLeavesTheProgramRunning) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    struct Case {
        bool removed;
        const char* zodiac_after;
        std::vector<std::string> told;  // at each start
    };
    const Case cases[] = {
        {false, "Sidereal SVP", {}},
        {true, "Tropical", {"Zodiac: Sidereal SVP does not exist"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed ? "zodiac removed" : "zodiac in the table");
        test::ShellInDataFolder r("velmorak_backup_zodiac_");
        {
            auto options = db::Database::open((r.folder.path() / "option.mdb").string());
            auto chart = options->open_table("options");
            chart->move_first();
            chart->edit();
            chart->set("zodiac", "Sidereal SVP");
            chart->update();
            auto zodiacs = options->open_table("zodiac");
            zodiacs->set_index("zodiac_name");
            zodiacs->seek(db::SeekOp::Equal, {db::Value("Sidereal SVP")});
            ASSERT_FALSE(zodiacs->no_match());
            if (c.removed) zodiacs->delete_record();
        }
        const auto told = [&] {
            std::vector<std::string> texts;
            for (const Message& m : r.messages.shown())
                if (m.title != "BACKUP") texts.push_back(m.text);
            r.messages.clear();
            return texts;
        };
        r.shell.start();
        settle();
        EXPECT_EQ(told(), c.told);
        EXPECT_EQ(r.program.current_option_set.current_zodiac, c.zodiac_after);

        MainWindow& main = r.shell.main_window();
        QTest::mouseClick(main.findChild<QPushButton*>("backup"), Qt::LeftButton);
        BackupWindow& window = r.shell.backup_window();
        ASSERT_TRUE(window.isVisible());
        EXPECT_FALSE(test::ends_the_program(
            [&] { QTest::mouseClick(window.button("create_backup"), Qt::LeftButton); }));
        EXPECT_EQ(told(), c.told);
        EXPECT_TRUE(main.isVisible());
        EXPECT_EQ(r.program.current_option_set.current_zodiac, c.zodiac_after);
        ASSERT_TRUE(r.program.chart_options.zodiac_recordset);
        EXPECT_NO_THROW(r.program.chart_options.zodiac_recordset->move_first());
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    }
}

}  // namespace
}  // namespace velmorak

namespace velmorak {
namespace {

// Ctrl+E, a comment and a later year typed, SAVE EVENT, EXIT, then Ctrl+S on the panel:
// the table keeps what was saved. Every panel that holds the record (1 and 3) shows the
// saved event, and a chart of it is drawn from what was saved.
TEST(EventTools, ASavedEditIsShownOnEveryPanelOfItsRecordAndCtrlSKeepsIt) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    using C = EntryControl;
    RunningWithPanelEvent r;
    QTest::mouseClick(r.edit_panel(1).button("store3"), Qt::LeftButton);
    settle();
    ASSERT_EQ(r.program.chart_slots.at(0, 3), r.program.chart_slots.at(0, 1));
    const std::string file = r.program.events.events_database->path();

    EventEntryWindow& entry = r.edit_panel(1);
    QTest::keyClicks(entry.box(C::inp_comments), "met in Bath");
    QLineEdit* year = qobject_cast<QLineEdit*>(entry.box(C::INP_YEAR));
    ASSERT_NE(year, nullptr);
    year->setFocus();
    year->selectAll();
    QTest::keyClicks(year, "1976");
    r.click(entry, "save_event");
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
    r.click(entry, "inp_exit");
    EXPECT_FALSE(entry.isVisible());
    EXPECT_TRUE(r.messages.empty()) << "nothing left unsaved to ask about";
    for (int panel : {1, 3}) {
        SCOPED_TRACE(panel);
        EXPECT_TRUE(r.panel_text(panel, "TIME").starts_with("14/AUG/1976")) << r.panel_text(panel, "TIME");
    }

    MainWindow& main = r.shell.main_window();
    QApplication::setActiveWindow(&main);
    main.panel(1)->setFocus();
    QTest::keyClick(main.panel(1), Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
    EXPECT_NE(RunningWithPanelEvent::field(file, "Events", "F_comments").find("met in Bath"), std::string::npos);
    EXPECT_EQ(RunningWithPanelEvent::field(file, "Events", "F_year"), "1976");

    std::string charted_year;
    r.shell.page_routines()["display_geo_chart"] = [&](bool) {
        charted_year = r.program.chart_slots.at(slot_column::F_year, r.program.chart_slots.display_slot);
    };
    r.shell.run_chart_command(*find_chart_command("chart_geocentric"));
    settle();
    EXPECT_EQ(charted_year, "1976");
    r.shell.chart_window().hide();
}

// The events database copied (as BACKUP or a user copies it) and the copy made active by
// SELECT, where the panel's row has since become another person: the panel's event is not
// saved over that person, nor can it be deleted there; the refusal names the file the
// event was read from.
TEST(EventTools, ACopyOfTheFileMadeActiveNeitherTakesNorLosesAnEventOfTheFile) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    using C = EntryControl;
    RunningWithPanelEvent r;
    const std::string original = fs::canonical(r.program.events.events_database->path()).string();
    const std::string copy = (fs::canonical(r.folder.path()) / "Copy.zod.mdb").string();
    fs::copy_file(original, copy);
    test::make_first_event_another_person(copy);

    QTest::mouseClick(r.main_button("open_db"), Qt::LeftButton);
    EventsDatabaseWindow& select = r.shell.events_database_window();
    Q_EMIT select.chooser().file_chosen("Copy.zod.mdb");
    QListWidgetItem* events = item_named(select.table_list(), "Events");
    ASSERT_NE(events, nullptr);
    select.table_list()->setCurrentItem(events);
    Q_EMIT select.table_list()->itemClicked(events);
    QTest::mouseClick(select.button("exit"), Qt::LeftButton);
    settle();
    ASSERT_EQ(r.shell.main_window().findChild<QLabel*>("Ac_db")->text(), "COPY");

    EventEntryWindow& entry = r.edit_panel(1);
    EXPECT_FALSE(entry.button("delete_event")->isVisible()) << "no delete of another file's event";
    QTest::keyClicks(entry.box(C::inp_comments), "kept apart");
    r.click(entry, "save_event");
    ASSERT_FALSE(r.messages.empty());
    const std::string told = r.messages.last().text;
    EXPECT_NE(told.find("This event was read from the events database " + original +
                        ", not from the active events database " + copy),
              std::string::npos)
        << told;
    EXPECT_TRUE(entry.isVisible());

    // Beneath the hidden button, the delete refuses too.
    r.messages.clear();
    entry.button("delete_event")->click();
    settle();
    ASSERT_FALSE(r.messages.empty());
    EXPECT_NE(r.messages.last().text.find("Nothing has been deleted."), std::string::npos) << r.messages.last().text;
    EXPECT_EQ(RunningWithPanelEvent::field(copy, "Events", "F_Surname"), "Brown");
    EXPECT_EQ(RunningWithPanelEvent::field(copy, "Events", "F_comments").find("kept apart"), std::string::npos);
    EXPECT_EQ(RunningWithPanelEvent::field(original, "Events", "F_Surname"), "Walker");
    entry.hide();
}

// ORGANISE EVENTS, MOVE ALL from the active table to another, EXIT; then the panel's
// event edited and saved: it is not put back into the table it was moved out of (it would
// stand in both), and the refusal says where it went.
TEST(EventTools, AnEventMovedByMoveAllIsNotSavedBackAndTheRefusalSaysWhereItWent) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    using C = EntryControl;
    RunningWithPanelEvent r;
    const std::string file = r.program.events.events_database->path();
    {
        auto database = db::Database::open(file);
        database->create_table(event_table_definition("Family"));
        for (const auto& index : event_table_indexes()) database->create_index("Family", index);
    }
    QTest::mouseClick(r.main_button("organize"), Qt::LeftButton);
    EventTransferWindow& window = r.shell.event_transfer_window();
    ASSERT_TRUE(window.isVisible());
    const QString name = QString::fromStdString(fs::path(file).filename().string());
    for (const auto& [side, table] : {std::pair{Side::left, "Events"}, {Side::right, "Family"}}) {
        Q_EMIT window.chooser(side).file_chosen(name);
        QListWidget* tables = window.tables(side);
        QListWidgetItem* item = item_named(tables, table);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(tables->viewport(), Qt::LeftButton, {}, tables->visualItemRect(item).center());
    }
    QTest::mouseClick(window.button("move_all_right"), Qt::LeftButton);
    settle();
    ASSERT_EQ(window.events(Side::right)->count(), 1);
    QTest::mouseClick(window.button("exit"), Qt::LeftButton);
    settle();
    r.messages.clear();

    EventEntryWindow& entry = r.edit_panel(1);
    EXPECT_FALSE(entry.button("delete_event")->isVisible());
    QTest::keyClicks(entry.box(C::inp_comments), "after the move");
    r.click(entry, "save_event");
    ASSERT_FALSE(r.messages.empty());
    const std::string told = r.messages.last().text;
    EXPECT_NE(told.find("This event has been moved from the event table EVENTS to the event table FAMILY of the "
                        "events database " + file),
              std::string::npos)
        << told;
    EXPECT_EQ(RunningWithPanelEvent::field(file, "Events", "F_Surname"), "(none)") << "not put back";
    EXPECT_EQ(RunningWithPanelEvent::field(file, "Family", "F_comments").find("after the move"), std::string::npos);
    entry.hide();
}

// BACKUP FILES by clicks: the user's folder named like an unfinished backup stays with
// what it holds; the unfinished folder a killed backup of the program left goes, and the
// closing message names it.
TEST(EventTools, BackupFilesLeavesTheUsersFoldersAndNamesTheUnfinishedFolderItRemoved) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    const fs::path data = r.folder.path();
    const pid_t child = ::fork();
    if (child == 0) {
        back_up_data_files(data, {2024, 3, 4, 9, 0, 0}, {}, [](const fs::path&) { ::kill(::getpid(), SIGKILL); });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const fs::path killed = data / "backup 2024 3 4  9 0 0 (unfinished)";
    ASSERT_TRUE(fs::is_directory(killed));
    const fs::path mine = data / "backup of my charts (unfinished)";
    fs::create_directory(mine);
    std::ofstream(mine / "chart.mdb") << "mine";

    QTest::mouseClick(r.main_button("backup"), Qt::LeftButton);
    BackupWindow& window = r.shell.backup_window();
    ASSERT_TRUE(window.isVisible());
    QTest::mouseClick(window.button("create_backup"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(fs::exists(mine / "chart.mdb"));
    EXPECT_FALSE(fs::exists(killed));
    ASSERT_FALSE(r.messages.empty());
    const std::string told = r.messages.last().text;
    EXPECT_NE(told.find("backup 2024 3 4  9 0 0 (unfinished)"), std::string::npos) << told;
    EXPECT_NE(told.find("removed"), std::string::npos) << told;
    EXPECT_EQ(told.find("my charts"), std::string::npos) << told;
}

// BACKUP USER FILES on the main window and BACKUP FILES in its window, pressed by clicks or
// by keys (Space on the focused button); the texts of the BACKUP messages shown.
std::vector<std::string> back_up_pressing(RunningEventTools& r, bool by_keys) {
    const auto press = [&](QPushButton* button) {
        if (!by_keys) return QTest::mouseClick(button, Qt::LeftButton);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    };
    press(r.main_button("backup"));
    EXPECT_TRUE(r.shell.backup_window().isVisible());
    press(r.shell.backup_window().button("create_backup"));
    settle();
    std::vector<std::string> told;
    for (const Message& m : r.messages.shown())
        if (m.title == "BACKUP") told.push_back(m.text);
    return told;
}

// BACKUP USER FILES and BACKUP FILES, by clicks and by keys, beside another program's write
// of the events file in use whose pages spilled into the file before its commit: held past
// the one wait, the file is left out and the message names the program in the lock's words;
// the writer killed part-way, its journal beside the file, the copy holds every committed
// event and none of the change. The same file switched to write-ahead mode by another program
// that committed a change, which lies in its log alone, and holds another write: the copy
// holds the commit and none of the write, with nothing said of the file. Nothing is called
// damaged.
TEST(EventTools, BackupFilesBesideAnotherProgramsWriteOfTheEventsFileNeverCopiesItTorn) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    enum class Other { holds_its_write, killed, write_ahead_holds_its_write };
    const struct {
        const char* what;
        bool by_keys;
        Other other;
    } cases[] = {
        {"by clicks, the write held", false, Other::holds_its_write},
        {"by keys, the writer killed", true, Other::killed},
        {"by keys, in write-ahead mode, a commit in the log and a write held", true, Other::write_ahead_holds_its_write},
    };
    const test::ShortLockWaits short_waits(300);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunningEventTools r;
        const std::string file = r.program.events.events_database->path();
        const std::string table = r.program.events.db_table;
        {
            auto events = db::Database::open(file);
            events->begin_transaction();
            for (int i = 0; i < 400; ++i)
                test::add_event(*events, table, "Surname" + std::to_string(i), std::string(40, 'x'));
            events->commit_transaction();
        }
        const auto change = [&](const char* mark) {
            return "UPDATE " + table + " SET F_Firstname = '" + mark + " ' || F_Firstname";
        };
        const auto marked = [&](const char* mark) {
            return "SELECT count(*) FROM " + table + " WHERE F_Firstname LIKE '" + mark + "%'";
        };
        const bool write_ahead = c.other == Other::write_ahead_holds_its_write;
        auto other = write_ahead
                         ? test::write_ahead_writes_by_another_program(file, change("COMMITTED"), change("UNCOMMITTED"))
                         : test::spilled_write_by_another_program(file, change("UNCOMMITTED"));
        if (!write_ahead) {
            ASSERT_FALSE(db::Database::check_file(file).empty()) << "the spilled pages tear the file as it lies";
        }
        const std::string holder = test::client_named(*other, true);
        if (c.other == Other::killed) other->kill();
        const std::vector<std::string> told = back_up_pressing(r, c.by_keys);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].find("damaged"), std::string::npos) << told[0];
        ASSERT_EQ(r.backup_folders().size(), 1u) << told[0];
        const fs::path copy = r.backup_folders()[0] / fs::path(file).filename();
        if (c.other == Other::holds_its_write) {
            EXPECT_NE(told[0].find(file + ": it is locked by " + holder), std::string::npos) << told[0];
            EXPECT_FALSE(fs::exists(copy));
        } else {
            if (c.other == Other::killed) {
                EXPECT_NE(told[0].find(file + ": the save was undone in the copy"), std::string::npos) << told[0];
            } else {
                EXPECT_EQ(told[0].find(file + ":"), std::string::npos) << told[0];
            }
            EXPECT_EQ(db::Database::check_file(copy.string()), "");
            EXPECT_EQ(test::number_read_by_another_program(copy.string(), "SELECT count(*) FROM " + table), 400);
            EXPECT_EQ(test::number_read_by_another_program(copy.string(), marked("COMMITTED")), write_ahead ? 400 : 0);
            EXPECT_EQ(test::number_read_by_another_program(copy.string(), marked("UNCOMMITTED")), 0);
        }
        EXPECT_TRUE(r.shell.main_window().isVisible());
    }
}

// BACKUP USER FILES while another program holds a reference file for a while (option.mdb,
// stars.mdb, place.mdb): the backup waits its one wait, leaves the file out and names the
// program holding it; the start that runs after every backup is an action of its own and
// waits once for the lock as any start does, so the lock let go as that wait begins lets it
// open the file and show the main window, never ending the program. Two waits in all (the
// backup's and the start's), the busy pointer gone once the click is done, the file byte for
// byte.
TEST(EventTools, TheStartAfterABackupWaitsOnceForAFileAnotherProgramStillHolds) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    const struct {
        const char* file;
        bool by_keys;
    } cases[] = {
        {"option.mdb", false},
        {"stars.mdb", true},
        {"place.mdb", false},
    };
    const test::ShortLockWaits short_waits(300);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        RunningEventTools r({"option.mdb", c.file});
        const fs::path file = r.folder.path() / c.file;
        const std::string bytes = OrganiseBesideSecond::bytes_of(file.string());
        std::unique_ptr<test::OtherProcess> other = test::lock_held_by_another_program(file.string());
        const std::string holder = "another program (" + test::program_name_of(other->pid()) + ", process " +
                                   std::to_string(other->pid()) + "), which is writing to it";
        int waits_shown = 0;
        db::set_wait_shown([&](bool waiting) {
            ProgramApplication::show_waiting(waiting);
            // The other program lets the file go as the second wait (the start's) begins.
            if (waiting && ++waits_shown == 2) other.reset();
        });
        const long waits = db::lock_waits_begun();
        const std::vector<std::string> told = back_up_pressing(r, c.by_keys);
        db::set_wait_shown(&ProgramApplication::show_waiting);
        EXPECT_EQ(db::lock_waits_begun() - waits, 2) << "the backup's wait and the start's";
        EXPECT_FALSE(other) << "the start met the lock without a wait of its own";
        for (const Message& m : r.messages.shown())
            EXPECT_FALSE(m.title.starts_with("Fatal Error")) << m.title << ": " << m.text;
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find(file.string() + ": it is locked by " + holder), std::string::npos) << told[0];
        ASSERT_EQ(r.backup_folders().size(), 1u) << told[0];
        EXPECT_FALSE(fs::exists(r.backup_folders()[0] / c.file));
        EXPECT_TRUE(r.shell.main_window().isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer outlived the click";
        EXPECT_TRUE(OrganiseBesideSecond::bytes_of(file.string()) == bytes);
    }
}

// ORGANISE EVENTS, the panel's event chosen and DELETE EVENT (or DELETE ALL), Yes, EXIT;
// then Ctrl+S on the panel, or Ctrl+E and SAVE EVENT: the event is not made a record again
// without a word. The panel keeps the bookmark of the record it was read from, and the save
// is refused saying that the event was deleted.
TEST(EventTools, AnEventDeletedInOrganiseEventsStaysDeletedAfterCtrlSOrSaveEvent) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    using C = EntryControl;
    struct Case {
        const char* button;
        bool by_ctrl_s;  // else Ctrl+E and SAVE EVENT
    };
    const Case cases[] = {{"delete_event_left", true},
                          {"delete_event_left", false},
                          {"delete_all_left", true},
                          {"delete_all_left", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.by_ctrl_s ? ", Ctrl+S" : ", Ctrl+E and SAVE EVENT"));
        RunningWithPanelEvent r;
        const std::string file = r.program.events.events_database->path();
        EventTransferWindow& window = organise_active_table(r);
        QListWidget* events = window.events(Side::left);
        ASSERT_EQ(events->count(), 1);
        if (std::string(c.button) == "delete_event_left")
            QTest::mouseClick(events->viewport(), Qt::LeftButton, {}, events->visualItemRect(events->item(0)).center());
        r.messages.answer_next(MessageAnswer::Yes);
        QTest::mouseClick(window.button(c.button), Qt::LeftButton);
        settle();
        ASSERT_EQ(events->count(), 0);
        QTest::mouseClick(window.button("exit"), Qt::LeftButton);
        settle();
        ASSERT_EQ(RunningWithPanelEvent::field(file, "Events", "F_Surname"), "(none)");
        r.messages.clear();

        if (c.by_ctrl_s) {
            save_panel_by_keys(r, 1);
        } else {
            EventEntryWindow& entry = r.edit_panel(1);
            EXPECT_FALSE(entry.button("delete_event")->isVisible()) << "no delete of an event deleted";
            QTest::keyClicks(entry.box(C::inp_comments), "after the delete");
            r.click(entry, "save_event");
            EXPECT_TRUE(entry.isVisible()) << "the edit is kept";
            entry.hide();
        }
        ASSERT_FALSE(r.messages.empty()) << "a save refused is told";
        const std::string told = r.messages.last().text;
        EXPECT_NE(told.find("This event has been deleted from the event table EVENTS since it was read."),
                  std::string::npos)
            << told;
        EXPECT_EQ(RunningWithPanelEvent::field(file, "Events", "F_Surname"), "(none)") << "not made a record again";
        EXPECT_FALSE(r.program.chart_slots.at(0, 1).empty()) << "the panel keeps the bookmark of its record";
    }
}

// Panel 2 holds a variant of panel 1's event: Ctrl+E on panel 1, another birth hour typed,
// STORE 2 and "save it?" answered No (to compare a rectified time with the recorded one).
// Then Ctrl+E on panel 1 (no question: the variant is kept on panel 2), a comment, SAVE
// EVENT: panel 1 shows what was saved, and panel 2 keeps its variant and its chart's time.
TEST(EventTools, ASaveFromOnePanelLeavesAVariantOnAnotherPanelAsItIs) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    using C = EntryControl;
    constexpr int kHours = 19, kComments = 49;  // the slot columns of F_hours and F_comments
    RunningWithPanelEvent r;
    const std::string file = r.program.events.events_database->path();
    EventEntryWindow& entry = r.edit_panel(1);
    QLineEdit* hours = qobject_cast<QLineEdit*>(entry.box(C::inp_hours));
    ASSERT_NE(hours, nullptr);
    hours->setFocus();
    hours->selectAll();
    QTest::keyClicks(hours, "9");
    r.messages.answer_next(MessageAnswer::No);
    QTest::mouseClick(entry.button("store2"), Qt::LeftButton);
    settle();
    ASSERT_FALSE(r.messages.empty());
    ASSERT_EQ(r.messages.last().title, "UPDATE EVENT?");
    const std::string recorded_hours = r.program.chart_slots.at(kHours, 1);
    const std::string variant_hours = r.program.chart_slots.at(kHours, 2);
    ASSERT_NE(variant_hours, recorded_hours);
    ASSERT_EQ(r.program.chart_slots.at(0, 2), r.program.chart_slots.at(0, 1)) << "the variant names the record";
    const std::string variant_time = r.panel_text(2, "TIME");
    r.messages.clear();

    // The variant is kept on panel 2: Ctrl+E on panel 1 asks nothing about it.
    EventEntryWindow& again = r.edit_panel(1);
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
    QTest::keyClicks(again.box(C::inp_comments), "recorded time");
    r.click(again, "save_event");
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
    r.click(again, "inp_exit");
    EXPECT_NE(r.program.chart_slots.at(kComments, 1).find("recorded time"), std::string::npos);
    EXPECT_EQ(r.program.chart_slots.at(kHours, 2), variant_hours) << "the variant stays on panel 2";
    EXPECT_EQ(r.program.chart_slots.at(kComments, 2).find("recorded time"), std::string::npos);
    EXPECT_EQ(r.panel_text(2, "TIME"), variant_time);
    EXPECT_EQ(RunningWithPanelEvent::field(file, "Events", "F_hours"), recorded_hours);
}

// The panel's event read from the active events database; SELECT another database (the
// file is closed); outside the program the file is deleted and a copy in which that row is
// another person is made at its name (ext4 mostly hands out the freed inode number again,
// so device, inode and path match); SELECT the database again, Ctrl+E, SAVE EVENT: the
// other person is not written over and DELETE EVENT is not offered. The same file written
// again byte for byte under a new inode (as a sync tool does) takes the save into its one
// record, without advice to ADD EVENT a second copy.
TEST(EventTools, AFilePutBackInPlaceTakesASaveOnlyWhereItHoldsTheRecordRead) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    using C = EntryControl;
    for (const bool other_person : {true, false}) {
        SCOPED_TRACE(other_person ? "a copy where the row is another person" : "the same bytes under a new inode");
        RunningWithPanelEvent r;
        const std::string file = fs::canonical(r.program.events.events_database->path()).string();
        const std::string name = fs::path(file).filename().string();
        const std::string kept = (fs::canonical(r.folder.path()) / "kept elsewhere").string();
        {
            auto other = db::Database::create((fs::canonical(r.folder.path()) / "Other.zod.mdb").string());
            other->create_table(event_table_definition("Events"));
            for (const auto& index : event_table_indexes()) other->create_index("Events", index);
        }
        select_events_database(r, "Other.zod.mdb");
        ASSERT_EQ(r.shell.main_window().findChild<QLabel*>("Ac_db")->text(), "OTHER");

        fs::copy_file(file, kept);
        if (other_person) test::make_first_event_another_person(kept);
        struct stat before {};
        ::stat(file.c_str(), &before);
        fs::remove(file);
        fs::copy_file(kept, file);
        struct stat after {};
        ::stat(file.c_str(), &after);
        std::cout << "  (the inode number was " << (after.st_ino == before.st_ino ? "" : "not ")
                  << "handed out again)\n";
        select_events_database(r, name);
        r.messages.clear();

        EventEntryWindow& entry = r.edit_panel(1);
        EXPECT_EQ(entry.button("delete_event")->isVisible(), !other_person);
        QTest::keyClicks(entry.box(C::inp_comments), "saved again");
        r.click(entry, "save_event");
        if (other_person) {
            ASSERT_FALSE(r.messages.empty());
            const std::string told = r.messages.last().text;
            EXPECT_NE(told.find("This event was read from the events database " + file), std::string::npos) << told;
            EXPECT_NE(told.find("find it in the event search"), std::string::npos) << told;
            EXPECT_EQ(RunningWithPanelEvent::field(file, "Events", "F_Surname"), "Brown");
            EXPECT_EQ(RunningWithPanelEvent::field(file, "Events", "F_comments").find("saved again"), std::string::npos);
        } else {
            EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
            EXPECT_NE(RunningWithPanelEvent::field(file, "Events", "F_comments").find("saved again"), std::string::npos);
            EXPECT_EQ(r.program.events.events_recordset->record_count(), 1);
        }
        entry.hide();
    }
}

}  // namespace
}  // namespace velmorak
