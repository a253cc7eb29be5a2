// The main window's option lists in a program whose option.mdb takes no write: started under
// a file-size limit (`ulimit -f`) smaller than option.mdb, or with option.mdb's disk full.
// Every list is given the focus and moved by the keys, as a user goes down the frame and back:
// the first refused choice is told once, every later focus and move goes on (a focus re-reads
// the list's table of option.mdb), the choices stand for the run, option.mdb is left as it
// was with no journal beside it, and the first write it takes again stores them all.

#include "support/file_size_limit.h"
#include "support/small_disk.h"
#include "windows/shell/main_window.h"
#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <sqlite3.h>

namespace velmorak {
namespace {
namespace lists_no_room {

namespace fs = std::filesystem;
using test::settle;

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A field of option.mdb as another connection reads it.
std::string stored(const fs::path& option_file, const OptionListInfo& info) {
    auto rs = db::Database::open(option_file.string())
                  ->open_table(info.record == OptionRecord::program_options ? "option_name" : "options");
    rs->move_first();
    return rs->get(info.field).text_or_empty();
}

std::string all_told(const RecordingMessages& messages) {
    std::string all;
    for (const Message& m : messages.shown()) all += m.title + ": " + m.text + "\n--\n";
    return all;
}

// A key pressed where the keyboard's focus is, as a keyboard delivers it.
void press(Qt::Key key) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "no widget has the focus";
    QTest::keyClick(focused, key);
    settle();
}

// The house system list given the focus, then each list of the frame in turn by Tab, each
// moved one line by `key`: what each list shows after it, in the frame's order.
std::vector<std::string> move_every_list(MainWindow& main, Qt::Key key) {
    std::vector<std::string> shown;
    main.activateWindow();
    main.option_list(OptionList::selected_house_system)->setFocus(Qt::MouseFocusReason);
    settle();
    for (const OptionListInfo& info : option_lists()) {
        QComboBox* list = main.option_list(info.list);
        if (info.list != OptionList::selected_house_system) press(Qt::Key_Tab);
        EXPECT_TRUE(list->hasFocus()) << std::string(info.name) << " has not the focus";
        press(key);
        shown.push_back(list->currentText().toStdString());
    }
    return shown;
}

// The program started in a data folder of its own under a file-size limit of `limit` bytes
// (none: 0), its disk filled once it has started where `fill_disk` says so, and every list
// moved down and then up: one message, the refusal in `words`, and the program up with the
// choices; then, without the limit and with room again, one move stores them all.
void choices_stand_while_option_mdb_takes_no_write(rlim_t limit, bool fill_disk, const std::string& words) {
    test::ShellInDataFolder s("velmorak_lists_no_room_");
    const fs::path option_file = s.folder.path() / "option.mdb";
    MainWindow* shown = nullptr;
    std::vector<std::string> down, up;
    std::string option_bytes;
    const auto run = [&] {
        s.shell.start();
        settle();
        shown = &s.shell.main_window();
        ASSERT_TRUE(shown->isVisible());
        s.messages.clear();
        option_bytes = bytes_of(option_file);
        if (fill_disk) {
            ASSERT_TRUE(test::fill_disk(s.folder.path()));
        }
        down = move_every_list(*shown, Qt::Key_Down);
        up = move_every_list(*shown, Qt::Key_Up);
    };
    if (limit != 0) {
        test::in_process_with_file_size_limit(limit, run);
    } else {
        run();
    }
    ASSERT_NE(shown, nullptr);
    MainWindow& main = *shown;
    ASSERT_EQ(s.messages.shown().size(), 1u) << all_told(s.messages);
    EXPECT_TRUE(s.messages.last().text.starts_with("VELMORAK cannot remember this choice for the next start: "))
        << s.messages.last().text;
    EXPECT_NE(s.messages.last().text.find(words), std::string::npos) << s.messages.last().text;
    EXPECT_TRUE(main.isVisible());
    EXPECT_NE(down, up) << "the keys chose nothing";
    EXPECT_TRUE(bytes_of(option_file) == option_bytes) << "option.mdb changed";
    EXPECT_FALSE(fs::exists(option_file.string() + "-journal")) << "a journal was left beside option.mdb";

    // The choices stand: the lists show them, the record's readers and the charts take them.
    const CurrentOptionSet& current = s.program.current_option_set;
    for (std::size_t k = 0; k < option_lists().size(); ++k) {
        const OptionListInfo& info = option_lists()[k];
        SCOPED_TRACE(std::string(info.name));
        EXPECT_EQ(main.option_list(info.list)->currentText().toStdString(), up[k]);
        const db::Value value = info.record == OptionRecord::program_options ? s.program.program_options.field(info.field)
                                                                             : s.program.chart_options.field(info.field);
        EXPECT_EQ(value.text_or_empty(), up[k]);
    }
    // The ephemeris lists, moved after the charts' lists, leave the ephemeris options in the
    // current set: their zodiac and aspect set.
    EXPECT_EQ(current.house_system, up[0]);
    EXPECT_EQ(current.current_zodiac, up[6]);
    EXPECT_EQ(current.current_aspect_set, up[7]);

    // option.mdb takes writes again: the next move stores every choice, and nothing is told.
    fs::remove(s.folder.path() / "filler");
    s.messages.clear();
    down = move_every_list(main, Qt::Key_Down);
    EXPECT_TRUE(s.messages.empty()) << all_told(s.messages);
    for (std::size_t k = 0; k < option_lists().size(); ++k)
        EXPECT_EQ(stored(option_file, option_lists()[k]), down[k]) << option_lists()[k].name;
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
}

// Started under `ulimit -f 16`: option.mdb is larger, so each choice is refused (a journal fits
// under the limit; a page of the record does not). The focus given to "Zodiac in charts" after
// the refused house system ended the program with "Fatal Error in SELECTED ZODIAC-GOT FOCUS /
// QZ27-Error 3043" (the refused write had left a journal that the list's read had to roll
// back, which the limit refused too).
TEST(OptionListsWithoutRoom, EveryListMovedByKeysUnderAFileSizeLimitIsToldOnceAndStands) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    choices_stand_while_option_mdb_takes_no_write(16 << 10, false,
                                                  "VELMORAK may write no file larger than 16,384 bytes (16.0 KB), the "
                                                  "file-size limit it was started with (ulimit -f)");
}

// The same with option.mdb's disk full (a file system of the test's own, which only a test
// run on its own may mount), filled once the program has started.
TEST(OptionListsWithoutRoom, EveryListMovedByKeysOnAFullDiskIsToldOnceAndStands) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    const test::TemporaryFolderOnASmallDisk disk("velmorak_full_lists_disk_");
    if (!disk.refused.empty()) GTEST_SKIP() << disk.refused;
    choices_stand_while_option_mdb_takes_no_write(0, true, "The disk is full");
}

// The program started in its data folder: whether the main window shows.
bool started(test::ShellInDataFolder& s) {
    s.shell.start();
    settle();
    return s.shell.main_window().isVisible();
}

// The house system list given the focus and moved by `keys` under a file-size limit of 12 KB
// (`ulimit -f 12`: every table of option.mdb lies past it), the program started in a data
// folder of its own: what the list shows after each key.
std::vector<std::string> move_house_systems_under_a_limit(test::ShellInDataFolder& s, std::initializer_list<Qt::Key> keys) {
    std::vector<std::string> shown;
    test::in_process_with_file_size_limit(12 << 10, [&] {
        MainWindow& main = s.shell.main_window();
        main.activateWindow();
        QComboBox* house = main.option_list(OptionList::selected_house_system);
        house->setFocus(Qt::MouseFocusReason);
        settle();
        for (const Qt::Key key : keys) {
            press(key);
            shown.push_back(house->currentText().toStdString());
        }
    });
    return shown;
}

// Ten moves of the house system list up and down by the keys, all but two refused: two of them
// back onto the house system option.mdb holds, which the file needs no write for. The refusal
// is told once, not again at the refused moves after them, and option.mdb is left as it was.
// (The move onto the file's own value wrote nothing, yet was taken for a write the file took
// again.)
TEST(OptionListsWithoutRoom, TenRefusedMovesOfTheHouseSystemAreToldOnce) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    test::ShellInDataFolder s("velmorak_lists_told_once_");
    const fs::path option_file = s.folder.path() / "option.mdb";
    ASSERT_TRUE(started(s));
    const std::string held = stored(option_file, option_list_info(OptionList::selected_house_system));
    const std::string option_bytes = bytes_of(option_file);
    s.messages.clear();
    const std::vector<std::string> shown = move_house_systems_under_a_limit(
        s, {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up,
            Qt::Key_Up, Qt::Key_Up});
    for (std::size_t k = 0; k < shown.size(); ++k)
        ASSERT_NE(shown[k], k == 0 ? held : shown[k - 1]) << "a key chose nothing: " << ::testing::PrintToString(shown);
    ASSERT_NE(std::find(shown.begin(), shown.end() - 1, held), shown.end() - 1)
        << "no move came onto " << held << " before the last";
    EXPECT_EQ(s.messages.shown().size(), 1u) << all_told(s.messages);
    EXPECT_TRUE(bytes_of(option_file) == option_bytes) << "option.mdb changed";
    EXPECT_EQ(s.program.chart_options.field("house_system").text_or_empty(), shown.back());
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
}

// A house system chosen by the keys while option.mdb takes no write, then another program
// stores its own house system in option.mdb (a plain SQLite connection): once option.mdb
// takes writes again, the house system list left for the zodiac list (its text stored again as
// it loses the focus) and the zodiac list moved store the zodiac, and the other program's house
// system stays in the file, is read, and is shown. (The house system refused was written over it.)
TEST(OptionListsWithoutRoom, AHouseSystemAnotherProgramStoredAfterARefusedChoiceIsNotWrittenOver) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    test::ShellInDataFolder s("velmorak_lists_other_writer_");
    const fs::path option_file = s.folder.path() / "option.mdb";
    ASSERT_TRUE(started(s));
    MainWindow& main = s.shell.main_window();
    s.messages.clear();
    const std::vector<std::string> shown = move_house_systems_under_a_limit(s, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
    ASSERT_EQ(s.messages.shown().size(), 1u) << all_told(s.messages);
    const std::string others = shown.back() == "Koch" ? "Equal" : "Koch";

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(option_file.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const std::string update = "UPDATE options SET house_system = '" + others + "'";
    EXPECT_EQ(sqlite3_exec(other, update.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    sqlite3_close(other);

    const std::string zodiac_before = main.option_list(OptionList::selected_zodiac)->currentText().toStdString();
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_TRUE(main.option_list(OptionList::selected_zodiac)->hasFocus());
    press(Qt::Key_Down);
    const std::string zodiac = main.option_list(OptionList::selected_zodiac)->currentText().toStdString();
    ASSERT_NE(zodiac, zodiac_before) << "the keys chose no zodiac";

    EXPECT_EQ(stored(option_file, option_list_info(OptionList::selected_house_system)), others);
    EXPECT_EQ(stored(option_file, option_list_info(OptionList::selected_zodiac)), zodiac);
    EXPECT_EQ(s.program.chart_options.field("house_system").text_or_empty(), others);
    EXPECT_EQ(s.program.current_option_set.house_system, others);
    EXPECT_EQ(main.option_list(OptionList::selected_house_system)->currentText().toStdString(), others);
    EXPECT_EQ(s.messages.shown().size(), 1u) << all_told(s.messages);
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
}

}  // namespace lists_no_room
}  // namespace
}  // namespace velmorak
