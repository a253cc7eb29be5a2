// The running program where its files cannot grow: option.mdb refusing every write (a
// file-size limit, `ulimit -f`, or a disk that filled after the start), and a start that could
// not make its default events database. Choices made in SELECT, ORGANISE EVENTS and the main
// window are told once as not remembered and stand while the program runs; SELECT always has a
// way back to the main window.

#include "running_events.h"

#include "data/events_fixture.h"
#include "support/file_size_limit.h"
#include "support/small_disk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>


namespace velmorak {
namespace {
namespace no_room {

namespace fs = std::filesystem;
using test::RunningEventTools;
using test::click_line_reading;
using test::settle;

void click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
}

std::string bytes_of(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A field of the option record as another connection reads it from option.mdb.
std::string stored(const std::string& option_file, const char* table, const char* field) {
    auto rs = db::Database::open(option_file)->open_table(table);
    rs->move_first();
    return rs->get(field).text_or_empty();
}

// No message of a run-time error among those shown.
std::string runtime_errors(const test::AnsweringMessages& messages) {
    std::string found;
    for (const Message& m : messages.shown())
        if (m.text.find("Run-time error") != std::string::npos) found += m.text + "\n";
    return found;
}

const char* const kNotRemembered = "VELMORAK cannot remember this choice for the next start: option.mdb of the data "
                                   "folder ";
const char* const kGoesOn = "VELMORAK goes on with it. What is chosen while option.mdb cannot be written holds until "
                            "VELMORAK ends, and is remembered as soon as option.mdb takes a write again.";

// A program whose files may grow no larger than 8 KB (`ulimit -f 8`), less than option.mdb:
// Second.zod.mdb clicked in SELECT with its table Friends and OPEN SELECTED TABLE, ORGANISE
// EVENTS opened and left by EXIT, and the main window's zodiac list moved by the keys. Each
// writes option.mdb, which is refused: one message says the choice is not remembered, with the
// limit named, and nothing ends the program (the first write ended it with "Run-time error
// '3043'"). The choices stand: Second's Friends is the table in use and the charts take the
// zodiac chosen, option.mdb stays byte for byte. Without the limit, the next write (the zodiac
// list again) stores every choice refused and says nothing.
TEST(NoRoomForOptions, ChoicesOptionMdbCannotTakeAreToldOnceAndStandUntilItTakesAWrite) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningEventTools r;
    const std::string second = r.program.events.db_path + "Second.zod.mdb";
    test::add_event(*test::make_events_database(second, {"Friends"}), "Friends", "Dale", "X");
    const std::string option_file = r.program.data_folder + "/option.mdb";
    const std::string option_bytes = bytes_of(option_file);
    MainWindow& main = r.shell.main_window();
    QComboBox* zodiac = main.option_list(OptionList::selected_zodiac);
    std::string zodiac_chosen;

    test::in_process_with_file_size_limit(8192, [&] {
        click(r.main_button("open_db"));
        EventsDatabaseWindow& select = r.shell.events_database_window();
        click_line_reading(select.chooser().file_list(), "Second.zod.mdb");
        click_line_reading(select.table_list(), "Friends");
        click(select.button("exit"));
        EXPECT_FALSE(select.isVisible());
        click(r.main_button("organize"));
        EventTransferWindow& organise = r.shell.event_transfer_window();
        EXPECT_TRUE(organise.isVisible());
        click(organise.button("exit"));
        EXPECT_FALSE(organise.isVisible());
        zodiac->setFocus();
        const QString before = zodiac->currentText();
        QTest::keyClick(zodiac, Qt::Key_Down);
        settle();
        zodiac_chosen = zodiac->currentText().toStdString();
        EXPECT_NE(zodiac->currentText(), before) << "the keys chose another zodiac";
    });
    EXPECT_EQ(runtime_errors(r.messages), "");
    ASSERT_EQ(r.messages.shown().size(), 1u) << test::all_told(r.messages);
    const std::string& told = r.messages.last().text;
    EXPECT_TRUE(told.starts_with(kNotRemembered + r.program.data_folder +
                                 " cannot be written: VELMORAK may write no file larger than 8,192 bytes (8.0 KB), "
                                 "the file-size limit it was started with (ulimit -f)"))
        << told;
    EXPECT_TRUE(told.ends_with(kGoesOn)) << told;
    EXPECT_TRUE(bytes_of(option_file) == option_bytes) << "option.mdb changed";
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(r.program.events.events_database->path(), second);
    EXPECT_EQ(r.program.events.events_recordset->table_name(), "Friends");
    EXPECT_EQ(main.findChild<QLabel*>("Ac_db")->text(), "SECOND");
    load_chart_options(r.program.chart_options, r.program.current_option_set);
    EXPECT_EQ(r.program.current_option_set.current_zodiac, zodiac_chosen) << "the charts take the zodiac chosen";

    r.messages.clear();
    zodiac->setFocus();
    QTest::keyClick(zodiac, Qt::Key_Up);
    settle();
    EXPECT_TRUE(r.messages.empty()) << test::all_told(r.messages);
    EXPECT_EQ(stored(option_file, "option_name", "db_name"), "Second.zod.mdb");
    EXPECT_EQ(stored(option_file, "option_name", "DB_TABLE"), "Friends");
    EXPECT_EQ(stored(option_file, "options", "zodiac"), zodiac->currentText().toStdString());
}

// The same on a disk that filled after the start (a file system of the test's own, which only
// a test run on its own may mount): Second.zod.mdb clicked in SELECT, and EXIT. Each choice
// writes option.mdb, which the full disk refuses: one message says so in the words every
// refusal for want of room uses, and the program goes on to the main window with the database
// in use before. (A click on any events database ended the program.)
TEST(NoRoomForOptions, SelectOnADiskThatFilledAfterTheStartTellsOnceAndGoesOn) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    const test::TemporaryFolderOnASmallDisk disk("velmorak_full_disk_");
    if (!disk.refused.empty()) GTEST_SKIP() << disk.refused;
    {
        RunningEventTools r;
        const std::string in_use = r.program.events.events_database->path();
        const std::string second = r.program.events.db_path + "Second.zod.mdb";
        test::make_events_database(second, {"Friends"}).reset();
        const std::string option_file = r.program.data_folder + "/option.mdb";
        const std::string option_bytes = bytes_of(option_file);
        ASSERT_TRUE(test::fill_disk(r.folder.path()));

        click(r.main_button("open_db"));
        EventsDatabaseWindow& select = r.shell.events_database_window();
        click_line_reading(select.chooser().file_list(), "Second.zod.mdb");
        EXPECT_EQ(select.sel_file()->text(), "SECOND") << "the choice stands";
        click(select.button("cancel"));
        EXPECT_FALSE(select.isVisible());
        EXPECT_TRUE(r.shell.main_window().isVisible());
        EXPECT_EQ(runtime_errors(r.messages), "");
        ASSERT_EQ(r.messages.shown().size(), 1u) << test::all_told(r.messages);
        EXPECT_TRUE(r.messages.last().text.starts_with(kNotRemembered + r.program.data_folder +
                                                       " cannot be written: The disk is full: nothing was written to '" +
                                                       option_file + "'"))
            << r.messages.last().text;
        EXPECT_TRUE(bytes_of(option_file) == option_bytes) << "option.mdb changed";
        EXPECT_EQ(r.program.events.events_database->path(), in_use);
        fs::remove(r.folder.path() / "filler");
    }
}

// A start under a file-size limit of 16 KB, which cannot make the default events database and
// goes on without one; SELECT, where CREATE DATABASE, its name typed by keys, finds no room
// either (8 KB). Escape leads back to the main window, still without an events database, and
// nothing ends the program. SELECT shows EXIT though there is no database and table to go back
// to: it hid EXIT, refused the close box and could not be left but by OPEN SELECTED TABLE.
TEST(NoRoomForOptions, SelectWithoutAnEventsDatabaseToGoBackToIsLeftByEscape) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    test::ShellInDataFolder s("velmorak_no_events_file_");
    test::in_process_with_file_size_limit(16 << 10, [&] {
        s.shell.start();
        settle();
    });
    ASSERT_FALSE(s.program.events.events_database) << "the start made its default database";
    MainWindow& main = s.shell.main_window();
    ASSERT_TRUE(main.isVisible());
    s.messages.clear();

    click(main.findChild<QPushButton*>("open_db"));
    EventsDatabaseWindow& select = s.shell.events_database_window();
    ASSERT_TRUE(select.isVisible());
    EXPECT_TRUE(select.button("cancel")->isVisible()) << "EXIT leads back";
    test::in_process_with_file_size_limit(8192, [&] {
        click(select.button("create_db"));
        select.new_database_name()->setFocus();
        QTest::keyClicks(select.new_database_name(), "New");
        QTest::keyClick(select.new_database_name(), Qt::Key_Return);
        settle();
    });
    ASSERT_EQ(s.messages.shown().size(), 1u) << test::all_told(s.messages);
    EXPECT_TRUE(s.messages.last().text.starts_with("The database could not be made: VELMORAK may write no file"))
        << s.messages.last().text;
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused && focused->window() == &select ? focused : &select, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(select.isVisible());
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(s.program.events.events_database);
    EXPECT_EQ(main.findChild<QLabel*>("Ac_db")->text(), "");
    EXPECT_EQ(s.messages.shown().size(), 1u) << test::all_told(s.messages);
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
}

}  // namespace no_room
}  // namespace
}  // namespace velmorak
