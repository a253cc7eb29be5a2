// One VELMORAK per data folder: a start on a folder that another process holds says so,
// naming the folder, and ends before it reads or writes anything there; a holder that
// was killed keeps no start out.

#include "windows/charts/chart_window.h"
#include "windows/shell/main_window.h"
#include "windows/shell/shell_fixture.h"
#include "support/fuse_view.h"
#include "support/other_process.h"
#include "support/program_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using test::have_test_data;
using test::kNoTestData;

// Every entry of a folder with the bytes of its plain files (links as their targets' names).
std::map<std::string, std::string> folder_state(const fs::path& folder) {
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string content;
        if (entry.is_symlink()) {
            content = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            content = bytes.str();
        }
        state[entry.path().filename().string()] = content;
    }
    return state;
}

std::optional<db::DataFolderLock> held_in_child;

TEST(OneProgramPerDataFolder, AStartOnAFolderAnotherProcessHoldsSaysSoNamingItAndEndsHavingTouchedNothing) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::ShellInDataFolder second("velmorak_second_start_");
    const fs::path folder = second.folder.path();
    test::OtherProcess first([&] {
        held_in_child = db::DataFolderLock::take(folder);
        if (!held_in_child) throw std::runtime_error("not taken");
    });
    const auto before = folder_state(folder);
    EXPECT_THROW(second.shell.start(), FatalError);
    ASSERT_EQ(second.messages.shown().size(), 1u);
    const Message& told = second.messages.last();
    EXPECT_EQ(told.title, "VELMORAK");
    EXPECT_EQ(told.icon, MessageIcon::Exclamation);
    EXPECT_NE(told.text.find(folder.string()), std::string::npos) << told.text;
    EXPECT_NE(told.text.find("Another VELMORAK"), std::string::npos) << told.text;
    EXPECT_EQ(folder_state(folder), before) << "no file of the folder was made, changed or removed";
    EXPECT_FALSE(second.program.reference_databases.stars_recordset) << "no database was opened";
    // The first goes on holding it.
    EXPECT_FALSE(db::DataFolderLock::take(folder).has_value());
}

TEST(OneProgramPerDataFolder, AKilledHolderKeepsNoStartOutAndTheStartedProgramHoldsTheFolder) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::ShellInDataFolder next("velmorak_after_kill_");
    const fs::path folder = next.folder.path();
    {
        test::OtherProcess killed([&] {
            held_in_child = db::DataFolderLock::take(folder);
            if (!held_in_child) throw std::runtime_error("not taken");
        });
        killed.kill();
    }
    next.shell.start();
    test::settle();
    EXPECT_TRUE(next.messages.empty()) << next.messages.last().text;
    EXPECT_TRUE(next.shell.main_window().isVisible());
    EXPECT_TRUE(db::DataFolderLock::held_by_this_process(folder));
    // A start by another process is refused now.
    EXPECT_THROW(test::OtherProcess([&] {
                     if (!db::DataFolderLock::take(folder)) throw std::runtime_error("refused");
                 }),
                 std::runtime_error);
    next.shell.main_window().hide();
    next.shell.chart_window().hide();
}

// A VELMORAK started as a user starts it through a second mount of a data folder in use (a FUSE
// view, as bindfs or a network share of the same disk gives it, where the system's lock on the
// folder's own path is not seen), or in the folder itself while the holder came through the
// view, says so, naming the folder it was given, and ends before its main window, having touched
// nothing; once the holder was killed, a start through the view comes up. (A start through the
// view came up beside the holder.)
TEST(OneProgramPerDataFolder, AStartThroughASecondMountOfAFolderInUseSaysSoAndEnds) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::TestDataFolder folder("velmorak_second_mount_");
    const fs::path data = folder.path();
    const test::FuseView view(data, data.string() + ".view");
    if (!view.mounted()) GTEST_SKIP() << view.why_not();
    const struct {
        const char* what;
        fs::path holder, started;
    } cases[] = {{"held in the folder, started through the view", data, view.path()},
                 {"held through the view, started in the folder", view.path(), data}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::OtherProcess holder([&] {
            held_in_child = db::DataFolderLock::take(c.holder);
            if (!held_in_child) throw std::runtime_error("not taken");
        });
        const auto before = folder_state(data);
        const test::ProgramStart start = test::start_program_in(c.started);
        EXPECT_TRUE(start.ended_in_time);
        EXPECT_FALSE(start.main_window_shown);
        ASSERT_EQ(start.texts.size(), 1u);
        EXPECT_NE(start.texts[0].find("Another VELMORAK"), std::string::npos) << start.texts[0];
        EXPECT_NE(start.texts[0].find(c.started.string()), std::string::npos) << start.texts[0];
        EXPECT_EQ(folder_state(data), before) << "no file of the folder was made, changed or removed";
        holder.kill();
    }
    const test::ProgramStart start = test::start_program_in(view.path());
    EXPECT_TRUE(start.main_window_shown) << (start.texts.empty() ? "" : start.texts[0]);
}

}  // namespace
}  // namespace velmorak
