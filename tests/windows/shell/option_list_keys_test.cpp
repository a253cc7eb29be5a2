// The main window's option lists moved by the keys in the running program: the line a list
// shows chosen is the line Down and Up move from, at the start (the house system lists, filled
// at the start, and the lists the option database fills as they get the focus), after a choice
// and after a refill.

#include "windows/shell/main_window.h"
#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <sqlite3.h>

namespace velmorak {
namespace {
namespace list_keys {

using test::settle;

// The option database of the program's folder as another program changes it: `sql` run on it.
void change_option_database(const std::filesystem::path& option_file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(option_file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The record field a list's choice is written into, as the program reads it.
std::string field_of(Program& p, const OptionListInfo& info) {
    return (info.record == OptionRecord::program_options ? p.program_options.field(info.field)
                                                         : p.chart_options.field(info.field))
        .text_or_empty();
}

// Each list given the focus in the frame's order (the house system list first, then Tab) and
// moved one line by `key`: it shows the line before or after the one it showed as it got the
// focus, in its own order, and that choice is written (at the first or last line the key
// chooses nothing).
void every_list_moves_from_what_it_shows(test::ShellInDataFolder& s, Qt::Key key) {
    MainWindow& main = s.shell.main_window();
    main.activateWindow();
    main.option_list(OptionList::selected_house_system)->setFocus(Qt::MouseFocusReason);
    settle();
    for (const OptionListInfo& info : option_lists()) {
        SCOPED_TRACE(std::string(info.name));
        QComboBox* list = main.option_list(info.list);
        if (info.list != OptionList::selected_house_system) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            settle();
        }
        ASSERT_TRUE(list->hasFocus());
        const QString shown = list->currentText();
        const int at = list->findText(shown);
        ASSERT_GE(at, 0) << shown.toStdString() << " is no line of the list";
        const int to = std::clamp(at + (key == Qt::Key_Down ? 1 : -1), 0, list->count() - 1);
        QTest::keyClick(list, key);
        settle();
        SCOPED_TRACE("from " + shown.toStdString());
        EXPECT_EQ(list->currentText().toStdString(), list->itemText(to).toStdString());
        EXPECT_EQ(list->currentIndex(), to);
        if (to != at) {
            EXPECT_EQ(field_of(s.program, info), list->itemText(to).toStdString());
        }
    }
}

// The stored choices each inside their list where the database offers one: the zodiacs
// "Draconic" (after "Tropical", before the zodiac table's names); the house systems, aspect
// sets and colour sets as delivered (Placidus, Porphyry; Standard, after "All aspects", last;
// Screen and Printer, after "None", last). Each list is moved down, then up, twice in turn;
// each program starts afresh for each first key.
TEST(OptionListKeys, DownAndUpMoveEachListFromTheLineItShows) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    for (const Qt::Key first : {Qt::Key_Down, Qt::Key_Up}) {
        SCOPED_TRACE(first == Qt::Key_Down ? "Down first" : "Up first");
        const Qt::Key second = first == Qt::Key_Down ? Qt::Key_Up : Qt::Key_Down;
        test::ShellInDataFolder s("velmorak_list_keys_");
        change_option_database(s.folder.path() / "option.mdb",
                               "UPDATE options SET zodiac = 'Draconic', zodiac_ephemeris = 'Draconic';"
                               "UPDATE option_name SET listings_zodiac = 'Draconic';");
        s.shell.start();
        settle();
        ASSERT_TRUE(s.shell.main_window().isVisible());
        ASSERT_EQ(s.shell.main_window().option_list(OptionList::selected_zodiac)->currentText(), "Draconic");
        for (const Qt::Key key : {first, first, second, second}) {
            every_list_moves_from_what_it_shows(s, key);
            if (::testing::Test::HasFatalFailure()) break;
        }
        EXPECT_TRUE(s.messages.empty()) << s.messages.last().text;
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    }
}

// The house system another program stored in option.mdb comes into the program when a choice
// of the ephemeris zodiac reloads the ephemeris options, and onto the house system list when a
// choice of the charts' zodiac refreshes the main window, the house system list not having the
// focus meanwhile: Down then moves the house system list on from the other program's house
// system. (It moved on from the house system the list showed at the start.)
TEST(OptionListKeys, TheKeysMoveTheHouseSystemListOnFromAHouseSystemAnotherProgramStored) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    test::ShellInDataFolder s("velmorak_list_keys_other_");
    const std::filesystem::path option_file = s.folder.path() / "option.mdb";
    s.shell.start();
    settle();
    MainWindow& main = s.shell.main_window();
    ASSERT_TRUE(main.isVisible());
    main.activateWindow();
    QComboBox* house = main.option_list(OptionList::selected_house_system);
    ASSERT_EQ(house->currentText().toStdString(), "Placidus");
    change_option_database(option_file, "UPDATE options SET house_system = 'Koch'");

    for (const OptionList clicked : {OptionList::ephemeris_zodiac, OptionList::selected_zodiac}) {
        QComboBox* list = main.option_list(clicked);
        list->setFocus(Qt::MouseFocusReason);
        settle();
        QTest::keyClick(list, Qt::Key_Down);
        settle();
    }
    ASSERT_EQ(house->currentText().toStdString(), "Koch");

    house->setFocus(Qt::MouseFocusReason);
    settle();
    QTest::keyClick(house, Qt::Key_Down);
    settle();
    EXPECT_EQ(house->currentText().toStdString(), "Topocentric");
    EXPECT_EQ(s.program.chart_options.field("house_system").text_or_empty(), "Topocentric");
    EXPECT_TRUE(s.messages.empty()) << s.messages.last().text;
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
}

}  // namespace list_keys
}  // namespace
}  // namespace velmorak
