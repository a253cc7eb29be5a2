// The chart window's planetary motion frame and aspect-figure frame in the running
// program: the motion chart drawn from the main window's command, and the figure
// search entered from the event search window, finding an opposition and copying it;
// its browse and copy asking about the entry window's unsaved edit first.

#include "windows/charts/chart_figure_frames.h"
#include "windows/charts/chart_window.h"
#include "windows/events/error_list_window.h"
#include "windows/events/event_search_window.h"
#include "windows/shell/main_window.h"
#include "windows/shell/qt_messages.h"
#include "windows/shell/shell_fixture.h"
#include "windows/widgets/keyboard_fixture.h"
#include "windows/events/running_events.h"

#include "common/slot_columns.h"
#include "support/one_action.h"
#include "support/other_process.h"

#include "display/qt_surface.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace velmorak {
namespace {

using test::settle;

// A birth at York at noon added to the active table, as another program writes one.
void add_birth(Program& program, const char* surname, const char* day, const char* month, const char* year) {
    auto rs = program.events.events_database->open_table(program.events.db_table);
    rs->add_new();
    const std::pair<const char*, const char*> fields[] = {
        {"F_Event", "Birth"},  {"F_Version", "1"},   {"F_Surname", surname}, {"F_Firstname", "Ann"},
        {"F_Place", "York"},   {"F_day", day},       {"F_month", month},     {"F_year", year},
        {"F_gj", "G"},         {"F_hours", "12"},    {"F_mins", "0"},        {"F_secs", "0"},
        {"F_msecs", "0"},      {"F_Lat_deg", "53"},  {"F_lat_min", "57"},    {"F_lat_sec", "0"},
        {"F_Lat_ns", "N"},     {"F_long_deg", "1"},  {"F_long_min", "5"},    {"F_long_sec", "0"},
        {"F_long_ew", "W"},    {"F_time_zone", "GMT"}, {"F_lz", "Z"},        {"F_med_deg", "0"},
        {"F_med_min", "0"},    {"F_med_ew", "W"},    {"F_dst", "0"},         {"F_epoch_exists", "N"}};
    for (const auto& [field, value] : fields) rs->set(field, value);
    rs->update();
}

struct RunningFigureFrames : test::ShellInDataFolder {
    test::ErrorListAnswerer answerer;  // the shared error list is modal: read and answered
    std::vector<std::string>& listed = answerer.listed;  // what it showed

    RunningFigureFrames() : ShellInDataFolder("velmorak_figure_frames_") {
        shell.start();
        settle();
        messages.clear();
    }
    ~RunningFigureFrames() {
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    }
    template <typename T>
    T* control(const char* name) {
        return qobject_cast<T*>(shell.chart_figures().control(name));
    }
    void add_event(const char* surname, const char* day, const char* month, const char* year) {
        add_birth(program, surname, day, month, year);
    }
    // Able, Baker and Cole in the active table, listed in the event search window, which is
    // returned open.
    EventSearchWindow& three_events_searched() {
        add_event("Able", "2", "3", "1950");
        add_event("Baker", "14", "7", "1961");
        add_event("Cole", "30", "11", "1975");
        program.chart_slots.display_slot = 1;
        shell.search_for_event();
        settle();
        return shell.event_search_window();
    }
};

TEST(ChartFigureFrames, TheMotionCommandOpensTheFrameAndDisplayDrawsTheChart) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningFigureFrames r;
    ASSERT_TRUE(r.shell.chart_command_available(*find_chart_command("planetary_motion")));
    r.shell.run_chart_command(*find_chart_command("planetary_motion"));
    settle();
    ChartWindow& window = r.shell.chart_window();
    ASSERT_TRUE(window.isVisible());
    EXPECT_TRUE(window.motion_frame()->isVisible());
    EXPECT_FALSE(window.pattern_frame()->isVisible());
    EXPECT_EQ(r.program.display.chart_key, "plan display");

    // A period of one day: one segment per body.
    r.control<QLineEdit>("start_day")->setText("1");
    r.control<QLineEdit>("start_month")->setText("1");
    r.control<QLineEdit>("start_year")->setText("2000");
    r.control<QLineEdit>("end_day")->setText("31");
    r.control<QLineEdit>("end_month")->setText("12");
    r.control<QLineEdit>("end_year")->setText("2000");
    r.control<QCheckBox>("mars")->setChecked(true);
    r.control<QCheckBox>("jupiter")->setChecked(true);
    r.control<QRadioButton>("motion_hel")->click();
    EXPECT_FALSE(r.control<QCheckBox>("sun")->isVisible());
    r.control<QPushButton>("display_motion")->click();
    settle();
    EXPECT_TRUE(r.listed.empty()) << r.listed.front();
    EXPECT_EQ(r.program.display.chart_key, "planets motion");
    EXPECT_EQ(r.program.display.world_view, "Heliocentric");
    EXPECT_EQ(r.shell.chart_figures().motion_settings().end_year, 2000);
    EXPECT_TRUE(window.motion_frame()->isVisible()) << "the frame stays for the next period";
    EXPECT_EQ(r.shell.chart_figures().progress_window(), nullptr);

    // The Moon over three years: refused, listed, and the bare ring stays.
    r.control<QRadioButton>("motion_geo")->click();
    r.control<QCheckBox>("moon")->setChecked(true);
    r.control<QLineEdit>("end_year")->setText("2003");
    r.control<QPushButton>("display_motion")->click();
    settle();
    EXPECT_EQ(r.listed, (std::vector<std::string>{"WITH THE MOON SELECTED THE MAXIMUM PERIOD IS 2 YEARS"}));
    EXPECT_EQ(r.program.display.chart_key, "plan display");
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
}

// Typed by keys: a click into a date box of the window while another window is in front
// (the window is activated only after the click arrives, as a window manager does)
// keeps the focus in that box, the digits go there, and the first DISPLAY pressed in
// the same way draws.
TEST(ChartFigureFrames, TypedDatesStayInTheirBoxesAndTheFirstDisplayDraws) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningFigureFrames r;
    r.shell.run_chart_command(*find_chart_command("planetary_motion"));
    settle();
    ChartWindow& window = r.shell.chart_window();
    test::bring_to_front(window);
    auto* start_day = r.control<QLineEdit>("start_day");
    auto* end_year = r.control<QLineEdit>("end_year");
    EXPECT_EQ(QApplication::focusWidget(), start_day) << "the frame comes up with the focus in its start day";
    const QString start_text = start_day->text();

    // Another window in front; the user clicks into the end year, then types.
    QWidget other;
    test::bring_to_front(other);
    test::click_on(end_year);
    test::bring_to_front(window);
    EXPECT_EQ(QApplication::focusWidget(), end_year);
    test::press_key(Qt::Key_A, Qt::ControlModifier);
    test::type_keys("2003");
    EXPECT_EQ(end_year->text(), "2003");
    EXPECT_EQ(start_day->text(), start_text);

    // The rest of the period by keys: Tab moves on and the digits stay.
    start_day->setFocus();
    settle();
    for (const char* text : {"1", "1", "2003"}) {
        test::type_keys(text);
        test::press_tab();
    }
    test::type_keys("2");
    test::press_tab();
    test::type_keys("3");
    EXPECT_EQ(QApplication::focusWidget(), r.control<QLineEdit>("end_month"));
    test::press_tab();
    EXPECT_EQ(r.control<QLineEdit>("start_year")->text(), "2003");
    EXPECT_EQ(r.control<QLineEdit>("end_day")->text(), "2");
    EXPECT_EQ(r.control<QLineEdit>("end_month")->text(), "3");
    test::click_on(r.control<QCheckBox>("mars"));
    ASSERT_TRUE(r.control<QCheckBox>("mars")->isChecked());

    // DISPLAY pressed while another window is in front: the press activates the chart
    // window, and the release draws.
    test::bring_to_front(other);
    auto* display = r.control<QPushButton>("display_motion");
    QTest::mousePress(display, Qt::LeftButton, Qt::NoModifier, display->rect().center());
    test::bring_to_front(window);
    QTest::mouseRelease(display, Qt::LeftButton, Qt::NoModifier, display->rect().center());
    settle();
    EXPECT_TRUE(r.listed.empty()) << r.listed.front();
    EXPECT_EQ(r.program.display.chart_key, "planets motion");
    EXPECT_EQ(r.shell.chart_figures().motion_settings().start_year, 2003);
    EXPECT_EQ(r.shell.chart_figures().motion_settings().end_month, 3);
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
}

TEST(ChartFigureFrames, TheFigureSearchFindsAnOppositionAndCopiesTheEventToEventTwo) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningFigureFrames r;
    EventSearchWindow& search = r.three_events_searched();
    ASSERT_TRUE(search.isVisible());
    ASSERT_EQ(search.search_list()->count(), 3);
    search.search_list()->setCurrentRow(0);
    QPushButton* display_search = search.button("aspect_pattern");
    ASSERT_TRUE(display_search->isEnabled());
    display_search->click();
    settle();

    ChartWindow& window = r.shell.chart_window();
    ASSERT_TRUE(window.isVisible());
    EXPECT_FALSE(search.isVisible());
    EXPECT_TRUE(window.pattern_frame()->isVisible());
    EXPECT_EQ(r.program.chart_slots.display_slot, 0);
    EXPECT_EQ(r.control<QLabel>("ap_surname")->text(), "Able");
    EXPECT_EQ(r.program.display.chart_key, "star_geo");

    // "Opp" at 10 degrees: the next event's chart holds one.
    r.control<QRadioButton>("ap_star2")->click();
    QComboBox* orb = r.control<QComboBox>("ap_search_orb");
    orb->setCurrentText("10 degs");
    Q_EMIT orb->textActivated("10 degs");
    r.control<QRadioButton>("ap_standard")->click();
    r.control<QPushButton>("ap_forward")->click();
    settle();
    EXPECT_EQ(r.shell.chart_figures().pattern().line(), 1);
    EXPECT_EQ(r.control<QLabel>("ap_surname")->text(), "Baker");
    EXPECT_EQ(r.program.display.chart_key, "geo1");
    const PositionLists& l = r.program.calculation.position_lists;
    EXPECT_TRUE(figure_found({l.display_longitudes.data() + 1, static_cast<std::size_t>(l.display_count)},
                             FigureChoice{2, false, 0, 10.0}));
    EXPECT_EQ(search.search_list()->currentRow(), 1) << "the list follows the search";

    r.control<QPushButton>("ap_2")->click();
    settle();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(r.shell.main_window().isVisible());
    EXPECT_EQ(r.program.chart_slots.slots[2][4], "Baker");
    EXPECT_EQ(r.program.chart_slots.display_slot, 1);
    EXPECT_FALSE(r.program.chart_window.flags.aspect_pattern_mode);
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
}

// The comments of the stored event of that surname, as another program reads them.
std::string stored_comments_of(const std::string& file, const std::string& surname) {
    auto rs = db::Database::open(file)->open_table("Events");
    for (rs->move_first(); !rs->eof(); rs->move_next())
        if (rs->get("F_Surname").text_or_empty() == surname) return rs->get("F_comments").text_or_empty();
    return "(none)";
}

// A message box as the desktop shows one: over the window in use, closed by Return once it
// shows. As it closes the window manager gives the focus back to the window it stood over,
// which the program learns of after it has gone on from the box.
void desktop_box_closed_by_return() {
    QWidget* over = QApplication::activeWindow();
    QTimer answer;
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, [] {
        QWidget* box = QApplication::activeModalWidget();
        if (box != nullptr && box->windowHandle() != nullptr) QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    });
    answer.start(100);
    QtMessages desktop;
    desktop.show({"VELMORAK", "refused", MessageIcon::Information, MessageButtons::Ok});
    if (over != nullptr) {
        QTimer::singleShot(0, over, [over] {
            QApplication::setActiveWindow(over);
            over->activateWindow();
        });
    }
}

// The frame's middle event of three (Baker) on the chart window, entered by DISPLAY SEARCH;
// then the entry window opened on panel 1's event (Walker, Ctrl+E) and its comments typed,
// and a command of the frame that loads another event pressed by keys: SEARCH FORWARDS,
// SEARCH BACKWARDS, or Copy to Event Number 2. "UPDATE EVENT?" is asked before the event is
// loaded. No lets the edit go and the command goes on; Yes stores the edit first. Yes refused
// while another program reads the events file keeps the edit in the entry window, which
// shows, the frame still on Baker and event 2 as it was, and the same command asks again
// once the other program has let go. (The event was loaded over the edit unasked.) The
// refusal told in a box on the desktop leaves the entry window in front with the keys, once
// the focus has come back to the window the box stood over (the chart window, which took
// the front again as it drew its event).
TEST(ChartFigureFrames, BrowseAndCopyAskAboutTheEntryWindowsEditBeforeTheyLoadAnotherEvent) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    using test::all_told;
    using test::questions_asked;
    const test::ShortLockWaits short_waits;
    const struct {
        const char* what;
        const char* button;
        const char* loaded;  // the surname of the event the command loads
        bool copies;         // into event 2, leaving the chart window
    } commands[] = {
        {"SEARCH FORWARDS", "ap_forward", "Walker", false},
        {"SEARCH BACKWARDS", "ap_back", "Able", false},
        {"Copy to Event Number 2", "ap_2", "Baker", true},
    };
    const struct {
        const char* what;
        MessageAnswer answer;
        bool refused;  // the save refused: another program reads the events file
    } answers[] = {{"No", MessageAnswer::No, false}, {"Yes", MessageAnswer::Yes, true}, {"Yes", MessageAnswer::Yes, false}};
    for (const auto& command : commands) {
        for (const auto& a : answers) {
            SCOPED_TRACE(std::string(command.what) + ", answered " + a.what + (a.refused ? ", the save refused" : ""));
            test::RunningWithPanelEvent r;
            add_birth(r.program, "Able", "2", "3", "1950");
            add_birth(r.program, "Baker", "14", "7", "1961");
            const std::string file = r.program.events.events_database->path();
            const std::string before = stored_comments_of(file, "Walker");

            r.press_on_panel(1, Qt::Key_F);
            EventSearchWindow& search = r.shell.event_search_window();
            ASSERT_TRUE(search.isVisible());
            ASSERT_EQ(search.search_list()->count(), 3);
            test::click_line(search.search_list(), 1);
            QTest::mouseClick(search.button("aspect_pattern"), Qt::LeftButton);
            settle();
            ChartWindow& window = r.shell.chart_window();
            ASSERT_TRUE(window.isVisible());
            auto* surname = qobject_cast<QLabel*>(r.shell.chart_figures().control("ap_surname"));
            ASSERT_EQ(surname->text(), "Baker");

            EventEntryWindow& entry = r.edit_panel(1);
            auto* comments = qobject_cast<QLineEdit*>(entry.box(EntryControl::inp_comments));
            QApplication::setActiveWindow(&entry);
            comments->setFocus();
            comments->selectAll();
            QTest::keyClicks(comments, "typed words");
            ASSERT_TRUE(r.program.entry_window.event_changed);

            const auto press = [&](MessageAnswer answer) {
                r.messages.clear();
                r.messages.answer_next(answer);
                QApplication::setActiveWindow(&window);
                auto* button = qobject_cast<QPushButton*>(r.shell.chart_figures().control(command.button));
                button->setFocus();
                QTest::keyClick(button, Qt::Key_Space);
                settle();
                EXPECT_EQ(questions_asked(r.messages), 1) << all_told(r.messages);
            };
            if (a.refused) {
                const auto other = test::sqlite_client_holding(file, false);
                // The refusal on a desktop: a box over the window in use, closed by Return,
                // after which the focus goes back to the window it stood over, as a
                // desktop's window manager gives it, once the program has gone on.
                r.messages.while_open("VELMORAK", [] { desktop_box_closed_by_return(); });
                press(a.answer);
                EXPECT_NE(all_told(r.messages).find(test::client_named(*other, false)), std::string::npos)
                    << all_told(r.messages);
                EXPECT_TRUE(entry.isVisible());
                EXPECT_EQ(QApplication::activeWindow(), &entry) << "the edit's window in front, not the chart window";
                EXPECT_TRUE(entry.isAncestorOf(QApplication::focusWidget())) << "the keys go to it";
                EXPECT_EQ(test::box_text(entry, EntryControl::inp_comments).toStdString(), "typed words")
                    << "the edit stays";
                EXPECT_TRUE(window.isVisible());
                EXPECT_EQ(surname->text(), "Baker");
                EXPECT_EQ(r.shell.chart_figures().pattern().line(), 1);
                EXPECT_EQ(r.program.chart_slots.at(slot_column::F_Surname, 2), "");
                EXPECT_EQ(stored_comments_of(file, "Walker"), before);
            }
            // Asked again once the other program has let go.
            press(a.refused ? MessageAnswer::No : a.answer);
            EXPECT_EQ(stored_comments_of(file, "Walker"),
                      a.answer == MessageAnswer::Yes && !a.refused ? "typed words" : before);
            EXPECT_EQ(r.program.entry_window.text(EntryControl::inp_surname), command.loaded) << "the event loaded";
            EXPECT_FALSE(r.program.entry_window.event_changed);
            if (command.copies) {
                EXPECT_EQ(r.program.chart_slots.at(slot_column::F_Surname, 2), "Baker");
                EXPECT_FALSE(window.isVisible());
                EXPECT_TRUE(r.shell.main_window().isVisible());
            } else {
                EXPECT_EQ(surname->text(), command.loaded);
                EXPECT_TRUE(window.isVisible());
            }
        }
    }
}

// Each drawing of the aspect-figure frame hides the frame while the chart is drawn. Browsing
// by keys, and a world view chosen, draw the event shown once: the chart stays on the window
// at the size it was drawn for, and nothing draws again while the program waits (a frame
// hidden and shown within a drawing changed the drawing area, which lost the drawing and asked
// for another, without end: a blank chart and a busy program).
TEST(ChartFigureFrames, EachStepOfTheFigureSearchDrawsTheEventOnceAndTheChartStays) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningFigureFrames r;
    EventSearchWindow& search = r.three_events_searched();
    ASSERT_EQ(search.search_list()->count(), 3);
    test::click_line(search.search_list(), 0);
    QPushButton* display_search = search.button("aspect_pattern");
    display_search->setFocus();
    QTest::keyClick(display_search, Qt::Key_Space);
    settle();
    ChartWindow& window = r.shell.chart_window();
    ASSERT_TRUE(window.isVisible());
    WindowSurface& surface = window.view().surface();
    int drawings = 0;
    const std::function<void()> shown_before = surface.on_change;
    surface.on_change = [&] {
        ++drawings;
        if (shown_before) shown_before();
    };

    const struct {
        const char* what;
        const char* control;
        const char* surname;  // shown after it
    } steps[] = {
        {"SEARCH FORWARDS", "ap_forward", "Baker"},
        {"Heliocentric", "ap_helio", "Baker"},
        {"SEARCH FORWARDS", "ap_forward", "Cole"},
        {"SEARCH BACKWARDS", "ap_back", "Baker"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        QApplication::setActiveWindow(&window);
        QWidget* control = r.shell.chart_figures().control(step.control);
        ASSERT_NE(control, nullptr);
        control->setFocus();
        drawings = 0;
        QTest::keyClick(control, Qt::Key_Space);
        settle();
        EXPECT_EQ(r.control<QLabel>("ap_surname")->text(), step.surname);
        EXPECT_GE(drawings, 1) << "the event shown is drawn";
        drawings = 0;
        test::settle_input();
        EXPECT_EQ(drawings, 0) << "drawn again while the program waits";
        EXPECT_FALSE(surface.drawing_lost()) << "the chart lost as soon as it was drawn";
        EXPECT_EQ(surface.pixmap().size(), window.view().size());
        EXPECT_TRUE(window.pattern_frame()->isVisible());
    }
    surface.on_change = shown_before;
    EXPECT_TRUE(r.listed.empty()) << r.listed.front();
}

}  // namespace
}  // namespace velmorak
