// Commands whose windows are not built are greyed, never enabled and silent; a window
// that registers brings its commands to life.

#include "windows/shell/window_registry.h"

#include "common/slot_columns.h"
#include "windows/charts/chart_commands.h"
#include "windows/events/event_entry_window.h"
#include "windows/shell/main_window.h"
#include "windows/events/place_window.h"
#include "windows/shell/shell_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <set>
#include <string>
#include <vector>

namespace velmorak {
namespace {

using test::have_test_data;
using test::kNoTestData;
using test::settle;

TEST(WindowRegistry, ACommandIsBuiltOnceItsWindowIsRegisteredAndOpensIt) {
    WindowRegistry windows;
    EXPECT_FALSE(command_built("LMZ", windows));
    EXPECT_TRUE(command_built("chart_new", windows)) << "a command that needs no window of its own";
    EXPECT_FALSE(windows.open("infosclose"));

    std::vector<std::string> opened;
    windows.register_window("infosclose", [&opened](const std::string& file) { opened.push_back(file); });
    EXPECT_TRUE(command_built("LMZ", windows));
    EXPECT_TRUE(command_built("time_zones", windows));
    EXPECT_FALSE(command_built("planetary_motion", windows));
    EXPECT_TRUE(windows.open(window_of_command("LMZ"), "I lmz.rtf"));
    EXPECT_EQ(opened, std::vector<std::string>{"I lmz.rtf"});

    // One window per command; the windows of the tool commands are known by name too.
    std::set<std::string_view> commands;
    for (const CommandWindow& c : command_windows()) {
        EXPECT_TRUE(commands.insert(c.command).second) << c.command;
        EXPECT_FALSE(c.window.empty()) << c.command;
    }
    std::set<std::string_view> names;
    for (const ToolCommand& command : tool_commands()) names.insert(tool_window_name(command.window));
    EXPECT_FALSE(names.contains(""));
    EXPECT_TRUE(names.contains("infosclose"));
}

struct RunningCommands : test::ShellInDataFolder {
    RunningCommands() : ShellInDataFolder("velmorak_commands_") {
        shell.start();
        settle();
    }
    ~RunningCommands() {
        shell.place_window().hide();
        shell.entry_window().hide();
        shell.main_window().hide();
    }
    QAction* action(const char* name) { return shell.main_window().findChild<QAction*>(name); }
    QAbstractButton* main_button(const char* name) { return shell.main_window().findChild<QAbstractButton*>(name); }
    QAbstractButton* entry_button(const char* name) { return shell.entry_window().findChild<QAbstractButton*>(name); }
    QAction* menu(const char* name) {
        for (QAction* a : shell.main_window().menuBar()->actions())
            if (a->menu() && a->menu()->objectName() == name) return a;
        return nullptr;
    }
};

TEST(CommandWindows, CommandsOfWindowsNotBuiltAreGreyedAndComeAliveWhenTheirWindowRegisters) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    RunningCommands p;
    // An event in the active panel, so that the menu state itself would allow everything.
    auto& slot = p.program.chart_slots.slots[1];
    slot[slot_column::F_Event] = "Birth";
    slot[slot_column::F_year] = "2000";
    slot[slot_column::F_epoch_exists] = "N";
    p.shell.set_chart_menus();
    p.shell.main_window().refresh_chart_commands();

    // The epoch options window is built: CALCULATE/CHANGE EPOCH is offered.
    EXPECT_TRUE(p.main_button("calculate_epoch")->isEnabled());
    // The information window is built: the entry window's information buttons are offered.
    for (const char* name : {"des_version", "groups", "LMZ", "sources", "time_zones"})
        EXPECT_TRUE(p.entry_button(name)->isEnabled()) << name;
    p.shell.select_panel(1);  // the menu state runs again: still offered
    EXPECT_TRUE(p.main_button("calculate_epoch")->isEnabled());

    // The place window exists: ATLAS DATABASE opens it for browsing and editing, and its
    // CANCEL brings the main window back.
    QAbstractButton* atlas = p.main_button("places_options");
    ASSERT_TRUE(atlas->isEnabled());
    atlas->click();
    settle();
    PlaceWindow& places = p.shell.place_window();
    EXPECT_TRUE(places.isVisible());
    EXPECT_FALSE(places.button("ll_exit")->isVisible());
    EXPECT_FALSE(p.shell.main_window().isVisible());
    places.button("ll_cancel")->click();
    settle();
    EXPECT_FALSE(places.isVisible());
    EXPECT_TRUE(p.shell.main_window().isVisible());

    // Windows that register: their commands are offered and open them. The information
    // window registers as a tool window; the entry window's buttons open whichever
    // window is registered under its name.
    std::vector<std::string> opened;
    p.shell.register_tool_window(ToolWindowId::information, {[&opened] { opened.push_back("information"); }, {}});
    p.shell.set_chart_menus();
    p.shell.main_window().refresh_chart_commands();
    p.shell.entry_window().show_window();
    settle();
    ASSERT_TRUE(p.entry_button("LMZ")->isEnabled());
    p.entry_button("LMZ")->click();
    EXPECT_EQ(opened, (std::vector<std::string>{"information"}));
    EXPECT_TRUE(p.shell.chart_command_available(*find_chart_command("planetary_motion")));
    EXPECT_TRUE(p.messages.empty()) << p.messages.last().text;
}

// Every item of every menu of a menu level has its own character.
void expect_mnemonics(const QList<QAction*>& actions, const std::string& where) {
    std::set<QChar> used;
    for (QAction* action : actions) {
        if (action->isSeparator()) continue;
        const QString text = action->text();
        const qsizetype at = text.indexOf(QRegularExpression("&[^&]"));
        ASSERT_GE(at, 0) << where << ": " << text.toStdString();
        EXPECT_TRUE(used.insert(text[at + 1].toLower()).second) << where << ": " << text.toStdString();
        if (action->menu()) expect_mnemonics(action->menu()->actions(), text.toStdString());
    }
}

TEST(MenuKeys, EveryMenuAndItemHasItsOwnAltKeyAndF10OpensTheMenus) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    RunningCommands p;
    MainWindow& main = p.shell.main_window();
    expect_mnemonics(main.menuBar()->actions(), "menu bar");

    QApplication::setActiveWindow(&main);
    settle();
    QTest::keyClick(&main, Qt::Key_F10);
    settle();
    ASSERT_NE(main.menuBar()->activeAction(), nullptr);
    EXPECT_EQ(main.menuBar()->activeAction()->menu()->objectName(), "chart_event");
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &main, Qt::Key_Escape);
    settle();

    // Alt+D opens "Display charts".
    QTest::keyClick(&main, Qt::Key_D, Qt::AltModifier);
    settle();
    ASSERT_NE(main.menuBar()->activeAction(), nullptr);
    EXPECT_EQ(main.menuBar()->activeAction()->menu()->objectName(), "chart_chart");
    main.menuBar()->activeAction()->menu()->hide();
    settle();
}

}  // namespace
}  // namespace velmorak
