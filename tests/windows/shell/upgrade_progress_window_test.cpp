// The window showing the data-folder upgrade at start-up: what it says of each step, and
// that it shows from the first report until the upgrade is done.

#include "windows/shell/upgrade_progress_model.h"
#include "windows/shell/upgrade_progress_window.h"
#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>

namespace velmorak {
namespace {

TEST(UpgradeProgressText, NamesTheFileTheStepAndTheRowsMerged) {
    struct Case {
        UpgradeProgress progress;
        std::string text;
        int percent;
    };
    const std::vector<Case> cases = {
        {{"stars.mdb", "checking", 0, 0}, "Checking stars.mdb ...", -1},
        {{"stars.mdb", "backing up", 0, 0}, "Copying the files as they are into a backup folder ...", -1},
        {{"place.mdb", "merging", 12500, 133542}, "Merging place.mdb: 12,500 of 133,542 rows", 9},
        {{"place.mdb", "merging", 133542, 133542}, "Merging place.mdb: 133,542 of 133,542 rows", 100},
        {{"option.mdb", "merging", 0, 0}, "Merging option.mdb: 0 of 0 rows", -1},
        {{"outer3.mdb", "replacing", 0, 0}, "Replacing outer3.mdb ...", -1},
        {{"", kUpgradeDone, 0, 0}, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(upgrade_progress_text(c.progress), c.text);
        EXPECT_EQ(upgrade_progress_percent(c.progress), c.percent);
    }
}

TEST(UpgradeProgressWindow, ShowsFromTheFirstReportUntilTheUpgradeIsDone) {
    test::test_application();
    UpgradeProgressWindow window;
    EXPECT_FALSE(window.isVisible());
    window.report({"stars.mdb", "checking", 0, 0});
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle().toStdString(), kUpgradeProgressTitle);
    EXPECT_EQ(window.text().toStdString(), "Checking stars.mdb ...");
    EXPECT_EQ(window.bar_value(), -1);
    window.report({"place.mdb", "merging", 500, 1000});
    EXPECT_EQ(window.text().toStdString(), "Merging place.mdb: 500 of 1,000 rows");
    EXPECT_EQ(window.bar_value(), 50);
    // The close box does not stop the upgrade or hide its window.
    window.close();
    EXPECT_TRUE(window.isVisible());
    window.report({"", kUpgradeDone, 0, 0});
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace velmorak
