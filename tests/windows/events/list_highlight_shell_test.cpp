// The table and file lists of SELECT and ORGANISE EVENTS in the running program: the line the
// highlight moved to, by a click or by Down, End or a typed letter, is the one the delete
// buttons act on, and the line clicked before is left byte for byte. The questions name the
// table and the file they delete. SELECT acts on the file it shows chosen after the folder
// list has moved on to a folder with a file of the same name.

#include "running_events.h"

#include "data/events_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using test::RunningEventTools;
using test::click_line_reading;
using test::settle;
using test::click_line_reading;

// Second.zod.mdb of the data folder with the tables Extra (3 events), Friends (8) and élan
// (1), listed in that order, made afresh; Third.zod.mdb, listed after it, without tables.
struct SecondAndThird {
    explicit SecondAndThird(RunningEventTools& running) : r(running) {}
    void make() {
        for (const std::string& file : {second, third}) fs::remove(file);
        auto db = test::make_events_database(second, {"Extra", "Friends", "élan"});
        for (const char* s : {"Avery", "Baird", "Cole"}) test::add_event(*db, "Extra", s, "X");
        for (const char* s : {"Dale", "Drew", "Dunn", "Eames", "Ford", "Gray", "Hale", "Hunt"})
            test::add_event(*db, "Friends", s, "X");
        test::add_event(*db, "élan", "Irwin", "X");
        db.reset();
        test::make_events_database(third, {}).reset();
    }
    // Every field of every event of the table, as text.
    static std::string events_of(const std::string& file, const std::string& table) {
        auto database = db::Database::open(file);
        auto events = database->open_table(table);
        std::vector<std::string> fields;
        for (const auto& f : events->fields()) fields.push_back(f.name);
        std::string out;
        events->read_all("", fields, [&](std::span<const db::Value> values) {
            for (const db::Value& v : values) out += (v.is_null() ? std::string("(null)") : v.as_text()) + "|";
            out += "\n";
        });
        return out;
    }
    static std::string bytes_of(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static bool has_table(const std::string& file, const std::string& table) {
        return db::Database::open(file)->has_table(table);
    }

    RunningEventTools& r;
    const std::string second = r.program.events.db_path + "Second.zod.mdb";
    const std::string third = r.program.events.db_path + "Third.zod.mdb";
};

std::string highlighted(QListWidget* list) {
    const auto items = list->selectedItems();
    return items.size() == 1 ? items.front()->text().toStdString() : std::string("(none)");
}

void press(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
}

// The ways the highlight leaves the table clicked: the key, the table clicked, the table the
// highlight comes to.
struct Move {
    const char* what;
    std::function<void(QListWidget*)> keys;
    const char* clicked;
    const char* highlighted;
};
const Move kMoves[] = {
    {"Down", [](QListWidget* l) { QTest::keyClick(l, Qt::Key_Down); }, "Extra", "Friends"},
    {"End", [](QListWidget* l) { QTest::keyClick(l, Qt::Key_End); }, "Friends", "élan"},
    // Each letter a search of its own, however soon after the last one it comes (a letter
    // typed within the interval joins the last one's search; -1 would ask for the platform's
    // 400 ms, which a fast run of the cases keeps within).
    {"a typed letter",
     [](QListWidget* l) {
         QApplication::setKeyboardInputInterval(0);
         QTest::keyClick(l, 'f');
     },
     "Extra", "Friends"},
};

TEST(ListHighlight, SelectDeletesTheTableTheKeysHighlightedAndKeepsTheOneClickedBefore) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    SecondAndThird files(r);
    for (const Move& m : kMoves) {
        SCOPED_TRACE(m.what);
        files.make();
        const std::string kept = files.events_of(files.second, m.clicked);
        press(r.main_button("open_db"));
        EventsDatabaseWindow& select = r.shell.events_database_window();
        click_line_reading(select.chooser().file_list(), "Second.zod.mdb");
        click_line_reading(select.table_list(), m.clicked);
        m.keys(select.table_list());
        settle();
        EXPECT_EQ(highlighted(select.table_list()), m.highlighted);
        EXPECT_EQ(select.findChild<QLabel*>("sel_table")->text(), QString::fromStdString(m.highlighted).toUpper());
        EXPECT_EQ(r.program.events.db_table, m.highlighted) << "the highlighted table is the active one";
        r.messages.clear();
        press(select.button("del_table"));
        ASSERT_FALSE(r.messages.empty());
        EXPECT_EQ(r.messages.last().text, "Are you sure you want to delete the selected table and all its events?\n\n"
                                          "It is the table " + std::string(m.highlighted) +
                                              " of the events database " + files.second + ".");
        EXPECT_FALSE(files.has_table(files.second, m.highlighted));
        EXPECT_EQ(files.events_of(files.second, m.clicked), kept);
        press(select.button("cancel"));
    }
}

TEST(ListHighlight, OrganiseEventsDeletesTheTableOrEventsTheKeysHighlightedAndKeepsTheOneClickedBefore) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    SecondAndThird files(r);
    for (const char* button : {"delete_table_left", "delete_all_left"}) {
        for (const Move& m : kMoves) {
            SCOPED_TRACE(std::string(button) + " after " + m.what);
            files.make();
            const std::string kept = files.events_of(files.second, m.clicked);
            press(r.main_button("organize"));
            EventTransferWindow& window = r.shell.event_transfer_window();
            click_line_reading(window.chooser(Side::left).file_list(), "Second.zod.mdb");
            click_line_reading(window.tables(Side::left), m.clicked);
            m.keys(window.tables(Side::left));
            settle();
            EXPECT_EQ(highlighted(window.tables(Side::left)), m.highlighted);
            EXPECT_EQ(window.events(Side::left)->count(), m.highlighted == std::string("Friends") ? 8 : 1)
                << "the highlighted table's events are listed";
            r.messages.clear();
            r.messages.answer_next(MessageAnswer::Yes);
            press(window.button(button));
            ASSERT_FALSE(r.messages.empty());
            const std::string named = "It is the table " + std::string(m.highlighted) + " of the events database " +
                                      files.second + ".";
            EXPECT_TRUE(r.messages.last().text.ends_with(named)) << r.messages.last().text;
            if (button == std::string("delete_table_left"))
                EXPECT_FALSE(files.has_table(files.second, m.highlighted));
            else
                EXPECT_TRUE(test::surnames(files.second, m.highlighted).empty());
            EXPECT_EQ(files.events_of(files.second, m.clicked), kept);
            press(window.button("exit"));
        }
    }
}

// Second.zod.mdb clicked, a table and an event of it, Second.zod.mdb clicked again, and Down:
// Third.zod.mdb is highlighted and is the chosen file. SELECT lists its (no) tables and DELETE
// SELECTED DATABASE deletes it; ORGANISE EVENTS lists them too, and DELETE ALL and DELETE
// TABLE refuse for want of a table of Third's. Second stays byte for byte.
TEST(ListHighlight, AFileHighlightedByTheKeysIsTheChosenFileInSelectAndOrganiseEvents) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    SecondAndThird files(r);
    files.make();
    const std::string second_bytes = files.bytes_of(files.second);
    {
        press(r.main_button("open_db"));
        EventsDatabaseWindow& select = r.shell.events_database_window();
        QListWidget* file_list = select.chooser().file_list();
        click_line_reading(file_list, "Second.zod.mdb");
        click_line_reading(select.table_list(), "Extra");
        click_line_reading(file_list, "Second.zod.mdb");
        QTest::keyClick(file_list, Qt::Key_Down);
        settle();
        ASSERT_EQ(highlighted(file_list), "Third.zod.mdb");
        EXPECT_EQ(select.findChild<QLabel*>("sel_file")->text(), "THIRD");
        EXPECT_EQ(select.table_list()->count(), 0);
        r.messages.clear();
        press(select.button("del_database"));
        ASSERT_FALSE(r.messages.empty());
        EXPECT_EQ(r.messages.shown().front().text,
                  "Are you sure you want to delete the selected database?\n\nIt is the events database " + files.third +
                      ".");
        EXPECT_FALSE(fs::exists(files.third));
        press(select.button("cancel"));
    }
    EXPECT_TRUE(files.bytes_of(files.second) == second_bytes);

    files.make();
    const std::string second_made = files.bytes_of(files.second);
    const std::string third_bytes = files.bytes_of(files.third);
    press(r.main_button("organize"));
    EventTransferWindow& window = r.shell.event_transfer_window();
    QListWidget* file_list = window.chooser(Side::left).file_list();
    click_line_reading(file_list, "Second.zod.mdb");
    click_line_reading(window.tables(Side::left), "Extra");
    test::click_line(window.events(Side::left), 0);
    click_line_reading(file_list, "Second.zod.mdb");
    QTest::keyClick(file_list, Qt::Key_Down);
    settle();
    ASSERT_EQ(highlighted(file_list), "Third.zod.mdb");
    EXPECT_EQ(window.tables(Side::left)->count(), 0);
    for (const char* button : {"delete_all_left", "delete_table_left"}) {
        SCOPED_TRACE(button);
        r.messages.clear();
        r.messages.answer_next(MessageAnswer::Yes);
        press(window.button(button));
        ASSERT_EQ(r.messages.shown().size(), 1u) << r.messages.last().text;
        EXPECT_EQ(r.messages.last().title, "NO TABLE SELECTED");
    }
    press(window.button("exit"));
    EXPECT_TRUE(files.bytes_of(files.second) == second_made);
    EXPECT_TRUE(files.bytes_of(files.third) == third_bytes);
}

// Types `folder` into the folder box of SELECT and presses Enter.
void type_folder(EventsDatabaseWindow& select, const std::string& folder) {
    QLineEdit* box = select.chooser().folder_box();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QString::fromStdString(folder));
    QTest::keyClick(box, Qt::Key_Return);
    settle();
}

// Twin.zod.mdb in the folder a (Friends with 3 events, and Spare) and in b (Friends with 2).
// a's file is clicked and its table Friends, the folder list is moved to b by the keys: the
// window still shows a's file chosen, and DELETE SELECTED TABLE deletes a's Friends, the
// table a letter typed then chooses is a's, and OPEN SELECTED TABLE (by the keys) leaves a's
// file and table active, as a later opening finds them. b's file stays byte for byte.
TEST(ListHighlight, SelectActsOnTheFileItShowsChosenAfterTheFolderListMovesToOneWithAFileOfItsName) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    const std::string a = r.program.events.db_path + "twins a/";
    const std::string b = r.program.events.db_path + "twins b/";
    for (const std::string& folder : {a, b}) fs::create_directories(folder);
    auto twin = test::make_events_database(a + "Twin.zod.mdb", {"Friends", "Spare"});
    for (const char* s : {"Avery", "Baird", "Cole"}) test::add_event(*twin, "Friends", s, "X");
    twin = test::make_events_database(b + "Twin.zod.mdb", {"Friends"});
    for (const char* s : {"Dale", "Drew"}) test::add_event(*twin, "Friends", s, "X");
    twin.reset();
    const std::string b_bytes = SecondAndThird::bytes_of(b + "Twin.zod.mdb");

    press(r.main_button("open_db"));
    EventsDatabaseWindow& select = r.shell.events_database_window();
    type_folder(select, a);
    click_line_reading(select.chooser().file_list(), "Twin.zod.mdb");
    click_line_reading(select.table_list(), "Friends");
    type_folder(select, b);
    ASSERT_EQ(select.chooser().files(), std::vector<std::string>{"Twin.zod.mdb"});
    EXPECT_EQ(highlighted(select.chooser().file_list()), "(none)") << "b's file is not the chosen one";
    EXPECT_EQ(select.sel_file()->text(), "TWIN");

    r.messages.clear();
    r.messages.answer_next(MessageAnswer::Yes);
    press(select.button("del_table"));
    ASSERT_FALSE(r.messages.empty());
    EXPECT_EQ(r.messages.shown().front().text,
              "Are you sure you want to delete the selected table and all its events?\n\n"
              "It is the table Friends of the events database " + a + "Twin.zod.mdb.");
    EXPECT_FALSE(SecondAndThird::has_table(a + "Twin.zod.mdb", "Friends"));
    EXPECT_TRUE(SecondAndThird::bytes_of(b + "Twin.zod.mdb") == b_bytes);
    ASSERT_EQ(select.table_list()->count(), 1);
    EXPECT_EQ(select.table_list()->item(0)->text(), "Spare") << "a's tables are listed";

    QApplication::setKeyboardInputInterval(-1);
    select.table_list()->setFocus();
    QTest::keyClick(select.table_list(), 's');
    settle();
    EXPECT_EQ(select.sel_table()->text(), "SPARE");
    QPushButton* exit = select.button("exit");
    exit->setFocus();
    QTest::keyClick(exit, Qt::Key_Space);
    settle();
    EXPECT_FALSE(select.isVisible());
    const EventsLocation& events = r.program.events;
    EXPECT_EQ(events.db_path + events.db_name + " " + events.db_table, a + "Twin.zod.mdb Spare");
    EXPECT_EQ(r.shell.main_window().findChild<QLabel*>("Ac_db")->text(), "TWIN");
    r.shell.store().open_events_database();
    r.shell.store().open_events_table();
    ASSERT_TRUE(events.events_database);
    EXPECT_EQ(events.events_database->path(), a + "Twin.zod.mdb") << "a later opening";
    EXPECT_EQ(events.events_recordset->table_name(), "Spare");
    EXPECT_TRUE(SecondAndThird::bytes_of(b + "Twin.zod.mdb") == b_bytes);
}

}  // namespace
}  // namespace velmorak
