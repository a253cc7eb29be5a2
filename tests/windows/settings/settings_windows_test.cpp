// The settings editors as the running program shows them: the main window's buttons
// open them and EXIT brings the main window back, the close box, and the widgets'
// own handling (the colour dialog's answer, the date boxes' order, a greyed box).

#include "windows/settings/settings_windows.h"

#include "windows/settings/aspect_window.h"
#include "windows/settings/colour_window.h"
#include "windows/help/help_windows.h"
#include "windows/shell/main_window.h"
#include "windows/settings/program_options_window.h"
#include "windows/shell/shell_fixture.h"
#include "windows/settings/zodiac_window.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QtTest/qtestspontaneevent.h>

namespace velmorak {
namespace {

using test::settle;

// A running shell on its own data folder, shared by the tests below. The base class is constructed
// first, so the shell, the program and the message recorder exist before start() is called. Each
// test builds one as a local, and every helper ends in settle(), so a test can check the windows
// right after calling it.
struct RunningSettings : test::ShellInDataFolder {
    RunningSettings() : ShellInDataFolder("velmorak_settings_shell_") {
        shell.start();
        settle();
    }
    ~RunningSettings() {
        // Hides the top-level widgets of the whole application, not only those opened here. This
        // body runs before the base class is destroyed, so the shell's windows are put away while
        // they still exist, and the next test starts with none on the screen.
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    }
    // The main window's ZODIAC, the editor active.
    ZodiacWindow& open_zodiacs() {
        ZodiacWindow& zodiacs = shell.settings().zodiacs();
        shell.settings().open_zodiacs();
        // Qt gives the keyboard focus only to a widget of the active window; in an inactive one
        // setFocus() is merely remembered. The tests that move the focus between boxes depend on
        // this step.
        zodiacs.activateWindow();
        settle();
        return zodiacs;
    }
    void press(QWidget& window, const char* name) {
        // The search is by object name and reaches nested children. A failed ASSERT here leaves
        // only press(), not the test that called it, so the test goes on with the button not
        // pressed.
        auto* button = window.findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        // click() works without a mouse position, so it also reaches a button of a window that is
        // not on the screen; on a disabled button it does nothing.
        button->click();
        settle();
    }
    // Asks the window system to close the window, as its close box does.
    void close_box(QWidget& window) {
        QCloseEvent close;
        // Qt marks events from the window system as spontaneous, and a handler can ask for this to
        // tell the close box from the program's own close(). The cast to QObject below is needed
        // because event() is protected in QWidget but public in QObject.
        QSpontaneKeyEvent::setSpontaneous(&close);
        // Delivered as the window system delivers it (sendEvent would mark it as the program's).
        static_cast<QObject&>(window).event(&close);
        settle();
    }
};

// Walks through the buttons in one run of the shell. Each case starts and ends at the main window,
// so an editor that failed to bring it back would show up in its own case.
TEST(SettingsWindows, EachButtonOpensItsEditorAndExitBringsTheMainWindowBack) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningSettings r;
    MainWindow& main = r.shell.main_window();
    struct Case {
        const char* button;
        const char* caption;
        const char* exit;
        // The return type is spelled out in each lambda because a deduced one would drop the
        // reference and try to copy the window. Two cases name the same colour window, so there
        // only the caption shows which button opened it.
        std::function<QWidget&()> window;
    };
    SettingsWindows& s = r.shell.settings();
    const Case cases[] = {
        {"zodiac_options", "SIDEREAL ZODIAC OPTIONS", "z_exit", [&]() -> QWidget& { return s.zodiacs(); }},
        {"aspect_set_options", "ASPECTS WINDOW", "exit_aspects", [&]() -> QWidget& { return s.aspects(); }},
        {"colour_options", "COLOURS SETS USED TO DISPLAY CHARTS AND TABLES ETC. ON THE SCREEN", "exit",
         [&]() -> QWidget& { return s.colours(); }},
        {"printer_options", "COLOURS SETS FOR PRINTING CHARTS AND DATA ETC. ON A COLOUR PRINTER", "exit",
         [&]() -> QWidget& { return s.colours(); }},
        {"chart_options", "CHART DISPLAY AND PRINT OPTIONS", "exit", [&]() -> QWidget& { return s.program_options(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        r.press(main, c.button);
        QWidget& window = c.window();
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(main.isVisible());
        EXPECT_EQ(window.windowTitle(), c.caption);
        r.press(window, c.exit);
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(main.isVisible());
    }
    // No question was asked on the way: the colour window was left twice, but with no set open,
    // and then EXIT has nothing to ask.
    EXPECT_TRUE(r.messages.empty());
    // The zodiac editor opens with its details hidden, the printer colours list printer sets.
    EXPECT_FALSE(s.zodiacs().findChild<QGroupBox*>("zodiac_frame")->isVisible());
    // The colour window was last opened by the printer button, and the program options opened
    // after it leave its model alone, so the list still holds the printer sets. Putting another
    // colour case after the printer one would change this.
    EXPECT_EQ(s.colours().model().set_list, std::vector<std::string>{"Printer"});
}

// Each editor is opened afresh for the mouse and again for the keyboard, so neither way can profit
// from a list that the other has already filled.
TEST(SettingsWindows, EachListOfStoredSetsHoldsItsEntriesAsItsEditorOpens) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningSettings r;
    MainWindow& main = r.shell.main_window();
    SettingsWindows& s = r.shell.settings();
    struct Case {
        const char* button;
        std::function<QComboBox*()> list;
        const char* exit;
    };
    const Case cases[] = {
        {"zodiac_options", [&] { return s.zodiacs().zodiac_list(); }, "z_exit"},
        {"aspect_set_options", [&] { return s.aspects().set_list(); }, "exit_aspects"},
        {"colour_options", [&] { return s.colours().set_list(); }, "exit"},
        {"printer_options", [&] { return s.colours().set_list(); }, "exit"},
    };
    for (const Case& c : cases) {
        for (const bool by_click : {true, false}) {
            SCOPED_TRACE(std::string(c.button) + (by_click ? ", clicked" : ", Down pressed"));
            main.show();
            QApplication::setActiveWindow(&main);
            settle();
            r.press(main, c.button);
            QComboBox* list = c.list();
            // The editor is found from its list, as the top-level widget that holds it, so the
            // table needs no second function for the window.
            QWidget* window = list->window();
            ASSERT_TRUE(window->isVisible());
            QApplication::setActiveWindow(window);
            settle();
            if (by_click) {
                // The list drops down holding the stored sets.
                QTest::mouseClick(list, Qt::LeftButton);
                settle();
                EXPECT_GE(list->count(), 1);
                EXPECT_FALSE(list->itemText(0).isEmpty());
                // An open popup takes the mouse and keyboard input for itself, so it is closed
                // before EXIT is pressed.
                list->hidePopup();
            } else {
                // Down chooses a stored set.
                list->setFocus(Qt::ActiveWindowFocusReason);
                settle();
                QTest::keyClick(list, Qt::Key_Down);
                settle();
                ASSERT_GE(list->count(), 1);
                // A combo box with nothing chosen has index -1, so 0 or more means that the Down
                // key really chose an entry.
                EXPECT_GE(list->currentIndex(), 0);
                EXPECT_FALSE(list->currentText().isEmpty());
            }
            settle();
            r.press(*window, c.exit);
            EXPECT_FALSE(window->isVisible());
        }
    }
}

// Both colour editors ask to save whenever a set is open, changed or not, and only then.
TEST(SettingsWindows, TheColourEditorsAskToSaveWheneverASetIsOpen) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningSettings r;
    MainWindow& main = r.shell.main_window();
    ColourWindow& colours = r.shell.settings().colours();
    // Two buttons by three steps make six passes, each from opening to EXIT. The steps build on
    // each other: the last one also chooses a set before it ticks the box.
    for (const char* button : {"colour_options", "printer_options"}) {
        for (const char* step : {"none open", "opened", "a box ticked"}) {
            SCOPED_TRACE(std::string(button) + ", " + step);
            // The step is turned into a std::string because == on two char pointers would compare
            // addresses, not letters.
            const bool open = std::string(step) != "none open";
            r.press(main, button);
            ASSERT_TRUE(colours.isVisible());
            if (open) {
                QComboBox* list = colours.set_list();
                list->setFocus(Qt::TabFocusReason);
                QTest::keyClick(list, Qt::Key_Down);
                settle();
                ASSERT_TRUE(colours.model().panel) << "a set chosen by keys";
            }
            if (std::string(step) == "a box ticked") {
                auto* box = colours.findChild<QCheckBox*>("flow_colours");
                ASSERT_NE(box, nullptr);
                // The click goes near the left edge at half height, where the tick mark is drawn.
                // The default, the widget's centre, can fall beyond the label when the box is
                // wider than its text, and would then tick nothing.
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
                settle();
            }
            r.messages.clear();
            // The answer must be waiting before EXIT is pressed, since the question comes up
            // inside that press. None is queued when no set is open, because no question is
            // expected then.
            if (open) r.messages.answer_next(MessageAnswer::No);
            r.press(colours, "exit");
            if (open) {
                ASSERT_EQ(r.messages.shown().size(), 1u);
                EXPECT_EQ(r.messages.last().title, "SAVE ANY CHANGES TO COLOUR SET?");
            } else {
                // The text after << is evaluated only when the check fails, so last() is not
                // called on an empty list of messages.
                EXPECT_TRUE(r.messages.empty()) << r.messages.last().title;
            }
            EXPECT_FALSE(colours.isVisible());
            EXPECT_TRUE(main.isVisible());
        }
    }
}

// The colour editor grows to hold an open set; opened again by either button it comes up
// at the size it had with no set open, its set list at the top, not at the size of the
// set left open before.
TEST(SettingsWindows, EachColourEditorOpensAtItsOwnSizeWithItsListAtTheTop) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningSettings r;
    MainWindow& main = r.shell.main_window();
    ColourWindow& colours = r.shell.settings().colours();
    // The list's own y() would be relative to its parent widget; mapping its corner to the window
    // gives a height that can be compared however deep the list is nested.
    auto list_top = [&] { return colours.set_list()->mapTo(&colours, QPoint(0, 0)).y(); };
    r.press(main, "colour_options");
    // The size a window of this name had before in the test process may be any: the
    // editor is made small, as a user may drag it.
    colours.resize(colours.width(), colours.minimumSizeHint().height() + 60);
    settle();
    const QSize own = colours.size();
    const int top = list_top();
    EXPECT_LT(top, colours.set_list()->height()) << "the list's row is the window's first";
    // A set chosen by keys opens the set: the window grows to hold it.
    QComboBox* list = colours.set_list();
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    settle();
    ASSERT_TRUE(colours.model().panel);
    // Without this growth the size checks below would prove nothing: a window that stayed small
    // would match its own size anyway.
    ASSERT_GT(colours.height(), own.height());
    r.messages.answer_next(MessageAnswer::No);
    r.press(colours, "exit");
    // The size was measured under the colour button, yet the printer button comes first here: both
    // must return to the same size. No set is opened in this loop, so EXIT asks nothing and needs
    // no answer.
    for (const char* button : {"printer_options", "colour_options"}) {
        SCOPED_TRACE(button);
        r.press(main, button);
        ASSERT_TRUE(colours.isVisible());
        EXPECT_FALSE(colours.model().panel);
        EXPECT_EQ(colours.size(), own);
        EXPECT_EQ(list_top(), top);
        r.press(colours, "exit");
    }
}

// Tests two things in turn: which text each picture brings up, and that a name typed in the
// program options is stored once that window is deactivated.
TEST(SettingsWindows, EachInformationPictureShowsItsTextAndTypingIsStoredFirst) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningSettings r;
    SettingsWindows& s = r.shell.settings();
    struct Case {
        std::function<QWidget&()> window;
        const char* button;
        const char* text;
    };
    const Case cases[] = {
        {[&]() -> QWidget& { return s.aspects(); }, "aspects", "I aspects.md"},
        {[&]() -> QWidget& { return s.colours(); }, "colour_info", "I colours.md"},
        {[&]() -> QWidget& { return s.program_options(); }, "osculating", "I osculating.md"},
        {[&]() -> QWidget& { return s.program_options(); }, "apparent", "I apparent.md"},
        {[&]() -> QWidget& { return s.program_options(); }, "extra", "I extra.md"},
        {[&]() -> QWidget& { return s.program_options(); }, "Picture1", "I include.md"},
    };
    InformationWindow& information = r.shell.help_windows().information();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        r.press(c.window(), c.button);
        EXPECT_TRUE(information.isVisible());
        // Only the last part of the path is compared, so the folder the texts lie in does not
        // matter.
        EXPECT_EQ(std::filesystem::path(information.shown_file()).filename(), c.text);
        EXPECT_FALSE(information.text()->toPlainText().isEmpty());
    }

    // A name typed in the program options is stored when the information window takes over.
    ProgramOptionsWindow& options = s.program_options();
    options.show();
    auto* name = options.findChild<QLineEdit*>("def_opt_user_name");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->setText("Ada Lovelace");
    QEvent deactivate(QEvent::WindowDeactivate);
    // The event stands in for another window taking over, so the test does not hang on how the
    // window system hands out activation. sendEvent() returns only after the window has handled
    // it, which is why the stored name can be read at once without settle().
    QApplication::sendEvent(&options, &deactivate);
    EXPECT_EQ(r.program.program_options.preferences.user_name, "Ada Lovelace");
    EXPECT_TRUE(r.messages.empty());
}

TEST(SettingsWindows, TheEventPanelsKeepTheirTextsWhenTheDateOrClockOptionIsClicked) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningSettings r;
    // Event 1: 7 March 1985 at 12:05, Greenwich time.
    auto& event = r.program.chart_slots.slots[1];
    const char* values[][2] = {{"1", "Birth"}, {"4", "Smith"}, {"5", "Anne"}, {"6", "York"}, {"7", "53"},
                               {"8", "N"},     {"9", "57"},    {"10", "0"},   {"11", "1"},   {"12", "W"},
                               {"13", "5"},    {"14", "0"},    {"15", "7"},   {"16", "3"},   {"17", "1985"},
                               {"18", "G"},    {"19", "12"},   {"20", "5"},   {"21", "0"},   {"22", "0"},
                               {"23", "GMT"},  {"24", "Z"},    {"25", "0"},   {"26", "W"},   {"27", "0"},
                               {"28", "0"},    {"50", "N"}};
    // The first text of each pair is the column number and the second its value: {"17", "1985"}
    // puts "1985" in event[17]. Columns not in the table keep what they had.
    for (const auto& [column, value] : values) event[static_cast<std::size_t>(std::stoi(column))] = value;
    // The options are fixed before the description is built, because the texts are written by the
    // options in force at that moment. True here puts the day first, giving 7/MAR/1985, and false
    // for the clock gives the 24-hour form.
    r.program.program_options.store("option_date_format", db::Value(true));
    r.program.program_options.store("option_clock_format", db::Value(false));
    r.program.program_options.store("option_time_output_secs", db::Value(false));
    r.shell.build_event_description(1);
    auto* time = r.shell.main_window().findChild<QLabel*>("EVENT1_TIME");
    ASSERT_TRUE(time->text().startsWith("7/MAR/1985 G")) << time->text().toStdString();
    ASSERT_TRUE(time->text().contains("12: 5")) << time->text().toStdString();

    ProgramOptionsWindow& options = r.shell.settings().program_options();
    r.shell.settings().open_program_options();
    settle();
    for (const char* option : {"def_opt_clock_12", "def_opt_date_format_usa"}) {
        auto* button = options.findChild<QAbstractButton*>(option);
        ASSERT_NE(button, nullptr) << option;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        settle();
    }
    EXPECT_TRUE(options.isVisible());
    // Proves that the click on the 12-hour option was taken, so the unchanged texts below are not
    // merely the result of a click that missed.
    EXPECT_TRUE(r.program.program_options.option_clock_format());
    // The panel keeps the texts written when the event was put in the slot.
    EXPECT_TRUE(time->text().startsWith("7/MAR/1985 G")) << time->text().toStdString();
    EXPECT_TRUE(time->text().contains("12: 5")) << time->text().toStdString();

    // Put in the slot again, the event is written by the options now in force: noon is 0 pm.
    r.shell.build_event_description(1);
    // The same label is read again, now rewritten: the month comes first, and 12:05 becomes 0: 5
    // pm, the minute keeping its leading blank in both clock forms.
    EXPECT_TRUE(time->text().startsWith("MAR 7, 1985 G")) << time->text().toStdString();
    EXPECT_TRUE(time->text().contains(" 0: 5 pm")) << time->text().toStdString();
}

TEST(SettingsWindows, TheCloseBoxIsRefusedButTheColourEditorLeavesAsExitDoes) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningSettings r;
    SettingsWindows& s = r.shell.settings();
    s.open_zodiacs();
    s.open_aspects();
    s.open_program_options();
    // The casts give the braced list one element type; from three different window classes the
    // loop could not deduce it.
    for (QWidget* window : {static_cast<QWidget*>(&s.zodiacs()), static_cast<QWidget*>(&s.aspects()),
                            static_cast<QWidget*>(&s.program_options())}) {
        r.messages.clear();
        r.close_box(*window);
        EXPECT_TRUE(window->isVisible()) << window->windowTitle().toStdString();
        ASSERT_EQ(r.messages.shown().size(), 1u);
        EXPECT_EQ(r.messages.last().text, "You can't close windows in VELMORAK");
        EXPECT_EQ(r.messages.last().title, window->windowTitle().toStdString());
    }

    r.messages.clear();
    s.open_colours(1);
    s.colours().model().choose("Screen");
    // The flag is turned to the opposite of its present value, so this is a change whatever the
    // stored set holds.
    s.colours().model().set_flag(1, !s.colours().model().flag(1));  // a change, so EXIT's question comes
    r.messages.answer_next(MessageAnswer::No);
    r.close_box(s.colours());
    ASSERT_EQ(r.messages.shown().size(), 1u);
    EXPECT_EQ(r.messages.last().title, "SAVE ANY CHANGES TO COLOUR SET?");
    // The event is handed straight to the window, without QWidget::close(), which would do the
    // hiding. The window is gone only because its own handling of the close box leaves as EXIT
    // does.
    EXPECT_FALSE(s.colours().isVisible());
    EXPECT_TRUE(r.shell.main_window().isVisible());
}

TEST(SettingsWindows, TheAspectEditorOpensShowingTheAspectsOfTheSetInForce) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningSettings r;
    AspectWindow& aspects = r.shell.settings().aspects();
    r.press(r.shell.main_window(), "aspect_set_options");
    ASSERT_TRUE(aspects.isVisible());
    const std::string in_force = r.program.current_option_set.current_aspect_set;
    // An empty name would also match an empty box, so the comparisons below need a real one.
    ASSERT_FALSE(in_force.empty());
    EXPECT_TRUE(aspects.findChild<QGroupBox*>("aspect_set_frame")->isVisible());
    EXPECT_EQ(aspects.findChild<QLineEdit*>("aspect_set_name")->text().toStdString(), in_force);
    auto* list = aspects.findChild<QListWidget*>("list_of_aspects");
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), 0);
    EXPECT_EQ(aspects.findChild<QComboBox*>("edit_aspect")->currentText().toStdString(), in_force);
    // Each line is the angle's degrees and minutes joined by a colon, each number with its
    // leading blank (" 51: 26"); a click on the last opens that aspect.
    const QRegularExpression angle("^ (\\d+): (\\d+)$");
    for (int i = 0; i < list->count(); ++i)
        EXPECT_TRUE(angle.match(list->item(i)->text()).hasMatch()) << list->item(i)->text().toStdString();
    QListWidgetItem* last = list->item(list->count() - 1);
    const QRegularExpressionMatch parts = angle.match(last->text());
    // visualItemRect() is measured in the viewport, and the last line of a long list lies outside
    // it until scrolled into view. The click goes to the viewport because that is the widget that
    // receives an item view's mouse events.
    list->scrollToItem(last);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(last).center());
    settle();
    EXPECT_EQ(aspects.findChild<QLineEdit*>("angle_degs")->text().trimmed(), parts.captured(1));
    // The minutes are compared as numbers, so a blank or a zero in front makes no difference: "05"
    // and "5" are equal here. The degrees are compared as text once their outer blanks are cut.
    EXPECT_EQ(aspects.findChild<QLineEdit*>("angle_mins")->text().trimmed().toInt(), parts.captured(2).toInt());
}

TEST(SettingsWindows, TheColourDialogStartsOnTheSwatchAndCancelChangesNothing) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningSettings r;
    ColourWindow& colours = r.shell.settings().colours();
    r.shell.settings().open_colours(1);
    r.press(colours, "NEW_SET");
    // shown_colour() takes a position in colour_swatches(), so the place of aries_g is counted
    // rather than written down, and a reordered table does not break the test.
    int swatch = 0;
    for (const ColourSwatch& sw : colour_swatches()) {
        if (sw.control == "aries_g") break;
        ++swatch;
    }
    std::vector<std::int32_t> offered;
    std::optional<std::int32_t> answer;
    // Takes the place of the real dialog, which would wait for a user. It records the colour it
    // was offered and returns the answer set at that time, read by reference; an empty answer
    // counts as Cancel.
    colours.ask_colour = [&](std::int32_t current, const QString&) {
        offered.push_back(current);
        return answer;
    };
    QWidget* glyph = colours.findChild<QWidget*>("aries_g");
    QTest::mouseClick(glyph, Qt::LeftButton);
    EXPECT_EQ(colours.shown_colour(swatch), kBlack) << "Cancel leaves the swatch";
    answer = 0x0000FF;
    QTest::mouseClick(glyph, Qt::LeftButton);
    EXPECT_EQ(colours.shown_colour(swatch), 0x0000FF);
    answer.reset();
    QTest::mouseClick(glyph, Qt::LeftButton);
    // Three clicks, three offers: black with Cancel, black again because Cancel kept it and now
    // answered 0x0000FF, then 0x0000FF, which shows that the answer became the swatch's colour.
    EXPECT_EQ(offered, (std::vector<std::int32_t>{kBlack, kBlack, 0x0000FF})) << "the dialog opens on the swatch";
    // A sample rectangle takes no click; its button does.
    offered.clear();
    QTest::mouseClick(colours.findChild<QWidget*>("aries_b"), Qt::LeftButton, {}, QPoint(30, 80));
    EXPECT_TRUE(offered.empty());
    r.press(colours, "aries");
    EXPECT_EQ(offered, std::vector<std::int32_t>{kWhite});
    // The answer is still empty, so the button's question was cancelled too. The glyph's colour is
    // looked up in the model's set, not only on the swatch, and has outlived both Cancels.
    EXPECT_EQ(colours.model().set.colours.aries_g, 0x0000FF);
}

TEST(SettingsWindows, TheZodiacDateBoxesFollowTheDateFormat) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningSettings r;
    // Stored before the window opens, so that the boxes are laid out by it. False means month
    // first, the opposite of the day-first form.
    r.program.program_options.store("option_date_format", false);
    ZodiacWindow& zodiacs = r.open_zodiacs();
    r.press(zodiacs, "z_new");
    auto* defined = qobject_cast<QComboBox*>(zodiacs.box(ZodiacBox::z_defined));
    defined->setEditText("Epoch");
    auto* kind = qobject_cast<QComboBox*>(zodiacs.box(ZodiacBox::z_constellation));
    kind->setEditText("Equal");
    settle();
    QWidget* day = zodiacs.box(ZodiacBox::z_day);
    QWidget* month = zodiacs.box(ZodiacBox::z_month);
    // Position says nothing about a box the user cannot see, so the day box must be shown before
    // the order is compared.
    ASSERT_TRUE(day->isVisible());
    EXPECT_LT(month->x(), day->x());
    // The Tab key must follow the order on the screen, not just the layout: from the month the
    // focus goes on to the day.
    EXPECT_EQ(month->nextInFocusChain(), day);
    EXPECT_EQ(zodiacs.findChild<QLabel*>("l_epoch_date")->text(), " mm    dd     yyyy        G/J");
    EXPECT_FALSE(zodiacs.box(ZodiacBox::z_star)->isVisible());
    EXPECT_FALSE(zodiacs.findChild<QGroupBox*>("f_unequal")->isVisible());
}

TEST(SettingsWindows, LeavingARefusedBoxTellsTheUserAndTakesTheFocusBack) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningSettings r;
    ZodiacWindow& zodiacs = r.open_zodiacs();
    r.press(zodiacs, "z_new");
    QWidget* defined = zodiacs.box(ZodiacBox::z_defined);
    // The box must hold the focus first, or moving to the name box would not count as leaving it,
    // and nothing would be checked.
    defined->setFocus(Qt::MouseFocusReason);
    settle();
    qobject_cast<QComboBox*>(defined)->setEditText("Stars");
    r.messages.clear();
    zodiacs.box(ZodiacBox::z_name)->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_EQ(r.messages.shown().size(), 1u);
    EXPECT_EQ(r.messages.last().text, "Only 'Epoch' and 'Star' are valid entries");
    // An editable combo box is made of the box and an inner line edit, and either may hold the
    // focus, so both are accepted.
    EXPECT_TRUE(QApplication::focusWidget() == defined || defined->isAncestorOf(QApplication::focusWidget()))
        << "the focus is back in the box";
}

// A zodiac chosen from the list by keys offers DELETE unless the options choose it for
// the charts or it is the standard zodiac; then the button is not there to press.
TEST(SettingsWindows, DeleteIsHiddenForTheChartZodiacAndTheStandardOne) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningSettings r;
    ZodiacWindow& zodiacs = r.open_zodiacs();
    // A second zodiac, stored as NEW and SAVE store it.
    ZodiacWindowModel& model = zodiacs.model();
    // The zodiac's boxes are copied by value before new_zodiac() is called, so the copy cannot be
    // touched by it. After the change of name the boxes are typed into the new zodiac one by one,
    // as a user would, and then saved.
    model.choose("Sidereal SVP");
    ZodiacEditor copy = model.boxes;
    model.new_zodiac();
    copy.z_name = "Mine";
    for (const ZodiacBoxInfo& info : zodiac_boxes()) model.type(info.box, zodiac_box_text(copy, info.box));
    model.save();
    ASSERT_TRUE(model.zodiac_save_ok);
    model.open();  // the details hidden again, as the window first shows them

    QComboBox* list = zodiacs.zodiac_list();
    auto* remove = zodiacs.findChild<QPushButton*>("z_delete");
    // Chooses the zodiac by keys from the list ("Mine" first, "Sidereal SVP" second).
    auto choose_by_keys = [&](int index) {
        // The focus is first sent elsewhere, because setFocus() on a widget that already has it
        // does nothing, and the list is to be entered anew for each case.
        zodiacs.findChild<QPushButton*>("z_exit")->setFocus(Qt::TabFocusReason);
        settle();
        list->setFocus(Qt::TabFocusReason);
        settle();
        QTest::keyClick(list, Qt::Key_Down);
        // Down then Up ends on the first of the two entries from any start: with nothing chosen,
        // Down gives 0 and Up stays there; from 0 they give 1 and 0; from 1, Down stays and Up
        // gives 0. One more Down then reaches the second.
        QTest::keyClick(list, Qt::Key_Up);
        if (index == 1) QTest::keyClick(list, Qt::Key_Down);
        settle();
    };
    // "Mine" is offered, refused and offered again as the charts' zodiac changes, so the button
    // must follow the options both ways. In the last case the charts are in Tropical, so the
    // refusal comes from the standard zodiac itself.
    const struct {
        const char* chart_zodiac;
        int index;
        const char* shown;
        bool offered;
    } cases[] = {{"Tropical", 0, "Mine", true},
                 {"Mine", 0, "Mine", false},
                 {"Tropical", 0, "Mine", true},
                 {"Tropical", 1, "Sidereal SVP", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " with the charts in " + c.chart_zodiac);
        // Stored before the zodiac is chosen, since the choice is when the button is shown or
        // hidden.
        r.program.chart_options.store("zodiac", c.chart_zodiac);
        choose_by_keys(c.index);
        ASSERT_EQ(model.boxes.z_name, c.shown);
        EXPECT_EQ(remove->isVisible(), c.offered);
        EXPECT_EQ(zodiacs.box(ZodiacBox::z_name)->isEnabled(), c.offered);
    }
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().title;
    model.fill_list();
    // Nothing was deleted or renamed along the way: both zodiacs are still there after the list is
    // filled again.
    EXPECT_EQ(model.zodiac_list, (std::vector<std::string>{"Mine", "Sidereal SVP"}));
}

TEST(SettingsWindows, AGreyedBoxBecomesTickedWhenClicked) {
    if (!test::have_test_data()) VELMORAK_MISSING_TEST_DATA(test::kNoTestData);
    RunningSettings r;
    // The stored value 2 is what shows as a greyed box; it is put there before the window opens so
    // that the box starts in that state.
    r.program.chart_options.store("chiron", 2);
    ProgramOptionsWindow& options = r.shell.settings().program_options();
    r.shell.settings().open_program_options();
    settle();
    // switch_button() takes a position in option_switches(), so the place of opt_chiron is counted
    // from the table.
    int chiron = 0;
    for (const OptionSwitch& sw : option_switches()) {
        if (sw.control == "opt_chiron") break;
        ++chiron;
    }
    auto* box = qobject_cast<QCheckBox*>(options.switch_button(chiron));
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    box->click();
    settle();
    EXPECT_EQ(box->checkState(), Qt::Checked);
    EXPECT_EQ(r.program.chart_options.field("chiron").as_double(), 1);
    box->click();
    // The stored value goes 2, 1, 0 over the two clicks, and the second click clears the tick
    // instead of going back to grey.
    settle();
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
    EXPECT_EQ(r.program.chart_options.field("chiron").as_double(), 0);
}

}  // namespace
}  // namespace velmorak
