// The chart window in the running program, used by keys as a user uses it: the main
// window's chart menus chosen by their marked letters, the time steps pressed by Space,
// Ctrl+P for Print Chart and Escape for Exit; what the window then shows (its frames beside
// the drawing, its pop-up menu) and what the event's slot and record hold.

#include "common/mnemonics.h"
#include "common/slot_columns.h"
#include "display/recording_surface.h"
#include "windows/charts/chart_window.h"
#include "windows/shell/main_window.h"
#include "windows/shell/shell_fixture.h"
#include "windows/widgets/keyboard_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace velmorak {
namespace {

using namespace slot_column;
using test::settle;

// Chooses an item of the main window's menus by keys: Alt and the marked letter of the menu,
// then the marked letters of each submenu on the way and of the item.
void choose_by_keys(MainWindow& main, const QString& menu, const std::vector<QString>& path) {
    test::bring_to_front(main);
    const auto letter_of = [](const QList<QAction*>& actions, const QString& caption) {
        for (QAction* action : actions)
            if (QString(action->text()).remove('&') == caption)
                return static_cast<char>(std::tolower(mnemonic_of(action->text().toStdString())));
        return '\0';
    };
    const char opening = letter_of(main.menuBar()->actions(), menu);
    ASSERT_NE(opening, '\0') << menu.toStdString();
    QTest::keyClick(&main, opening, Qt::AltModifier);
    settle();
    for (const QString& caption : path) {
        auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(open, nullptr) << caption.toStdString();
        const char letter = letter_of(open->actions(), caption);
        ASSERT_NE(letter, '\0') << "no item " << caption.toStdString();
        QTest::keyClick(open, letter);
        settle();
    }
}

// A key a button takes as its shortcut: the button is pressed a moment after the key, so the
// events are let run until `done` (at most a second).
void press_shortcut(Qt::Key key, Qt::KeyboardModifiers modifiers, const std::function<bool()>& done) {
    test::press_key(key, modifiers);
    for (int waited = 0; waited < 1000 && !done(); waited += 20) QTest::qWait(20);
}

// A button of the chart window pressed by keys: the focus put on it, then Space.
void press_by_keys(QPushButton* button) {
    button->setFocus();
    test::press_key(Qt::Key_Space);
}

// The program started in a data folder of its own, with Anne Test's birth (31 January 2001,
// 23:59:30 GMT, London) on panel 1 and stored by Ctrl+S; every drawing of the geocentric
// wheel notes whether it went to the printer.
struct RunningChartWindow : test::ShellInDataFolder {
    RunningChartWindow() : ShellInDataFolder("velmorak_chart_keys_") {
        shell.start();
        settle();
        auto& s = program.chart_slots.slots[1];
        const std::pair<int, const char*> values[] = {
            {1, "Birth"}, {2, "1"},    {4, "Test"}, {5, "Anne"}, {6, "London"}, {7, "51"},    {8, "N"},
            {9, "30"},    {10, "0"},   {11, "0"},   {12, "W"},   {13, "7"},     {14, "0"},    {15, "31"},
            {16, "1"},    {17, "2001"}, {18, "G"},  {19, "23"},  {20, "59"},    {21, "30"},   {22, "0"},
            {23, "GMT"},  {24, "Z"},   {25, "0"},   {26, "W"},   {27, "0"},     {28, "0"},    {50, "N"}};
        for (const auto& [column, value] : values) s[static_cast<std::size_t>(column)] = value;
        shell.build_event_description(1);
        shell.set_chart_menus();
        MainWindow& main = shell.main_window();
        test::bring_to_front(main);
        QTest::keyClick(&main, Qt::Key_1, Qt::ControlModifier);
        QTest::keyClick(&main, Qt::Key_S, Qt::ControlModifier);
        settle();
        auto& routine = shell.page_routines()["display_geo_chart"];
        routine = [this, drawn = routine](bool with_planets) {
            drawings.push_back(program.display.print_to_printer ? "printer" : "screen");
            drawn(with_planets);
        };
        program.display.surfaces.printer = &printer;
        messages.clear();
    }
    ~RunningChartWindow() {
        program.display.surfaces.printer = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    }

    // The year of event 1's record, as the events table holds it.
    std::string stored_year() {
        auto table = program.events.events_database->open_table(program.events.db_table);
        table->go_to(*db::Bookmark::from_text(program.chart_slots.at(0, 1)));
        return table->get("F_year").as_text();
    }
    // A right click on the drawing: whether the "Display charts" menu popped up.
    bool pop_up_menu_shows() {
        QTest::mouseClick(&shell.chart_window().view(), Qt::RightButton, {}, QPoint(20, 20));
        settle();
        QMenu* menu = shell.main_window().chart_menu();
        const bool shown = menu->isVisible();
        menu->hide();
        settle();
        return shown;
    }

    RecordingPrintControl printer{11520, 15120, 360, 360};
    std::vector<std::string> drawings;
};

// Print Chart (Ctrl+P) on a wheel whose time is adjusted (-1 yr), printed or with the print
// dialog cancelled: the adjust frame is gone with the drawing on the screen that follows,
// the window stays in front (over the main window the cancelled dialog showed), a right
// click pops up no menu until a chart command is chosen again, and the working copy is
// dropped: Exit (Escape) leaves event 1's slot and record as they were, and the next
// wheel's adjustment starts from the event as stored, so +1yr and SAVE store 2002.
TEST(ChartWindowKeys, PrintChartEndsTheTimeAdjustmentPrintedOrCancelled) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "print dialog cancelled" : "printed");
        RunningChartWindow r;
        r.printer.cancel_dialog = cancelled;
        MainWindow& main = r.shell.main_window();
        ChartWindow& chart = r.shell.chart_window();
        ASSERT_EQ(r.stored_year(), "2001");

        choose_by_keys(main, "Display charts", {"Display chart", "Geocentric"});
        test::bring_to_front(chart);
        ASSERT_TRUE(chart.adjust_frame()->isVisible());
        ASSERT_TRUE(r.pop_up_menu_shows());
        press_by_keys(chart.step_button("minus1year"));
        ASSERT_EQ(chart.findChild<QLabel*>("ad_year")->text(), "2000");

        r.drawings.clear();
        press_shortcut(Qt::Key_P, Qt::ControlModifier, [&] { return !r.printer.paper.of("end_page").empty(); });
        settle();
        EXPECT_EQ(r.printer.paper.of("print_dialog").size(), 1u);
        EXPECT_EQ(r.printer.paper.of("end_page").size(), 1u) << "a page ended";
        EXPECT_EQ(r.printer.documents, cancelled ? 0 : 1);
        EXPECT_EQ(r.drawings, (cancelled ? std::vector<std::string>{"screen"}
                                         : std::vector<std::string>{"printer", "screen"}));
        EXPECT_FALSE(chart.adjust_frame()->isVisible()) << "gone on the redraw";
        EXPECT_TRUE(chart.isVisible());
        EXPECT_EQ(QApplication::activeWindow(), &chart) << "the chart window in front";
        if (cancelled) {
            EXPECT_TRUE(main.isVisible());
        }
        EXPECT_TRUE(r.messages.empty()) << r.messages.last().title << ": " << r.messages.last().text;

        // Back to the window (as after the dialog): the frame stays away, no pop-up menu.
        test::bring_to_front(main);
        test::bring_to_front(chart);
        EXPECT_FALSE(chart.adjust_frame()->isVisible());
        EXPECT_FALSE(r.pop_up_menu_shows());
        press_shortcut(Qt::Key_Escape, Qt::NoModifier, [&] { return !chart.isVisible(); });
        ASSERT_FALSE(chart.isVisible());
        EXPECT_EQ(r.program.chart_slots.at(F_year, 1), "2001");
        EXPECT_EQ(r.stored_year(), "2001");

        // A chart command turns the pop-up menu on again, and adjusts the event as stored.
        choose_by_keys(main, "Display charts", {"Display chart", "Geocentric"});
        test::bring_to_front(chart);
        EXPECT_TRUE(r.pop_up_menu_shows());
        ASSERT_TRUE(chart.adjust_frame()->isVisible());
        EXPECT_EQ(chart.findChild<QLabel*>("ad_year")->text(), "2001");
        press_by_keys(chart.step_button("plus1year"));
        press_by_keys(chart.findChild<QPushButton*>("save_time"));
        settle();
        EXPECT_FALSE(chart.isVisible());
        EXPECT_EQ(r.program.chart_slots.at(F_year, 1), "2002");
        EXPECT_EQ(r.stored_year(), "2002");
        r.shell.entry_window().hide();
    }
}

// Charts chosen one after another by keys while the chart window stays open: the wheel
// (its adjust frame), the planetary motion (its motion frame, the adjust frame hidden), the
// wheel again (the motion display stays on until a way out of the window) and Print Chart,
// which ends both. On each return to the window the frames on show stand in their column
// beside the drawing, never over it, and the drawing takes the room no frame uses.
TEST(ChartWindowKeys, EachReturnToTheChartWindowPlacesTheFramesOfItsModesBesideTheDrawing) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningChartWindow r;
    MainWindow& main = r.shell.main_window();
    ChartWindow& chart = r.shell.chart_window();
    auto* column = chart.findChild<QScrollArea*>("frames");
    ASSERT_NE(column, nullptr);
    const auto in_window = [](QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); };
    struct Step {
        const char* what;
        std::function<void()> press;
        bool adjust;
        bool motion;
    };
    const auto wheel = [&] { choose_by_keys(main, "Display charts", {"Display chart", "Geocentric"}); };
    const Step steps[] = {
        {"the wheel", wheel, true, false},
        {"the planetary motion", [&] { choose_by_keys(main, "Planetary phenomena", {"Display Planetary Motion"}); },
         false, true},
        {"the wheel again", wheel, true, true},
        {"Print Chart",
         [&] {
             test::bring_to_front(chart);
             press_shortcut(Qt::Key_P, Qt::ControlModifier, [&] { return r.printer.documents > 0; });
             test::bring_to_front(main);
         },
         false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.press();
        test::bring_to_front(chart);
        ASSERT_TRUE(chart.isVisible());
        EXPECT_EQ(chart.adjust_frame()->isVisible(), step.adjust);
        EXPECT_EQ(chart.motion_frame()->isVisible(), step.motion);
        const QRect drawing = in_window(&chart.view());
        if (!step.adjust && !step.motion) {
            EXPECT_FALSE(column->isVisible());
            EXPECT_EQ(drawing.width(), chart.width()) << "no room kept for a hidden frame";
            continue;
        }
        int widest = 0;
        for (QFrame* frame : {chart.adjust_frame(), chart.motion_frame()})
            if (frame->isVisible()) widest = std::max(widest, frame->sizeHint().width());
        ASSERT_TRUE(column->isVisible());
        const QRect frames = in_window(column);
        EXPECT_TRUE(chart.rect().contains(frames));
        EXPECT_FALSE(frames.intersects(drawing));
        EXPECT_EQ(drawing.right() + 1, frames.left()) << "the drawing reaches the frames";
        EXPECT_LE(frames.width(), widest + column->verticalScrollBar()->sizeHint().width())
            << "no room kept for a hidden frame";
    }
}

}  // namespace
}  // namespace velmorak
