// The table and file lists of SELECT and ORGANISE EVENTS in the running program: the line the
// highlight moved to, by a click or by Down, End or a typed letter, is the one the delete
// buttons act on, whether they are pressed once the keys rest or at once, and the line
// clicked before is left byte for byte. The questions name the table and the file they
// delete. A key held down over many files checks and remembers only the file it stops on.
// SELECT acts on the file it shows chosen after the folder list has moved on to a folder
// with a file of the same name, and after a file that does not open was clicked; so does
// ORGANISE EVENTS after its file list has moved to a folder with a copy of the side's file.

#include "running_events.h"

#include "data/events_fixture.h"
#include "data/file_checks.h"
#include "platform/db/busy_wait.h"
#include "support/fuse_view.h"
#include "support/other_process.h"
#include "../widgets/keys_rest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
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

// DELETE SELECTED TABLE pressed once the keys rest, or at once after them.
constexpr bool kAtOnce[] = {false, true};
const char* when(bool at_once) { return at_once ? "pressed at once" : "pressed once the keys rest"; }

TEST(ListHighlight, SelectDeletesTheTableTheKeysHighlightedAndKeepsTheOneClickedBefore) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    SecondAndThird files(r);
    for (const Move& m : kMoves) for (const bool at_once : kAtOnce) {
        SCOPED_TRACE(std::string(m.what) + ", " + when(at_once));
        files.make();
        const std::string kept = files.events_of(files.second, m.clicked);
        press(r.main_button("open_db"));
        EventsDatabaseWindow& select = r.shell.events_database_window();
        click_line_reading(select.chooser().file_list(), "Second.zod.mdb");
        click_line_reading(select.table_list(), m.clicked);
        m.keys(select.table_list());
        EXPECT_EQ(highlighted(select.table_list()), m.highlighted);
        if (!at_once) {
            ASSERT_TRUE(test::keys_rest());
            EXPECT_EQ(select.findChild<QLabel*>("sel_table")->text(), QString::fromStdString(m.highlighted).toUpper());
            EXPECT_EQ(r.program.events.db_table, m.highlighted) << "the highlighted table is the active one";
        }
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
        for (const Move& m : kMoves) for (const bool at_once : kAtOnce) {
            SCOPED_TRACE(std::string(button) + " after " + m.what + ", " + when(at_once));
            files.make();
            const std::string kept = files.events_of(files.second, m.clicked);
            press(r.main_button("organize"));
            EventTransferWindow& window = r.shell.event_transfer_window();
            click_line_reading(window.chooser(Side::left).file_list(), "Second.zod.mdb");
            click_line_reading(window.tables(Side::left), m.clicked);
            m.keys(window.tables(Side::left));
            EXPECT_EQ(highlighted(window.tables(Side::left)), m.highlighted);
            if (!at_once) {
                ASSERT_TRUE(test::keys_rest());
                EXPECT_EQ(window.events(Side::left)->count(), m.highlighted == std::string("Friends") ? 8 : 1)
                    << "the highlighted table's events are listed";
            }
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
// Third.zod.mdb is highlighted and is the chosen file, whether a button is pressed once the
// keys rest or at once. SELECT lists its (no) tables and DELETE SELECTED DATABASE deletes it;
// ORGANISE EVENTS lists them too, and DELETE ALL and DELETE TABLE refuse for want of a table
// of Third's. Second stays byte for byte.
TEST(ListHighlight, AFileHighlightedByTheKeysIsTheChosenFileInSelectAndOrganiseEvents) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    SecondAndThird files(r);
    for (const bool at_once : kAtOnce) {
        SCOPED_TRACE(when(at_once));
        files.make();
        const std::string second_bytes = files.bytes_of(files.second);
        press(r.main_button("open_db"));
        EventsDatabaseWindow& select = r.shell.events_database_window();
        QListWidget* file_list = select.chooser().file_list();
        click_line_reading(file_list, "Second.zod.mdb");
        click_line_reading(select.table_list(), "Extra");
        click_line_reading(file_list, "Second.zod.mdb");
        QTest::keyClick(file_list, Qt::Key_Down);
        ASSERT_EQ(highlighted(file_list), "Third.zod.mdb");
        if (!at_once) {
            ASSERT_TRUE(test::keys_rest());
            EXPECT_EQ(select.findChild<QLabel*>("sel_file")->text(), "THIRD");
            EXPECT_EQ(select.table_list()->count(), 0);
        }
        r.messages.clear();
        press(select.button("del_database"));
        ASSERT_FALSE(r.messages.empty());
        EXPECT_EQ(r.messages.shown().front().text,
                  "Are you sure you want to delete the selected database?\n\nIt is the events database " + files.third +
                      ".");
        EXPECT_FALSE(fs::exists(files.third));
        press(select.button("cancel"));
        EXPECT_TRUE(files.bytes_of(files.second) == second_bytes);
    }

    for (const bool at_once : kAtOnce) {
        SCOPED_TRACE(when(at_once));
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
        ASSERT_EQ(highlighted(file_list), "Third.zod.mdb");
        if (!at_once) {
            ASSERT_TRUE(test::keys_rest());
            EXPECT_EQ(window.tables(Side::left)->count(), 0);
        }
        for (const char* button : {"delete_all_left", "delete_table_left"}) {
            SCOPED_TRACE(button);
            r.messages.clear();
            r.messages.answer_next(MessageAnswer::Yes);
            press(window.button(button));
            ASSERT_EQ(r.messages.shown().size(), 1u) << r.messages.last().text;
            EXPECT_EQ(r.messages.last().title, "NO TABLE SELECTED");
        }
        EXPECT_EQ(window.tables(Side::left)->count(), 0);
        press(window.button("exit"));
        EXPECT_TRUE(files.bytes_of(files.second) == second_made);
        EXPECT_TRUE(files.bytes_of(files.third) == third_bytes);
    }
}

// Types `folder` into the folder box of a file chooser and presses Enter.
void type_folder(FolderFileChooser& chooser, const std::string& folder) {
    QLineEdit* box = chooser.folder_box();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QString::fromStdString(folder));
    QTest::keyClick(box, Qt::Key_Return);
    settle();
}

// DELETE SELECTED DATABASE given the focus and pressed by Space, a Yes waiting for any question.
void delete_database_by_keys(RunningEventTools& r, EventsDatabaseWindow& select) {
    r.messages.clear();
    r.messages.answer_next(MessageAnswer::Yes);
    QPushButton* delete_database = select.button("del_database");
    delete_database->setFocus();
    QTest::keyClick(delete_database, Qt::Key_Space);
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
    type_folder(select.chooser(), a);
    click_line_reading(select.chooser().file_list(), "Twin.zod.mdb");
    click_line_reading(select.table_list(), "Friends");
    type_folder(select.chooser(), b);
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
    ASSERT_TRUE(test::keys_rest());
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

// The destination and the source of COPY EVENT, MOVE EVENT, COPY ALL and MOVE ALL pressed at
// once after the keys moved the highlight in a table list (from Extra to Friends): the side
// the keys moved takes Friends, never Extra, which stays byte for byte.
TEST(ListHighlight, CopyAndMovePressedAtOnceAfterTheKeysTakeTheTableTheyHighlighted) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    SecondAndThird files(r);
    const struct {
        const char* button;
        Side keys;  // the side whose table list the keys move: the destination or the source
        std::vector<std::string> friends;
        std::vector<std::string> elan;
    } cases[] = {
        {"copy_event_right", Side::right, {"Dale", "Drew", "Dunn", "Eames", "Ford", "Gray", "Hale", "Hunt", "Irwin"},
         {"Irwin"}},
        {"move_event_right", Side::right, {"Dale", "Drew", "Dunn", "Eames", "Ford", "Gray", "Hale", "Hunt", "Irwin"},
         {}},
        {"copy_all_right", Side::left, {"Dale", "Drew", "Dunn", "Eames", "Ford", "Gray", "Hale", "Hunt"},
         {"Dale", "Drew", "Dunn", "Eames", "Ford", "Gray", "Hale", "Hunt", "Irwin"}},
        {"move_all_right", Side::left, {},
         {"Dale", "Drew", "Dunn", "Eames", "Ford", "Gray", "Hale", "Hunt", "Irwin"}},
    };
    const auto sorted = [](std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        files.make();
        const std::string extra = files.events_of(files.second, "Extra");
        press(r.main_button("organize"));
        EventTransferWindow& window = r.shell.event_transfer_window();
        const Side other = other_side(c.keys);
        for (Side side : {Side::left, Side::right})
            click_line_reading(window.chooser(side).file_list(), "Second.zod.mdb");
        // The other side's table is élan, with its one event chosen where it is the source.
        click_line_reading(window.tables(other), "élan");
        if (other == Side::left) test::click_line(window.events(Side::left), 0);
        click_line_reading(window.tables(c.keys), "Extra");
        window.tables(c.keys)->setFocus();
        QTest::keyClick(window.tables(c.keys), Qt::Key_Down);
        ASSERT_EQ(highlighted(window.tables(c.keys)), "Friends");
        r.messages.clear();
        press(window.button(c.button));
        EXPECT_TRUE(r.messages.empty()) << test::all_told(r.messages);
        EXPECT_EQ(sorted(test::surnames(files.second, "Friends")), c.friends);
        EXPECT_EQ(sorted(test::surnames(files.second, "élan")), c.elan);
        EXPECT_EQ(files.events_of(files.second, "Extra"), extra);
        press(window.button("exit"));
    }
}

// Twelve events databases no check has found sound, and Down held over them from the first
// (Home, then Down and its repeats) in SELECT's and in ORGANISE EVENTS' file list: the
// highlight moves at once, and nothing is checked whole or written to the option record
// until the keys rest; then the file they stopped on alone is checked whole, and SELECT
// remembers it in one write. A file the record of checks holds as found sound and unchanged
// since is not checked whole again by either window.
TEST(ListHighlight, ADownHeldOverManyFilesChecksAndRemembersOnlyTheFileItStopsOn) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    const std::string many = r.program.events.db_path + "many/";
    fs::create_directories(many);
    const auto name = [](int n) { return std::string(n < 10 ? "File0" : "File") + std::to_string(n) + ".zod.mdb"; };
    for (int n = 1; n <= 12; ++n) {
        auto file = test::make_events_database(many + name(n), {"Events"});
        test::add_event(*file, "Events", "Surname" + std::to_string(n), "X");
    }
    std::vector<std::string> checked;
    FileChecks::set_check_report([&](const std::string& path) {
        if (!path.empty()) checked.push_back(path);
    });
    struct Unreported {
        ~Unreported() { FileChecks::set_check_report({}); }
    } unreported;
    const std::string options = r.program.data_folder + "/option.mdb";
    const auto option_writes = [&, before = database_file_state(options)->change_counter] {
        return database_file_state(options)->change_counter - before;
    };
    // The record holds File06 as a check found it, begun well after its last write.
    FileChecks::Start start = FileChecks::begin(many + name(6));
    start.at_ns += 3'000'000'000;
    FileChecks(r.program.data_folder).record_sound(many + name(6), start);

    // Home, then Down held in `list` to file `last` (one no check has found sound: SELECT's
    // check of its last file may be recorded by now); the keys resting; then Home and Down to
    // File06, which is not checked again. `rested(n)` checks the window once the keys have
    // rested on file n.
    const auto walk = [&](QListWidget* list, int last, const std::function<void(int n)>& rested) {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        ASSERT_TRUE(test::hold_key(list, Qt::Key_Down, last - 2)) << "the machine held the key up past its rest";
        EXPECT_EQ(highlighted(list), name(last));
        EXPECT_TRUE(checked.empty()) << ::testing::PrintToString(checked);
        ASSERT_TRUE(test::keys_rest());
        EXPECT_EQ(checked, std::vector<std::string>{many + name(last)});
        rested(last);
        checked.clear();
        QTest::keyClick(list, Qt::Key_Home);
        ASSERT_TRUE(test::hold_key(list, Qt::Key_Down, 4)) << "the machine held the key up past its rest";
        ASSERT_TRUE(test::keys_rest());
        EXPECT_TRUE(checked.empty()) << ::testing::PrintToString(checked);
        rested(6);
    };

    press(r.main_button("open_db"));
    EventsDatabaseWindow& select = r.shell.events_database_window();
    type_folder(select.chooser(), many);
    {
        SCOPED_TRACE("SELECT");
        ASSERT_EQ(option_writes(), 0u);
        walk(select.chooser().file_list(), 12, [&](int n) {
            EXPECT_EQ(r.program.events.db_name, name(n));
            EXPECT_EQ(option_writes(), n == 12 ? 1u : 2u) << "the file the keys stopped on remembered once";
        });
    }
    press(select.button("cancel"));

    checked.clear();
    press(r.main_button("organize"));
    EventTransferWindow& window = r.shell.event_transfer_window();
    type_folder(window.chooser(Side::left), many);
    {
        SCOPED_TRACE("ORGANISE EVENTS");
        const auto writes = option_writes();
        walk(window.chooser(Side::left).file_list(), 11, [&](int n) {
            EXPECT_EQ(window.model().side(Side::left).db_name, name(n));
            EXPECT_EQ(window.tables(Side::left)->count(), 1) << "its table listed";
            EXPECT_EQ(option_writes(), writes);
        });
    }
    press(window.button("exit"));
}

// The running program's active events database (its file name and path) and table, with an
// event "Kept" added to the table; `kept` holds every field of the table's events then.
struct ActiveWithKept {
    explicit ActiveWithKept(RunningEventTools& r)
        : name(r.program.events.db_name), path(r.program.events.db_path + name), table(r.program.events.db_table) {
        test::add_event(*db::Database::open(path), table, "Kept", "X");
        kept = SecondAndThird::events_of(path, table);
    }
    const std::string name;
    const std::string path;
    const std::string table;
    std::string kept;
};

// The active database chosen in SELECT and its table, then a file that does not open
// (clicked, or highlighted by the keys and let rest): DELETE SELECTED TABLE, answered Yes,
// refuses as for the active database, whose table stays with its events. The window shows
// the active database chosen still, whatever file the failed opening left it without.
TEST(ListHighlight, SelectKeepsTheActiveTableAfterAFileThatDoesNotOpenWasChosen) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    const EventsLocation& events = r.program.events;
    const ActiveWithKept active(r);
    const QString label = QString::fromStdString(active.name.substr(0, active.name.size() - 8)).toUpper();
    // Named to be listed before the active database: Up highlights it.
    const std::string broken = events.db_path + "A broken.zod.mdb";
    std::ofstream(broken) << "not a database";
    for (const bool by_keys : {false, true}) {
        SCOPED_TRACE(by_keys ? "highlighted by the keys" : "clicked");
        press(r.main_button("open_db"));
        EventsDatabaseWindow& select = r.shell.events_database_window();
        QListWidget* file_list = select.chooser().file_list();
        click_line_reading(file_list, active.name);
        click_line_reading(select.table_list(), active.table);
        r.messages.clear();
        if (by_keys) {
            file_list->setFocus();
            QTest::keyClick(file_list, Qt::Key_Home);
            ASSERT_TRUE(test::keys_rest());
        } else {
            click_line_reading(file_list, "A broken.zod.mdb");
        }
        ASSERT_FALSE(r.messages.empty());
        EXPECT_EQ(r.messages.last().text, "Error opening database");
        EXPECT_EQ(select.sel_file()->text(), label);
        EXPECT_EQ(highlighted(file_list), active.name) << "the highlight back on the active database";
        r.messages.clear();
        r.messages.answer_next(MessageAnswer::Yes);
        press(select.button("del_table"));
        ASSERT_FALSE(r.messages.empty());
        EXPECT_EQ(r.messages.shown().front().title, "CANNOT DELETE THIS TABLE") << test::all_told(r.messages);
        EXPECT_TRUE(SecondAndThird::has_table(active.path, active.table));
        EXPECT_EQ(SecondAndThird::events_of(active.path, active.table), active.kept);
        press(select.button("cancel"));
    }
}

// The active database, a file beside it of its name in other capitals, and a file of its very
// name in another folder (each without tables, so that nothing but its path keeps it),
// highlighted by Home and Down in SELECT's file list after a file without tables was clicked
// (Third.zod.mdb beside the active one, Spare.zod.mdb in the other folder): DELETE SELECTED
// DATABASE, pressed by the keys once they rest or at once, refuses the first two in one message
// naming the active database and the one chosen, in words that say which it is, though a Yes
// waits for any question, and deletes nothing; the file in the other folder is another
// database: asked of, and deleted after the Yes. The file clicked before stays byte for byte.
TEST(ListHighlight, SelectRefusesToDeleteOnlyTheActiveDatabaseOrItsPathInOtherCapitalsTheKeysHighlighted) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    SecondAndThird files(r);
    const EventsLocation& events = r.program.events;
    const std::string active_name = events.db_name;
    const std::string active = events.db_path + active_name;
    const std::string stem = active_name.substr(0, active_name.size() - 8);
    std::string other_stem = QString::fromStdString(stem).toUpper().toStdString();
    if (other_stem == stem) other_stem = QString::fromStdString(stem).toLower().toStdString();
    ASSERT_NE(other_stem, stem);
    const std::string other_capitals = other_stem + ".zod.mdb";
    const std::string elsewhere = events.db_path + "elsewhere/";
    const std::string made = events.db_path + "made/";
    const std::string same_file = "You cannot delete the active database.";
    const std::string same_path =
        "You cannot delete a database whose path is the active database's in other capitals: on a disk that "
        "ignores capitals it is the active database.";
    const struct {
        std::string folder;
        std::string file;     // highlighted by the keys
        std::string clicked;  // a file without tables, clicked first
        std::string refusal;  // "": asked and deleted
        std::string ending;
    } cases[] = {{events.db_path, active_name, "Third.zod.mdb", same_file, ", the same file."},
                 {events.db_path, other_capitals, "Third.zod.mdb", same_path, "."},
                 {elsewhere, active_name, "Spare.zod.mdb", "", ""}};
    for (const auto& c : cases) for (const bool at_once : kAtOnce) {
        SCOPED_TRACE(c.folder + c.file + ", " + when(at_once));
        files.make();
        for (const std::string& folder : {elsewhere, made}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
        }
        // Each made elsewhere and moved into place: the layer takes a name in other capitals
        // beside a file for that file.
        for (const std::string& file : {c.file, c.clicked})
            if (!fs::exists(c.folder + file)) {
                test::make_events_database(made + file, {}).reset();
                fs::rename(made + file, c.folder + file);
            }
        const auto remove_beside = qScopeGuard([&] { fs::remove(events.db_path + other_capitals); });
        const std::string file_bytes = SecondAndThird::bytes_of(c.folder + c.file);
        const std::string clicked_bytes = SecondAndThird::bytes_of(c.folder + c.clicked);
        const std::string active_bytes = SecondAndThird::bytes_of(active);

        press(r.main_button("open_db"));
        EventsDatabaseWindow& select = r.shell.events_database_window();
        type_folder(select.chooser(), c.folder);
        QListWidget* file_list = select.chooser().file_list();
        click_line_reading(file_list, c.clicked);
        ASSERT_EQ(select.sel_file()->text(),
                  QString::fromStdString(c.clicked.substr(0, c.clicked.size() - 8)).toUpper());
        file_list->setFocus();
        QTest::keyClick(file_list, Qt::Key_Home);
        for (int row = 0; row < file_list->count() && highlighted(file_list) != c.file; ++row)
            QTest::keyClick(file_list, Qt::Key_Down);
        ASSERT_EQ(highlighted(file_list), c.file);
        if (!at_once) {
            ASSERT_TRUE(test::keys_rest());
            EXPECT_EQ(select.sel_file()->text(), QString::fromStdString(stem).toUpper());
        }
        delete_database_by_keys(r, select);
        ASSERT_EQ(r.messages.shown().size(), 1u) << test::all_told(r.messages);
        if (c.refusal.empty()) {
            EXPECT_EQ(r.messages.last().title, "DELETE DATABASE?");
            EXPECT_FALSE(fs::exists(c.folder + c.file)) << "another database, of the active one's name";
            EXPECT_EQ(select.chooser().files(), std::vector<std::string>{c.clicked});
        } else {
            EXPECT_EQ(r.messages.last().title, "CANNOT DELETE THIS DATABASE");
            EXPECT_EQ(r.messages.last().text, c.refusal + "\n\nThe active database is " + active +
                                                  "; the database chosen is " + c.folder + c.file + c.ending);
            EXPECT_TRUE(SecondAndThird::bytes_of(c.folder + c.file) == file_bytes);
            EXPECT_EQ(events.db_path + events.db_name, c.folder + c.file) << "the highlighted file is the chosen one";
        }
        EXPECT_TRUE(select.isVisible());
        EXPECT_TRUE(SecondAndThird::bytes_of(c.folder + c.clicked) == clicked_bytes);
        EXPECT_TRUE(SecondAndThird::bytes_of(active) == active_bytes);
        press(select.button("cancel"));
        EXPECT_EQ(events.events_database->path(), active);
    }
}

// A file the guard of the active database takes: where it lies and its name, the words of its
// refusal ("": asked and deleted) and how the refusal ends after naming it. One to be deleted is
// put there as a copy of the active database, or, `of_its_own`, as a database of its own with
// the active one's table.
struct GuardedFile {
    std::string folder;
    std::string file;
    std::string refusal;
    std::string ending;
    bool of_its_own = false;
};

// The file clicked in its folder in SELECT, and the active table's name in its table list:
// DELETE SELECTED TABLE and then DELETE SELECTED DATABASE; the file (made again, a copy of the
// active one, where it is to be deleted) on the left of ORGANISE EVENTS, its table clicked:
// << DELETE TABLE. Each button pressed by the keys, a Yes waiting for any question: a file
// refused is told so in one message and keeps its table and itself; any other is asked of, the
// question naming it, and loses its table, then itself.
void delete_table_and_file_by_keys(RunningEventTools& r, const ActiveWithKept& active, const GuardedFile& c) {
    const std::string& table = active.table;
    // The button given the focus and pressed by Space, a Yes waiting for any question: what was
    // told, title and text.
    const auto press_by_keys = [&](QPushButton* button) {
        r.messages.clear();
        r.messages.answer_next(MessageAnswer::Yes);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        settle();
        return r.messages.shown();
    };
    const std::string file = c.folder + c.file;
    const std::string refusal =
        c.refusal + "\n\nThe active database is " + active.path + "; the database chosen is " + file + c.ending;
    const auto put_the_file = [&] {
        if (!c.of_its_own) return fs::copy_file(active.path, file, fs::copy_options::overwrite_existing);
        fs::remove(file);
        test::make_events_database(file, {table}).reset();
        return true;
    };
    if (c.refusal.empty()) put_the_file();
    press(r.main_button("open_db"));
    EventsDatabaseWindow& select = r.shell.events_database_window();
    type_folder(select.chooser(), c.folder);
    click_line_reading(select.chooser().file_list(), c.file);
    click_line_reading(select.table_list(), table);
    std::vector<Message> told = press_by_keys(select.button("del_table"));
    ASSERT_EQ(told.size(), 1u) << test::all_told(r.messages);
    if (c.refusal.empty()) {
        EXPECT_EQ(told[0].title, "DELETE TABLE AND ITS EVENTS?");
        EXPECT_TRUE(told[0].text.ends_with("It is the table " + table + " of the events database " + file + "."))
            << told[0].text;
        EXPECT_FALSE(SecondAndThird::has_table(file, table));
        EXPECT_EQ(select.table_list()->count(), 0);
    } else {
        EXPECT_EQ(told[0].title, "CANNOT DELETE THIS TABLE");
        EXPECT_EQ(told[0].text, refusal);
    }
    told = press_by_keys(select.button("del_database"));
    ASSERT_EQ(told.size(), 1u) << test::all_told(r.messages);
    EXPECT_EQ(told[0].title, c.refusal.empty() ? "DELETE DATABASE?" : "CANNOT DELETE THIS DATABASE");
    EXPECT_EQ(fs::exists(file), !c.refusal.empty());
    press(select.button("cancel"));

    if (c.refusal.empty()) put_the_file();
    press(r.main_button("organize"));
    EventTransferWindow& window = r.shell.event_transfer_window();
    type_folder(window.chooser(Side::left), c.folder);
    click_line_reading(window.chooser(Side::left).file_list(), c.file);
    click_line_reading(window.tables(Side::left), table);
    told = press_by_keys(window.button("delete_table_left"));
    ASSERT_EQ(told.size(), 1u) << test::all_told(r.messages);
    EXPECT_EQ(told[0].title, c.refusal.empty() ? "DELETE TABLE AND ITS EVENTS?" : "CANNOT DELETE THIS TABLE");
    if (!c.refusal.empty()) {
        EXPECT_EQ(told[0].text, refusal);
    }
    EXPECT_EQ(SecondAndThird::has_table(file, table), !c.refusal.empty());
    press(window.button("exit"));
}

constexpr const char* kActiveTableRefused = "You cannot delete a table from the active database.";

// A copy of the active database in a backup folder (its very name, its table and events) is
// another database: in SELECT its table is deleted after the usual question naming it, and then
// the file itself; in ORGANISE EVENTS its table is deleted too. The active file reached through a
// linked folder, and a file beside it whose name is the active one's in other capitals, keep
// their tables in both windows and stay in SELECT, each refused in one message that says which it
// is, and the active file keeps its events. The files are clicked in their folders and the buttons
// pressed by the keys, a Yes waiting for any question. (DELETE TABLE refused every file of the
// active one's name in any folder, and DELETE SELECTED DATABASE a file with tables: such a copy
// stayed for good.)
TEST(ListHighlight, ACopyOfTheActiveDatabaseElsewhereIsEmptiedAndDeletedAndTheActiveFileNever) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    const EventsLocation& events = r.program.events;
    const ActiveWithKept active(r);
    const std::string& active_name = active.name;
    const std::string& table = active.table;
    const std::string backup = events.db_path + "backup copy/";
    const std::string linked = events.db_path + "linked/";
    const std::string made = events.db_path + "made/";
    for (const std::string& folder : {backup, made}) fs::create_directories(folder);
    fs::create_directory_symlink(events.db_path, events.db_path + "linked");
    std::string other_capitals = QString::fromStdString(active_name).toUpper().toStdString();
    if (other_capitals == active_name) other_capitals = QString::fromStdString(active_name).toLower().toStdString();
    ASSERT_NE(other_capitals, active_name);
    // Made elsewhere and moved beside it: the layer takes a name in other capitals for the file.
    test::make_events_database(made + other_capitals, {table}).reset();
    fs::rename(made + other_capitals, events.db_path + other_capitals);
    const std::string other_bytes = SecondAndThird::bytes_of(events.db_path + other_capitals);

    const std::string same_path = "You cannot delete a table from a database whose path is the active database's "
                                  "in other capitals: on a disk that ignores capitals it is the active database.";
    const GuardedFile cases[] = {{backup, active_name, "", ""},
                                 {linked, active_name, kActiveTableRefused, ", the same file."},
                                 {events.db_path, other_capitals, same_path, "."}};
    for (const GuardedFile& c : cases) {
        SCOPED_TRACE(c.folder + c.file);
        delete_table_and_file_by_keys(r, active, c);
    }
    EXPECT_EQ(SecondAndThird::events_of(active.path, table), active.kept);
    EXPECT_TRUE(SecondAndThird::bytes_of(events.db_path + other_capitals) == other_bytes);
    EXPECT_EQ(events.events_database->path(), active.path);
}

// The data folder reached through a second mount of it (a FUSE view, as `bindfs` or a network
// share of the same disk gives it: another device and path for each file): the active file
// there keeps its table in SELECT and ORGANISE EVENTS and stays in SELECT, refused as the same
// file, and a copy of it in a backup folder, through the view too, is emptied and deleted after
// the questions. Through a view that passes no extended attributes, and through one that answers
// their writes as done and keeps none, no mark tells the active file from another there: the
// active file, by its name or by a hard link's of another name, holds the active file's bytes
// and is refused so, while a database of its own there, of the active one's name, is emptied and
// deleted. The active file keeps its events. (Through the first view the guard saw another file,
// through the others it refused only a file of the active one's name, and took one of any other
// name for another: the active file and its table went.)
TEST(ListHighlight, TheActiveFileThroughASecondMountKeepsItsTablesAndACopyThereIsDeleted) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    const EventsLocation& events = r.program.events;
    const ActiveWithKept active(r);
    const fs::path data = fs::path(events.db_path).parent_path();
    fs::create_directories(data / "backup copy");
    fs::create_hard_link(active.path, data / "Other.zod.mdb");
    const test::FuseView view(data, data.string() + ".view");
    if (!view.mounted()) GTEST_SKIP() << view.why_not();
    const test::FuseView bare(data, data.string() + ".bare", {"--xattr-none"});
    if (!bare.mounted()) GTEST_SKIP() << bare.why_not();
    const test::FuseView forgetful(data, data.string() + ".forgetful", test::FuseView::KeepsNoAttributes{});
    if (!forgetful.mounted()) GTEST_SKIP() << forgetful.why_not();
    const std::string through = view.path().string() + "/";
    const std::string same_bytes =
        "You cannot delete a table from a database the system cannot tell from the active database: it is reached "
        "through a network share or another mount, where the system does not say whether it is another file, and "
        "it holds the very bytes of the active database, so it may be that file. If it is a copy, delete it by "
        "other means, or here once it differs from the active database.";
    const GuardedFile cases[] = {
        {through, active.name, kActiveTableRefused, ", the same file."},
        {through + "backup copy/", active.name, "", ""},
        {bare.path().string() + "/", active.name, same_bytes, "."},
        {bare.path().string() + "/", "Other.zod.mdb", same_bytes, "."},
        {bare.path().string() + "/backup copy/", active.name, "", "", true},
        {forgetful.path().string() + "/", active.name, same_bytes, "."},
        {forgetful.path().string() + "/", "Other.zod.mdb", same_bytes, "."},
        {forgetful.path().string() + "/backup copy/", active.name, "", "", true},
    };
    for (const GuardedFile& c : cases) {
        SCOPED_TRACE(c.folder + c.file);
        delete_table_and_file_by_keys(r, active, c);
    }
    EXPECT_EQ(SecondAndThird::events_of(active.path, active.table), active.kept);
    EXPECT_EQ(events.events_database->path(), active.path);
}

// Twin.zod.mdb in the folder a (Friends with Avery, Baird and Cole, and Spare) and a copy of
// its name in the backup folder b (Friends with Dale and Drew). ORGANISE EVENTS' left side
// chooses a's file, its Friends and an event; the left file list moves to b: no file is shown
// chosen there (b's file is not the side's), and COPY EVENT and MOVE EVENT take a's events
// into a's Spare on the right. b's file stays byte for byte.
TEST(ListHighlight, OrganiseEventsActsOnTheSidesFileAfterItsFileListMovesToOneWithAFileOfItsName) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    const std::string a = r.program.events.db_path + "twins a/";
    const std::string b = r.program.events.db_path + "twins a/backup/";
    fs::create_directories(b);
    auto twin = test::make_events_database(a + "Twin.zod.mdb", {"Friends", "Spare"});
    for (const char* s : {"Avery", "Baird", "Cole"}) test::add_event(*twin, "Friends", s, "X");
    twin = test::make_events_database(b + "Twin.zod.mdb", {"Friends", "Spare"});
    for (const char* s : {"Dale", "Drew"}) test::add_event(*twin, "Friends", s, "X");
    twin.reset();
    const std::string b_bytes = SecondAndThird::bytes_of(b + "Twin.zod.mdb");

    press(r.main_button("organize"));
    EventTransferWindow& window = r.shell.event_transfer_window();
    for (Side side : {Side::left, Side::right}) {
        type_folder(window.chooser(side), a);
        click_line_reading(window.chooser(side).file_list(), "Twin.zod.mdb");
        click_line_reading(window.tables(side), side == Side::left ? "Friends" : "Spare");
    }
    type_folder(window.chooser(Side::left), b);
    QListWidget* file_list = window.chooser(Side::left).file_list();
    ASSERT_EQ(window.chooser(Side::left).files(), std::vector<std::string>{"Twin.zod.mdb"});
    EXPECT_EQ(highlighted(file_list), "(none)") << "b's file is not the side's";
    type_folder(window.chooser(Side::left), a);
    EXPECT_EQ(highlighted(file_list), "Twin.zod.mdb") << "back in a, the side's file is shown chosen";
    type_folder(window.chooser(Side::left), b);
    EXPECT_EQ(highlighted(file_list), "(none)");

    for (const auto& [button, line] : {std::pair{"copy_event_right", 0}, std::pair{"move_event_right", 1}}) {
        SCOPED_TRACE(button);
        test::click_line(window.events(Side::left), line);
        r.messages.clear();
        press(window.button(button));
        EXPECT_TRUE(r.messages.empty()) << test::all_told(r.messages);
    }
    EXPECT_EQ(test::surnames(a + "Twin.zod.mdb", "Friends"), (std::vector<std::string>{"Avery", "Cole"}));
    EXPECT_EQ(test::surnames(a + "Twin.zod.mdb", "Spare"), (std::vector<std::string>{"Avery", "Baird"}));
    EXPECT_TRUE(SecondAndThird::bytes_of(b + "Twin.zod.mdb") == b_bytes);
    press(window.button("exit"));
}

// A folder "keys" beside the active database of files a key walks over in SELECT's and
// ORGANISE EVENTS' file lists, in this order: A sound.zod.mdb, B damaged.zod.mdb (an inner page
// zeroed: only a whole check finds it), C locked.zod.mdb (another program holds it locked as it
// writes), D sound.zod.mdb and E sound.zod.mdb, each sound one with one event in Events.
struct KeysFolder {
    explicit KeysFolder(RunningEventTools& running) : r(running) {
        fs::create_directories(folder);
        for (const char* sound : {"A sound.zod.mdb", "D sound.zod.mdb", "E sound.zod.mdb"})
            test::add_event(*test::make_events_database(folder + sound, {"Events"}), "Events", "Avery", "X");
        test::make_damaged_events_database(folder + "B damaged.zod.mdb");
        test::make_events_database(folder + "C locked.zod.mdb", {"Events"}).reset();
        held = test::lock_held_by_another_program(folder + "C locked.zod.mdb");
        // One wait for the lock, short, as a user's action waits once.
        db::set_lock_wait_ms(300);
    }
    ~KeysFolder() {
        FileChecks::set_check_report({});
        db::set_lock_wait_ms(5000);
    }
    // Every file checked whole from now on is noted in `checked`, with whether the busy
    // pointer showed as its check began.
    void note_checks() {
        checked.clear();
        busy.clear();
        FileChecks::set_check_report([this](const std::string& path) {
            if (path.empty()) return;
            checked.push_back(fs::path(path).filename().string());
            busy.push_back(QApplication::overrideCursor() != nullptr &&
                           QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        });
    }
    // The file `name` of the folder changed as far as the record of checks can tell: the next
    // opening checks it whole again.
    void touch(const std::string& name) const {
        fs::last_write_time(folder + name, fs::file_time_type::clock::now());
    }
    // SELECT opened from the main window and its folder list moved to the folder.
    EventsDatabaseWindow& open_select() {
        press(r.main_button("open_db"));
        EventsDatabaseWindow& select = r.shell.events_database_window();
        type_folder(select.chooser(), folder);
        return select;
    }
    // ORGANISE EVENTS opened from the main window and its left folder list moved to the folder.
    EventTransferWindow& open_organise() {
        press(r.main_button("organize"));
        EventTransferWindow& organise = r.shell.event_transfer_window();
        type_folder(organise.chooser(Side::left), folder);
        return organise;
    }
    // How many messages said `words` first.
    int told(const std::string& words) const {
        int n = 0;
        for (const Message& m : r.messages.shown()) n += m.text.starts_with(words);
        return n;
    }

    RunningEventTools& r;
    const std::string folder = r.program.events.db_path + "keys/";
    std::unique_ptr<test::OtherProcess> held;
    std::vector<std::string> checked;
    std::vector<bool> busy;
};

// A key pressed in `list` and let rest.
void key_at_rest(QListWidget* list, Qt::Key key) {
    QTest::keyClick(list, key);
    ASSERT_TRUE(test::keys_rest());
}

// SELECT and ORGANISE EVENTS (its left side), each opened on the keys folder: the window's
// name, its opening (which gives its file list), its table list and its EXIT.
struct KeysWindow {
    const char* window;
    std::function<QListWidget*()> open;
    std::function<QListWidget*()> tables;
    std::function<void()> leave;
};
std::vector<KeysWindow> keys_windows(KeysFolder& keys) {
    Shell& shell = keys.r.shell;
    return {{"SELECT", [&keys] { return keys.open_select().chooser().file_list(); },
             [&shell] { return shell.events_database_window().table_list(); },
             [&shell] { press(shell.events_database_window().button("cancel")); }},
            {"ORGANISE EVENTS", [&keys] { return keys.open_organise().chooser(Side::left).file_list(); },
             [&shell] { return shell.event_transfer_window().tables(Side::left); },
             [&shell] { press(shell.event_transfer_window().button("exit")); }}};
}

// In SELECT, A sound.zod.mdb clicked, then one Down at a time, each let rest: the damaged file
// (its damage told, and "Error opening database") and the locked one (told after one wait,
// the program holding it named) are not chosen: SELECTED DATABASE and the list's mark stay on
// A, the file every button acts on. Yet the next Down moves on from the file refused, so the
// third Down reaches D and chooses it, and Up from there passes both again back to A. (The
// mark went back to A and took the keys with it: each next Down landed on B again.)
TEST(ListHighlight, SingleDownsInSelectPassAFileThatIsDamagedAndOneThatIsLocked) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    KeysFolder keys(r);
    EventsDatabaseWindow& select = keys.open_select();
    QListWidget* files = select.chooser().file_list();
    click_line_reading(files, "A sound.zod.mdb");
    files->setFocus();
    r.messages.clear();
    const struct {
        Qt::Key key;
        const char* refused;  // the file the key stops on, where it is refused
        const char* said;     // the last message's first words
        const char* chosen;   // the file chosen after the key
    } steps[] = {
        {Qt::Key_Down, "B damaged.zod.mdb", "Error opening database", "A sound.zod.mdb"},
        {Qt::Key_Down, "C locked.zod.mdb", "Error opening database\n\nThe events database", "A sound.zod.mdb"},
        {Qt::Key_Down, nullptr, nullptr, "D sound.zod.mdb"},
        {Qt::Key_Up, "C locked.zod.mdb", "Error opening database\n\nThe events database", "D sound.zod.mdb"},
        {Qt::Key_Up, "B damaged.zod.mdb", "Error opening database", "D sound.zod.mdb"},
        {Qt::Key_Up, nullptr, nullptr, "A sound.zod.mdb"},
    };
    int n = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE("key " + std::to_string(++n));
        r.messages.clear();
        key_at_rest(files, step.key);
        if (step.refused) {
            ASSERT_FALSE(r.messages.empty()) << step.refused << " was chosen";
            EXPECT_TRUE(r.messages.last().text.starts_with(step.said)) << r.messages.last().text;
            EXPECT_EQ(files->currentItem()->text().toStdString(), step.refused) << "the keys stay on it";
        } else {
            EXPECT_TRUE(r.messages.empty()) << test::all_told(r.messages);
        }
        EXPECT_EQ(highlighted(files), step.chosen);
        EXPECT_EQ(select.chooser().chosen_file(), step.chosen);
        const std::string label = step.chosen;
        EXPECT_EQ(select.sel_file()->text().toStdString(), QString::fromStdString(label.substr(0, label.size() - 8)).toUpper().toStdString());
    }
    EXPECT_EQ(r.program.events.db_path + r.program.events.db_name, keys.folder + "A sound.zod.mdb");
    press(select.button("cancel"));
}

// SELECT and ORGANISE EVENTS, A sound.zod.mdb clicked, and Down onto D sound.zod.mdb, which no
// check has found sound: let rest, D is checked whole under the busy pointer, in both windows.
// Left at once after the Down instead, by Escape, by a click on EXIT or (ORGANISE EVENTS) by
// the close box, the window closes at once and checks nothing: leaving acts on no choice. (The
// Escape waited for the whole check of the file passed, and ORGANISE EVENTS checked it under
// the plain arrow.)
TEST(ListHighlight, AFileTheKeysStopOnIsCheckedUnderTheBusyPointerAndOneLeftAtOnceIsNotChecked) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    KeysFolder keys(r);
    const std::string active = r.program.events.db_path + r.program.events.db_name;
    // Each way to the window's file list, with the window, and the side's file.
    const struct {
        const char* window;
        std::function<QWidget&()> open;
        std::function<QListWidget*(QWidget&)> files;
        std::function<std::string()> chosen;
    } windows[] = {
        {"SELECT",
         [&]() -> QWidget& { return keys.open_select(); },
         [&](QWidget&) { return r.shell.events_database_window().chooser().file_list(); },
         [&] { return r.program.events.db_path + r.program.events.db_name; }},
        {"ORGANISE EVENTS",
         [&]() -> QWidget& { return keys.open_organise(); },
         [&](QWidget&) { return r.shell.event_transfer_window().chooser(Side::left).file_list(); },
         [&] { return r.shell.event_transfer_window().model().side(Side::left).file(); }},
    };
    const struct {
        const char* what;
        std::function<void(QWidget& window, QListWidget* files)> leave;
        bool organise_only;
    } ways[] = {
        {"Escape", [](QWidget&, QListWidget* files) { QTest::keyClick(files, Qt::Key_Escape); }, false},
        {"a click on EXIT",
         [](QWidget& window, QListWidget*) {
             for (QPushButton* button : window.findChildren<QPushButton*>())
                 if (button->text() == "EXIT") QTest::mouseClick(button, Qt::LeftButton);
         },
         false},
        {"the close box", [](QWidget& window, QListWidget*) { RunningEventTools::close_box(window); }, true},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        QWidget& window = w.open();
        QListWidget* files = w.files(window);
        click_line_reading(files, "A sound.zod.mdb");
        files->setFocus();
        keys.touch("D sound.zod.mdb");
        keys.note_checks();
        for (int i = 0; i < 3; ++i) QTest::keyClick(files, Qt::Key_Down);
        ASSERT_EQ(highlighted(files), "D sound.zod.mdb");
        ASSERT_TRUE(test::keys_rest());
        EXPECT_EQ(keys.checked, std::vector<std::string>{"D sound.zod.mdb"});
        EXPECT_EQ(keys.busy, std::vector<bool>{true}) << "the busy pointer shows as the file is checked";
        EXPECT_EQ(w.chosen(), keys.folder + "D sound.zod.mdb");
        click_line_reading(files, "A sound.zod.mdb");
        for (const auto& way : ways) {
            if (way.organise_only && std::string(w.window) == "SELECT") continue;
            SCOPED_TRACE(way.what);
            if (!window.isVisible()) {
                w.open();
                click_line_reading(files, "A sound.zod.mdb");
            }
            // E changed since any check: a choice of it would check it whole.
            keys.touch("E sound.zod.mdb");
            keys.checked.clear();
            files->setFocus();
            r.messages.clear();
            QTest::keyClick(files, Qt::Key_End);
            ASSERT_EQ(highlighted(files), "E sound.zod.mdb");
            way.leave(window, files);
            settle();
            EXPECT_FALSE(window.isVisible()) << "the window closes at once";
            EXPECT_FALSE(test::a_key_choice_waits());
            ASSERT_TRUE(test::keys_rest());
            // What the window goes back to may be checked as it is opened again; the file passed
            // is not.
            EXPECT_EQ(std::count(keys.checked.begin(), keys.checked.end(), "E sound.zod.mdb"), 0)
                << ::testing::PrintToString(keys.checked);
            EXPECT_TRUE(r.messages.empty()) << test::all_told(r.messages);
            if (std::string(w.window) == "SELECT")
                EXPECT_EQ(w.chosen(), active) << "EXIT went back to the active database";
            else
                EXPECT_EQ(w.chosen(), keys.folder + "A sound.zod.mdb") << "the side keeps the file clicked";
        }
    }
}

// SELECT and ORGANISE EVENTS, A sound.zod.mdb clicked, changed since (its check no longer
// holds), and its table clicked: the file is checked whole under the busy pointer as its table is
// read, in both windows.
TEST(ListHighlight, ATableClickedIsReadUnderTheBusyPointerInSelectAndOrganiseEvents) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    KeysFolder keys(r);
    for (const KeysWindow& w : keys_windows(keys)) {
        SCOPED_TRACE(w.window);
        click_line_reading(w.open(), "A sound.zod.mdb");
        keys.touch("A sound.zod.mdb");
        keys.note_checks();
        r.messages.clear();
        click_line_reading(w.tables(), "Events");
        EXPECT_TRUE(r.messages.empty()) << test::all_told(r.messages);
        EXPECT_EQ(keys.checked, std::vector<std::string>{"A sound.zod.mdb"});
        EXPECT_EQ(keys.busy, std::vector<bool>{true}) << "the busy pointer shows as the table is read";
        w.leave();
    }
}

// The active database without tables (another program dropped its table) clicked in SELECT,
// then a file that does not open clicked, or highlighted by the keys and let rest: DELETE
// SELECTED DATABASE, pressed with a Yes waiting for any question, is refused before anything
// is asked, as the window still shows the active database chosen, and the file stays.
TEST(ListHighlight, SelectRefusesToDeleteTheTablelessActiveDatabaseAfterAFileThatDoesNotOpen) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    const EventsLocation& events = r.program.events;
    const std::string active_name = events.db_name;
    const std::string active = events.db_path + active_name;
    // Named to be listed before the active database: Home highlights it.
    std::ofstream(events.db_path + "A broken.zod.mdb") << "not a database";
    for (const bool by_keys : {false, true}) {
        SCOPED_TRACE(by_keys ? "highlighted by the keys" : "clicked");
        ASSERT_EQ(test::sql_as_another_program(active, "DROP TABLE IF EXISTS Events"), "");
        press(r.main_button("open_db"));
        EventsDatabaseWindow& select = r.shell.events_database_window();
        QListWidget* files = select.chooser().file_list();
        click_line_reading(files, active_name);
        ASSERT_EQ(select.table_list()->count(), 0);
        r.messages.clear();
        if (by_keys) {
            files->setFocus();
            key_at_rest(files, Qt::Key_Home);
        } else {
            click_line_reading(files, "A broken.zod.mdb");
        }
        ASSERT_FALSE(r.messages.empty());
        EXPECT_EQ(r.messages.last().text, "Error opening database");
        const std::string bytes = SecondAndThird::bytes_of(active);
        delete_database_by_keys(r, select);
        ASSERT_EQ(r.messages.shown().size(), 1u) << test::all_told(r.messages);
        EXPECT_EQ(r.messages.last().title, "CANNOT DELETE THIS DATABASE");
        EXPECT_TRUE(fs::exists(active));
        EXPECT_TRUE(SecondAndThird::bytes_of(active) == bytes);
        press(select.button("cancel"));
    }
}

// A sound.zod.mdb chosen in SELECT, then Down onto the damaged file and at once a key that
// acts (Tab, which moves the focus on; Space, which chooses the line with the focus): the
// file the Down stopped on is checked first and refused, told once, and the key goes no
// further: the focus stays in the file list and the refused file is not chosen again. The
// next Tab moves the focus on.
TEST(ListHighlight, AKeyRightAfterADownOntoAFileThatDoesNotOpenGoesNoFurtherThanItsRefusal) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    KeysFolder keys(r);
    EventsDatabaseWindow& select = keys.open_select();
    QListWidget* files = select.chooser().file_list();
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Space}) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Space");
        click_line_reading(files, "A sound.zod.mdb");
        files->setFocus();
        r.messages.clear();
        QTest::keyClick(files, Qt::Key_Down);
        QTest::keyClick(files, key);
        ASSERT_TRUE(test::keys_rest());
        EXPECT_EQ(keys.told("Error opening database"), 1) << test::all_told(r.messages);
        EXPECT_EQ(QApplication::focusWidget(), files);
        EXPECT_EQ(highlighted(files), "A sound.zod.mdb");
        EXPECT_EQ(select.sel_file()->text(), "A SOUND");
    }
    QTest::keyClick(files, Qt::Key_Tab);
    settle();
    EXPECT_NE(QApplication::focusWidget(), files);
    press(select.button("cancel"));
}


// The file name as SELECTED DATABASE shows it: in capitals, without ".zod.mdb".
QString label_of(const std::string& file) {
    return QString::fromStdString(file.substr(0, file.size() - 8)).toUpper();
}

// SELECT, a file clicked, and at once after Up or Down the close box, which SELECT refuses: the
// window stays and chooses the line the key highlighted, as the keys resting choose it, so the
// line highlighted is the file SELECTED DATABASE names, whose tables are listed, and that DELETE
// SELECTED DATABASE asks of. D sound.zod.mdb, which no check has found sound, is checked under
// the busy pointer and chosen, and the refusal of the close told; the damaged file is refused in
// its one message, the close going no further, and the highlight is back on the file clicked.
// (The close let the key's line go unchosen while the list kept it highlighted: the buttons
// acted on the file clicked before, and the question named it.)
TEST(ListHighlight, SelectsCloseBoxRightAfterAKeyLeavesTheLineHighlightedTheFileActedOn) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    KeysFolder keys(r);
    EventsDatabaseWindow& select = keys.open_select();
    QListWidget* files = select.chooser().file_list();
    const struct {
        const char* clicked;
        Qt::Key key;
        const char* passed;  // the file the key highlights
        const char* chosen;  // the file chosen after the close box
        std::string told;    // the one message's first words
    } cases[] = {
        {"E sound.zod.mdb", Qt::Key_Up, "D sound.zod.mdb", "D sound.zod.mdb", "You can't close windows in VELMORAK"},
        {"A sound.zod.mdb", Qt::Key_Down, "B damaged.zod.mdb", "A sound.zod.mdb",
         "Error opening database\n\nThe database file '" + keys.folder + "B damaged.zod.mdb' is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passed);
        click_line_reading(files, c.clicked);
        keys.touch(c.passed);
        files->setFocus();
        keys.note_checks();
        r.messages.clear();
        QTest::keyClick(files, c.key);
        ASSERT_EQ(highlighted(files), c.passed);
        EXPECT_FALSE(RunningEventTools::close_box(select));
        settle();
        EXPECT_TRUE(select.isVisible());
        EXPECT_FALSE(test::a_key_choice_waits());
        ASSERT_EQ(r.messages.shown().size(), 1u) << test::all_told(r.messages);
        EXPECT_TRUE(r.messages.last().text.starts_with(c.told)) << r.messages.last().text;
        EXPECT_EQ(keys.checked, std::vector<std::string>{c.passed});
        EXPECT_EQ(keys.busy, std::vector<bool>{true}) << "the busy pointer shows as the file is checked";
        EXPECT_EQ(highlighted(files), c.chosen);
        EXPECT_EQ(select.chooser().chosen_file(), c.chosen);
        EXPECT_EQ(select.sel_file()->text(), label_of(c.chosen));
        ASSERT_EQ(select.table_list()->count(), 1);
        delete_database_by_keys(r, select);
        ASSERT_FALSE(r.messages.empty());
        EXPECT_EQ(r.messages.shown().front().text,
                  "Are you sure you want to delete the selected database?\n\nIt is the events database " +
                      keys.folder + c.chosen + ".");
        EXPECT_TRUE(fs::exists(keys.folder + c.chosen)) << "its table keeps it";
    }
    press(select.button("cancel"));
}

// A damaged file reached by Down (let rest) or by a click, in SELECT and in ORGANISE EVENTS, is
// told in one message: "Error opening database", then the damage, naming the file. (SELECT gave
// two: the damage, and then "Error opening database" alone.)
TEST(ListHighlight, ADamagedFileReachedByAKeyOrAClickIsToldInOneMessageInSelectAndOrganiseEvents) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    KeysFolder keys(r);
    const std::string damage = "Error opening database\n\nThe database file '" + keys.folder +
                               "B damaged.zod.mdb' is damaged";
    for (const KeysWindow& w : keys_windows(keys)) for (const bool by_key : {true, false}) {
        SCOPED_TRACE(std::string(w.window) + (by_key ? ", Down" : ", a click"));
        QListWidget* files = w.open();
        click_line_reading(files, "A sound.zod.mdb");
        r.messages.clear();
        if (by_key) {
            files->setFocus();
            key_at_rest(files, Qt::Key_Down);
        } else {
            click_line_reading(files, "B damaged.zod.mdb");
        }
        ASSERT_EQ(r.messages.shown().size(), 1u) << test::all_told(r.messages);
        EXPECT_TRUE(r.messages.last().text.starts_with(damage)) << r.messages.last().text;
        w.leave();
    }
}

}  // namespace
}  // namespace velmorak
