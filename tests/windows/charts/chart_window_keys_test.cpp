// The chart window in the running program, used by keys as a user uses it: the main
// window's chart menus chosen by their marked letters, the time steps pressed by Space,
// Ctrl+P for Print Chart and Escape for Exit; what the window then shows (its frames beside
// the drawing, its pop-up menu) and what the event's slot and record hold.

#include "common/mnemonics.h"
#include "common/slot_columns.h"
#include "display/recording_surface.h"
#include "windows/charts/chart_window.h"
#include "windows/events/event_search_window.h"
#include "windows/shell/main_window.h"
#include "windows/shell/shell_fixture.h"
#include "windows/widgets/keyboard_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iterator>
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

// Anne Test's birth (31 January 2001, 23:59:30 GMT, London) with another surname, first name
// and year, put into a slot as the entry window puts an event there.
void put_event(Shell& shell, int slot, const char* surname, const char* first_name, const char* year) {
    auto& s = shell.program().chart_slots.slots[static_cast<std::size_t>(slot)];
    const std::pair<int, const char*> values[] = {
        {1, "Birth"}, {2, "1"},    {4, surname}, {5, first_name}, {6, "London"}, {7, "51"},  {8, "N"},
        {9, "30"},    {10, "0"},   {11, "0"},    {12, "W"},       {13, "7"},     {14, "0"},  {15, "31"},
        {16, "1"},    {17, year},  {18, "G"},    {19, "23"},      {20, "59"},    {21, "30"}, {22, "0"},
        {23, "GMT"},  {24, "Z"},   {25, "0"},    {26, "W"},       {27, "0"},     {28, "0"},  {50, "N"}};
    for (const auto& [column, value] : values) s[static_cast<std::size_t>(column)] = value;
    shell.build_event_description(slot);
    shell.set_chart_menus();
}

// Ctrl+n on the main window (panel n made active), then, when given, Ctrl+`key`.
void press_on_panel(MainWindow& main, int n, Qt::Key key = Qt::Key_unknown) {
    test::bring_to_front(main);
    QTest::keyClick(&main, static_cast<Qt::Key>(Qt::Key_0 + n), Qt::ControlModifier);
    if (key != Qt::Key_unknown) QTest::keyClick(&main, key, Qt::ControlModifier);
    settle();
}

// The program started in a data folder of its own, with Anne Test's birth on panel 1,
// stored by Ctrl+S unless asked otherwise; every drawing of the geocentric wheel notes
// whether it went to the printer.
struct RunningChartWindow : test::ShellInDataFolder {
    explicit RunningChartWindow(bool anne_stored = true) : ShellInDataFolder("velmorak_chart_keys_") {
        shell.start();
        settle();
        put_event(shell, 1, "Test", "Anne", "2001");
        if (anne_stored) press_on_panel(shell.main_window(), 1, Qt::Key_S);
        auto& routine = shell.page_routines()["display_geo_chart"];
        routine = [this, drawn = routine](bool with_planets) {
            drawings.push_back(program.display.print_to_printer ? "printer" : "screen");
            const ChartSlots& slots = program.chart_slots;
            drawn_events.push_back(slots.at(F_Surname, slots.display_slot) + " " + slots.at(F_year, slots.display_slot));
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
    std::vector<std::string> drawn_events;  // the surname and year of each wheel drawn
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

// Every record of the events table as another program reads it, one line each (every field,
// in the table's order), sorted.
std::vector<std::string> stored_rows(const std::string& file) {
    auto table = db::Database::open(file)->open_table("Events");
    std::vector<std::string> rows;
    for (table->move_first(); !table->eof(); table->move_next()) {
        std::string row;
        for (const db::FieldDef& field : table->fields()) row += table->get(field.name).text_or_empty() + "|";
        rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The rows of `a` that `b` does not hold (as many times as `a` holds them more often).
std::vector<std::string> rows_missing_from(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> missing;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(missing));
    return missing;
}

// Anne's wheel adjusted by keys (-1 yr: the frame shows 2000), the main window clicked, and
// something done there while the chart window stays open; then back to the chart window.
// Where panel 1 holds Anne still and is the active panel (saved there or not), the adjustment
// goes on and SAVE NEW EVENT TIME stores 2000 into Anne's record (a new record where she is
// not stored) and writes no other. Where another event was put onto panel 1 (the event
// search's "Other", Copy to Event Number 1) or panel 2 was made active, the adjustment ends
// as the window comes back: one message says that Anne Test's new time was not saved, the
// frame is gone, the window stays and shows Other's wheel (1990), no record is written and
// panel 1 keeps what it holds. Nothing else is told (before, "DUPLICATE EVENT" where Anne was
// stored). With Anne stored and never stored.
TEST(ChartWindowKeys, ATimeAdjustmentCarriedAcrossTheMainWindowSavesOnlyIntoItsOwnEvent) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    const auto copy_other_to_panel_1 = [](RunningChartWindow& r) {
        press_on_panel(r.shell.main_window(), 1, Qt::Key_F);
        EventSearchWindow& search = r.shell.event_search_window();
        QListWidget* list = search.search_list();
        const auto found = list->findItems("Other", Qt::MatchContains);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
        QTest::mouseClick(search.button("event_1"), Qt::LeftButton);
        settle();
        ASSERT_EQ(r.program.chart_slots.at(F_Surname, 1), "Other");
    };
    const struct Case {
        const char* what;
        std::function<void(RunningChartWindow&)> on_main_window;
        bool goes_on;
    } cases[] = {
        {"nothing done there", [](RunningChartWindow&) {}, true},
        {"panel 2 made active, then panel 1 again",
         [](RunningChartWindow& r) {
             press_on_panel(r.shell.main_window(), 2);
             press_on_panel(r.shell.main_window(), 1);
         },
         true},
        {"Anne saved by Ctrl+S", [](RunningChartWindow& r) { press_on_panel(r.shell.main_window(), 1, Qt::Key_S); },
         true},
        {"the event search's Other copied to event 1", copy_other_to_panel_1, false},
        {"panel 2 made active", [](RunningChartWindow& r) { press_on_panel(r.shell.main_window(), 2); }, false},
    };
    // One case; an assertion that fails ends that case only.
    const auto run = [](const Case& c, bool anne_stored) {
        RunningChartWindow r(anne_stored);
        MainWindow& main = r.shell.main_window();
        ChartWindow& chart = r.shell.chart_window();
        // Other is stored from panel 2; panel 1 is the active one again.
        put_event(r.shell, 2, "Other", "Olive", "1990");
        press_on_panel(main, 2, Qt::Key_S);
        press_on_panel(main, 1);
        const std::string file = r.program.events.events_database->path();
        ASSERT_EQ(stored_rows(file).size(), anne_stored ? 2u : 1u);

        choose_by_keys(main, "Display charts", {"Display chart", "Geocentric"});
        test::bring_to_front(chart);
        ASSERT_TRUE(chart.adjust_frame()->isVisible());
        press_by_keys(chart.step_button("minus1year"));
        ASSERT_EQ(chart.findChild<QLabel*>("ad_year")->text(), "2000");
        auto* save = chart.findChild<QPushButton*>("save_time");
        const QPoint save_at = save->mapTo(&chart, save->rect().center());

        test::bring_to_front(main);
        c.on_main_window(r);
        const bool anne_in_table = !r.program.chart_slots.at(0, 1).empty();  // where the panel holds her
        const std::vector<std::string> before = stored_rows(file);
        const auto panel_1 = r.program.chart_slots.columns(1);
        r.messages.clear();
        test::bring_to_front(chart);
        if (c.goes_on) {
            ASSERT_TRUE(chart.adjust_frame()->isVisible());
            EXPECT_EQ(chart.findChild<QLabel*>("ad_year")->text(), "2000");
            press_by_keys(save);
            settle();
            EXPECT_FALSE(chart.isVisible()) << "saved and left";
            EXPECT_EQ(r.program.chart_slots.at(F_Surname, 1), "Test");
            EXPECT_EQ(r.program.chart_slots.at(F_year, 1), "2000");
            EXPECT_EQ(r.stored_year(), "2000");
            const std::vector<std::string> after = stored_rows(file);
            const std::vector<std::string> gone = rows_missing_from(before, after);
            const std::vector<std::string> come = rows_missing_from(after, before);
            ASSERT_EQ(gone.size(), anne_in_table ? 1u : 0u) << "only Anne's record changed";
            ASSERT_EQ(come.size(), 1u);
            EXPECT_NE(come.front().find("|Test|Anne|"), std::string::npos) << come.front();
            EXPECT_NE(come.front().find("|2000|"), std::string::npos) << come.front();
            if (anne_in_table) {
                EXPECT_NE(gone.front().find("|Test|Anne|"), std::string::npos) << gone.front();
            }
        } else {
            EXPECT_FALSE(chart.adjust_frame()->isVisible()) << "the adjustment is over";
            EXPECT_TRUE(chart.isVisible());
            EXPECT_EQ(r.messages.shown().size(), 1u) << "told as it ends";
            if (!r.messages.empty()) {
                EXPECT_NE(r.messages.last().text.find("Anne Test, Birth"), std::string::npos) << r.messages.last().text;
                EXPECT_NE(r.messages.last().text.find("new time was not saved"), std::string::npos)
                    << r.messages.last().text;
                r.messages.clear();
            }
            ASSERT_FALSE(r.drawn_events.empty());
            EXPECT_EQ(r.drawn_events.back(), "Other 1990") << "the active panel's event on show";
            // A click where the save button stood (on the drawing now), and the window left and
            // come back to.
            QWidget* under = chart.childAt(save_at);
            ASSERT_NE(under, nullptr);
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&chart, save_at));
            settle();
            EXPECT_EQ(r.drawn_events.back(), "Other 1990");
            test::bring_to_front(main);
            test::bring_to_front(chart);
            EXPECT_FALSE(chart.adjust_frame()->isVisible());
            EXPECT_TRUE(chart.isVisible());
            EXPECT_EQ(r.program.chart_slots.columns(1), panel_1) << "panel 1 as it was";
            EXPECT_EQ(stored_rows(file), before) << "no record written";
            press_shortcut(Qt::Key_Escape, Qt::NoModifier, [&] { return !chart.isVisible(); });
            EXPECT_EQ(stored_rows(file), before);
        }
        for (const Message& m : r.messages.shown()) ADD_FAILURE() << "told: " << m.title << ": " << m.text;
        r.shell.entry_window().hide();
    };
    for (const bool anne_stored : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (anne_stored ? ", Anne stored" : ", Anne never stored"));
            run(c, anne_stored);
        }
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
