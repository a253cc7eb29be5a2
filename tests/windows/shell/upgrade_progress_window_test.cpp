// The window showing the data-folder upgrade at start-up: what it says of each step, and
// that it shows from the first report until the upgrade is done.

#include "windows/shell/upgrade_progress_model.h"
#include "windows/shell/upgrade_progress_window.h"
#include "windows/shell/shell_fixture.h"
#include "support/test_data.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCloseEvent>
#include <QCoreApplication>

#include <filesystem>

namespace velmorak {
namespace {

TEST(UpgradeProgressText, NamesTheFileTheStepAndTheRowsMerged) {
    struct Case {
        UpgradeProgress progress;
        std::string text;
        int percent;
    };
    const std::vector<Case> cases = {
        {{"stars.mdb", "checking", 0, 0}, "Checking stars.mdb for damage ...", -1},
        {{"stars.mdb", "backing up", 0, 0}, "Copying stars.mdb as it is into a backup folder ...", -1},
        {{"option.mdb, place.mdb and stars.mdb", "backing up", 0, 0},
         "Copying option.mdb, place.mdb and stars.mdb as they are into a backup folder ...", -1},
        {{"place.mdb", "merging", 12500, 133542}, "Merging place.mdb with the delivered file: 12,500 of 133,542 rows", 9},
        {{"place.mdb", "merging", 133542, 133542}, "Merging place.mdb with the delivered file: 133,542 of 133,542 rows",
         100},
        {{"option.mdb", "merging", 0, 0}, "Merging option.mdb with the delivered file: 0 of 0 rows", -1},
        {{"place.mdb", "saving", 0, 0}, "Writing the upgraded place.mdb to the disk ...", -1},
        {{"outer3.mdb", "replacing", 0, 0}, "Replacing outer3.mdb by the delivered file ...", -1},
        {{"", kUpgradeDone, 0, 0}, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(upgrade_progress_text(c.progress), c.text);
        EXPECT_EQ(upgrade_progress_percent(c.progress), c.percent);
    }
}

// The start's check of a changed file: the window, titled for the check, names the file
// from the check's beginning to its end.
TEST(UpgradeProgressWindow, ShowsTheFileTheStartChecksUntilItsCheckEnds) {
    test::test_application();
    UpgradeProgressWindow window(ProgressPurpose::check);
    window.report(check_progress("/data/folder/place.mdb"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle().toStdString(), kCheckProgressTitle);
    EXPECT_EQ(window.text().toStdString(), "Checking place.mdb for damage ...");
    EXPECT_EQ(window.bar_value(), -1);
    window.report(check_progress(""));
    EXPECT_FALSE(window.isVisible());
}

TEST(UpgradeProgressWindow, ShowsFromTheFirstReportUntilTheUpgradeIsDone) {
    test::test_application();
    UpgradeProgressWindow window;
    EXPECT_FALSE(window.isVisible());
    window.report({"stars.mdb", "checking", 0, 0});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle().toStdString(), kUpgradeProgressTitle);
    EXPECT_EQ(window.text().toStdString(), "Checking stars.mdb for damage ...");
    EXPECT_EQ(window.bar_value(), -1);
    window.report({"place.mdb", "merging", 500, 1000});
    EXPECT_EQ(window.text().toStdString(), "Merging place.mdb with the delivered file: 500 of 1,000 rows");
    EXPECT_EQ(window.bar_value(), 50);
    // The close box does not stop the upgrade or hide its window.
    window.close();
    EXPECT_TRUE(window.isVisible());
    window.report({"", kUpgradeDone, 0, 0});
    EXPECT_FALSE(window.isVisible());
}

// A real upgrade of a data folder (an option.mdb of an earlier version) reported to the
// window: as it goes, the window names the file and each step in turn, and goes when done.
TEST(UpgradeProgressWindow, NamesEachFileAndStepOfARealUpgradeAsItGoes) {
    VELMORAK_NEED_TEST_DATA("option.mdb");
    test::test_application();
    char pattern[] = "/tmp/velmorak-progress-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    const std::filesystem::path shipped = folder / "reference", data = folder / "data";
    std::filesystem::create_directories(shipped);
    std::filesystem::create_directories(data);
    std::filesystem::copy_file(velmorak::testing::test_data_folder() + "/option.mdb", shipped / "option.mdb");
    std::filesystem::copy_file(shipped / "option.mdb", data / "option.mdb");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data / "option.mdb").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version = 0", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    UpgradeProgressWindow window;
    std::vector<std::string> shown;
    const FolderUpgrade upgraded =
        upgrade_data_folder(data, shipped, LocalDateTime{2026, 12, 15, 9, 0, 0}, false, [&](const UpgradeProgress& p) {
            window.report(p);
            const std::string text = window.text().toStdString();
            if (window.isVisible() && (shown.empty() || shown.back() != text)) shown.push_back(text);
        });
    ASSERT_EQ(upgraded.files.size(), 1u);
    EXPECT_EQ(upgraded.files[0].action, FileUpgrade::Action::Upgraded) << upgraded.summary();
    // The steps in their order, each naming the file (the rows merged counted as they go).
    const std::vector<std::string> steps = {"Checking option.mdb for damage ...",
                                            "Copying option.mdb as it is into a backup folder ...",
                                            "Merging option.mdb with the delivered file: ",
                                            "Writing the upgraded option.mdb to the disk ..."};
    std::size_t at = 0;
    for (const std::string& text : shown)
        if (at < steps.size() && text.rfind(steps[at], 0) == 0) ++at;
    EXPECT_EQ(at, steps.size()) << ::testing::PrintToString(shown);
    EXPECT_FALSE(window.isVisible());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace velmorak
