// The whole program shell on the offscreen platform: the start-up in a data folder
// with the built reference databases, a chart command drawing on the chart window,
// the time adjustment through the window's buttons, and the way out.

#include "windows/shell/shell.h"

#include "common/slot_columns.h"
#include "core/constant_tables.h"
#include "common/mnemonics.h"
#include "display/bi_wheels.h"
#include "display/qt_surface.h"
#include "display/recording_surface.h"
#include "windows/charts/chart_commands.h"
#include "windows/charts/chart_window.h"
#include "windows/biography/epoch_windows.h"
#include "windows/events/event_entry_window.h"
#include "windows/shell/main_window.h"
#include "windows/shell/shell_fixture.h"
#include "windows/widgets/keyboard_fixture.h"
#include "data/events_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace velmorak {
namespace {

using namespace slot_column;
using test::have_test_data;
using test::kNoTestData;
using test::settle;
using test::ends_the_program;

struct RunningShell : test::ShellInDataFolder {
    // recording: the geocentric wheel only notes the slot it was asked to draw.
    explicit RunningShell(bool recording = true) : ShellInDataFolder("velmorak_shell_") {
        if (recording)
            shell.page_routines()["display_geo_chart"] = [this](bool) {
                drawn.push_back(program.chart_slots.display_slot);
            };
        shell.start();
        settle();
    }
    ~RunningShell() {
        shell.chart_window().hide();
        shell.main_window().hide();
    }

    // Event 1: 31 January 2001, 23:59:30 GMT, in London.
    void put_event_one() { put_event(1, "2001"); }

    void put_event(int slot, const char* year) {
        auto& s = program.chart_slots.slots[static_cast<std::size_t>(slot)];
        const char* values[][2] = {{"1", "Birth"}, {"2", "1"}, {"4", "Test"}, {"5", "Anne"}, {"6", "London"},
                                   {"7", "51"},    {"8", "N"}, {"9", "30"},   {"10", "0"},  {"11", "0"},
                                   {"12", "W"},    {"13", "7"}, {"14", "0"},  {"15", "31"}, {"16", "1"},
                                   {"17", "2001"}, {"18", "G"}, {"19", "23"}, {"20", "59"}, {"21", "30"},
                                   {"22", "0"},    {"23", "GMT"}, {"24", "Z"}, {"25", "0"}, {"26", "W"},
                                   {"27", "0"},    {"28", "0"},  {"50", "N"}};
        for (const auto& [column, value] : values) s[static_cast<std::size_t>(std::stoi(column))] = value;
        s[F_year] = year;
        shell.build_event_description(slot);
        shell.set_chart_menus();
    }

    // The epoch's place: London's coordinates.
    void put_epoch_place(int slot) {
        auto& s = program.chart_slots.slots[static_cast<std::size_t>(slot)];
        const char* coordinates[] = {"London", "51", "N", "30", "0", "0", "W", "7", "0"};
        for (int c = 29; c <= 37; ++c) s[static_cast<std::size_t>(c)] = coordinates[c - 29];
    }

    std::vector<int> drawn;
};

// "Bio3" is a name CREATE DATABASE takes like any other: a start never removes the
// database of that name, and it stays the active one with every event in it.
TEST(ProgramShell, AnEventsDatabaseNamedBio3SurvivesEveryStartAndStaysTheActiveOne) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    RunningShell r;
    std::string path = r.program.events.db_path;
    // As CREATE DATABASE and CREATE TABLE make it the chosen database and table.
    ASSERT_TRUE(r.shell.store().create_events_database(path, "Bio3"));
    r.program.events.db_name = "Bio3.zod.mdb";
    r.shell.store().open_events_database();
    ASSERT_TRUE(r.shell.store().create_events_table("Events"));
    for (int i = 0; i < 50; ++i)
        test::add_event(*r.program.events.events_database, "Events", "Surname" + std::to_string(i), "First");
    // The program upper-cases the names it reopens; the file keeps the name it was made with.
    const std::string file = *db::Database::resolve_path(r.program.events.db_path + r.program.events.db_name);
    EXPECT_EQ(std::filesystem::path(file).filename(), "Bio3.zod.mdb");
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        r.shell.start();
        settle();
        ASSERT_TRUE(std::filesystem::exists(file));
        EXPECT_EQ(QString::fromStdString(r.program.events.db_name).toLower(), "bio3.zod.mdb");
        EXPECT_EQ(QString::fromStdString(r.program.events.db_table).toLower(), "events");
        EXPECT_EQ(test::surnames(file, "Events").size(), 50u);
    }
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
}

// One byte of a table definition of option.mdb changed: the start ends with one line that
// names the file and its damage, not the table's SQL.
TEST(ProgramShell, AStartWithADamagedTableDefinitionInTheOptionDatabaseNamesTheDamageInOneLine) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::ShellInDataFolder r("velmorak_damaged_option_");
    const std::filesystem::path option = r.folder.path() / "option.mdb";
    {
        std::fstream file(option, std::ios::in | std::ios::out | std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::size_t at = bytes.find("INTEGER PRIMARY KEY", bytes.find("CREATE TABLE"));
        ASSERT_NE(at, std::string::npos);
        file.seekp(static_cast<std::streamoff>(at + 2));
        file.put('X');
    }
    EXPECT_THROW(r.shell.start(), FatalError);
    ASSERT_FALSE(r.messages.empty());
    const Message& told = r.messages.last();
    EXPECT_EQ(told.title, "Fatal Error in OPEN OPTION DATABASE");
    EXPECT_EQ(told.text.find('\n'), std::string::npos) << told.text;
    EXPECT_EQ(told.text.find("CREATE"), std::string::npos) << told.text;
    EXPECT_EQ(told.text.find("PRIMARY KEY"), std::string::npos) << told.text;
    EXPECT_NE(told.text.find("option.mdb"), std::string::npos) << told.text;
    EXPECT_NE(told.text.find("damaged"), std::string::npos) << told.text;
    EXPECT_LT(told.text.size(), 400u) << told.text;
}

TEST(ProgramShell, StartsInANewDataFolderAndShowsTheMainWindow) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    RunningShell r;
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().title << ": " << r.messages.last().text;
    MainWindow& main = r.shell.main_window();
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.windowTitle(), "VELMORAK (TARVIK) - Version 2.007");
    // A new option database names no events database: the default one is made.
    EXPECT_EQ(QString::fromStdString(r.program.events.db_name).toLower(), "velmorak.zod.mdb");
    EXPECT_EQ(QString::fromStdString(r.program.events.db_table).toLower(), "events");
    EXPECT_TRUE(db::Database::resolve_path(r.program.events.db_path + r.program.events.db_name));
    EXPECT_EQ(main.findChild<QLabel*>("Ac_db")->text(), "VELMORAK");
    EXPECT_EQ(main.findChild<QLabel*>("Ac_table")->text(), "EVENTS");
    EXPECT_EQ(r.program.panel_colours,
              (PanelColours{0, kActivePanelGreen, kPanelWhite, kPanelWhite, kPanelWhite}));
    EXPECT_EQ(main.panel(1)->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_TRUE(r.program.display.print_to_printer) << "the start-up leaves the printer flag on";
    EXPECT_FALSE(r.program.entry_window.event_changed) << "nothing has been edited yet";
    EXPECT_EQ(r.program.chart_slots.slots[21][F_year], std::string(reference_event[F_year]));
    EXPECT_EQ(r.program.chart_slots.epoch_slot, 17);
    // The option lists show the stored choices.
    EXPECT_FALSE(main.option_list(OptionList::selected_house_system)->currentText().isEmpty());
    EXPECT_EQ(main.option_list(OptionList::selected_zodiac)->currentText().toStdString(),
              r.program.current_option_set.current_zodiac);
}

TEST(ProgramShell, NoChartIsDrawnOfAnEventHoldingWhatAnEventMayNotAndTheProgramGoesOn) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    RunningShell r(false);
    r.put_event_one();
    r.program.chart_slots.slots[1][F_lat_sec] = "-1e309";
    r.program.chart_slots.slots[1][F_month] = "";
    r.shell.run_chart_command(*find_chart_command("chart_geocentric"));
    settle();
    EXPECT_FALSE(r.shell.chart_window().isVisible());
    ASSERT_EQ(r.messages.shown().size(), 1u);
    const std::string& text = r.messages.last().text;
    EXPECT_NE(text.find("\"Birth of Anne Test (version 1)\""), std::string::npos) << text;
    EXPECT_NE(text.find("SECONDS OF LATITUDE - Invalid entry"), std::string::npos) << text;
    EXPECT_NE(text.find("MONTH - Invalid entry"), std::string::npos) << text;
    EXPECT_NE(text.find("The chart was not drawn."), std::string::npos) << text;

    // Mended, the same command draws.
    r.program.chart_slots.slots[1][F_lat_sec] = "0";
    r.program.chart_slots.slots[1][F_month] = "1";
    r.messages.clear();
    r.shell.run_chart_command(*find_chart_command("chart_geocentric"));
    settle();
    EXPECT_TRUE(r.shell.chart_window().isVisible());
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
}

TEST(ProgramShell, AChartCommandDrawsOnTheChartWindowWhoseTimeCanBeAdjusted) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    RunningShell r;
    r.put_event_one();
    MainWindow& main = r.shell.main_window();
    main.refresh_chart_commands();
    EXPECT_TRUE(main.findChild<QAction*>("chart_geocentric")->isVisible());
    EXPECT_TRUE(main.findChild<QAction*>("eb_circ_rad")->isVisible());
    EXPECT_TRUE(main.findChild<QAction*>("geo_par")->isVisible()) << "its day-range window and drawing exist";

    main.findChild<QAction*>("chart_geocentric")->trigger();
    settle();
    ChartWindow& chart = r.shell.chart_window();
    ASSERT_TRUE(chart.isVisible());
    ASSERT_FALSE(r.drawn.empty());
    EXPECT_EQ(r.drawn.front(), 1);
    EXPECT_EQ(r.program.display.chart_key, "geo1");
    EXPECT_EQ(r.program.display.world_view, "Geocentric");

    QApplication::setActiveWindow(&chart);
    settle();
    EXPECT_TRUE(r.program.chart_window.flags.adjust_time_active);
    EXPECT_TRUE(chart.adjust_frame()->isVisible());
    EXPECT_EQ(chart.findChild<QLabel*>("ad_day")->text(), "31");

    chart.step_button("plus1day")->click();
    EXPECT_EQ(r.drawn.back(), kWorkingSlot);
    EXPECT_EQ(r.program.chart_slots.slots[kWorkingSlot][F_day], "1");
    EXPECT_EQ(r.program.chart_slots.slots[kWorkingSlot][F_month], "2");
    EXPECT_EQ(chart.findChild<QLabel*>("ad_month")->text(), "2");
    EXPECT_EQ(r.program.chart_slots.slots[1][F_day], "31") << "the event itself waits for SAVE";

    chart.findChild<QPushButton*>("screen_cancel")->click();
    settle();
    EXPECT_FALSE(chart.isVisible());
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(r.program.chart_window.chart_popup_allowed);

    // A chart asked for by another window returns there.
    bool monthly_shown = false;
    r.shell.set_return_window(ReturnTarget::monthly, [&] { monthly_shown = true; });
    main.findChild<QAction*>("chart_geocentric")->trigger();
    r.program.display.return_window = "monthly";
    chart.findChild<QPushButton*>("screen_cancel")->click();
    EXPECT_TRUE(monthly_shown);
}

// Print Chart ends the time adjustment: the panel goes with the drawing on the screen
// that follows the print, and the drawing takes the whole width.
TEST(ProgramShell, TheTimePanelStandsBesideTheDrawingAndGoesWithPrinting) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    RunningShell r;
    r.put_event_one();
    r.shell.run_chart_command(*find_chart_command("chart_geocentric"));
    ChartWindow& chart = r.shell.chart_window();
    chart.resize(1000, 700);
    QApplication::setActiveWindow(&chart);
    settle();
    auto global = [](QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); };
    auto check_layout = [&](const char* when, bool panel) {
        ASSERT_EQ(chart.adjust_frame()->isVisible(), panel) << when;
        const QRect drawing = global(&chart.view());
        if (panel) {
            EXPECT_FALSE(drawing.intersects(global(chart.adjust_frame()))) << when;
        }
        for (const char* button : {"Print_chart", "screen_cancel"})
            EXPECT_FALSE(drawing.intersects(global(chart.findChild<QPushButton*>(button)))) << when << button;
        if (panel) {
            EXPECT_GE(drawing.width() + chart.adjust_frame()->width(), chart.width() - 30) << when;
        } else {
            EXPECT_EQ(drawing.width(), chart.width()) << when;
        }
        // The drawing surface has the size of the area it is shown in.
        EXPECT_EQ(chart.view().surface().pixmap().size(), chart.view().size()) << when;
        // ... and the chart was drawn again at that size.
        EXPECT_FALSE(chart.view().surface().drawing_lost()) << when;
    };
    check_layout("on show", true);

    namespace fs = std::filesystem;
    auto* printer = dynamic_cast<PrinterSurface*>(r.program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    const fs::path pdf = r.folder.path() / "printed.pdf";
    printer->set_pdf_file(pdf.string());
    chart.findChild<QPushButton*>("Print_chart")->click();
    QApplication::setActiveWindow(&chart);
    settle();
    EXPECT_TRUE(fs::exists(pdf));
    check_layout("after printing", false);
    EXPECT_FALSE(r.program.chart_window.chart_popup_allowed);
}

TEST(ProgramShell, AUserCloseOfTheChartWindowIsRefusedUnderItsCaption) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    RunningShell r;
    r.put_event_one();
    r.shell.main_window().refresh_chart_commands();
    r.shell.main_window().findChild<QAction*>("chart_geocentric")->trigger();
    settle();
    ChartWindow& chart = r.shell.chart_window();
    ASSERT_TRUE(chart.isVisible());
    r.messages.clear();
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    // Delivered as the window system delivers it (sendEvent would mark it as the program's).
    static_cast<QObject&>(chart).event(&close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(chart.isVisible());
    ASSERT_EQ(r.messages.shown().size(), 1u);
    EXPECT_EQ(r.messages.last().text, "You can't close windows in VELMORAK");
    EXPECT_EQ(r.messages.last().title, chart.windowTitle().toStdString());
}

TEST(ProgramShell, NewAndExitAskBeforeDroppingEditsOfTheEntryWindow) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    RunningShell r;
    r.program.program_options.store("option_save_chart", db::Value(1));
    // A name typed and kept nowhere else: on no panel, in no record.
    r.program.entry_window.set_text(EntryControl::inp_surname, "Unsaved");
    r.messages.answer_next(MessageAnswer::No);
    r.shell.new_event();
    ASSERT_EQ(r.messages.shown().size(), 1u);
    EXPECT_EQ(r.messages.last().title, "UPDATE EVENT?");
    EXPECT_EQ(r.messages.last().text,
              "The Event has changed - do you want to save it\n\nUnsaved: its changes are in the event window only, "
              "on no panel and in no record.");
    EXPECT_TRUE(r.program.entry_window.new_event_mode) << "after No the window is cleared for a new event";
    EXPECT_FALSE(r.program.entry_window.event_changed);

    r.messages.clear();
    r.program.entry_window.set_text(EntryControl::inp_surname, "Unsaved");
    r.messages.answer_next(MessageAnswer::No);
    EXPECT_TRUE(r.shell.exit_program());
    EXPECT_EQ(r.messages.last().title, "UPDATE EVENT?");

    r.messages.clear();
    r.program.entry_window.event_changed = false;
    EXPECT_TRUE(r.shell.exit_program());
    EXPECT_TRUE(r.messages.empty()) << "nothing to ask about";
    r.shell.entry_window().hide();
}

TEST(ProgramShell, SavingTheAdjustedTimeStoresTheEventWithoutItsEpoch) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    RunningShell r;
    r.put_event_one();
    auto& event = r.program.chart_slots.slots[1];
    event[F_epoch_exists] = "Y";
    r.put_epoch_place(1);
    for (int c = 38; c <= 44; ++c) event[static_cast<std::size_t>(c)] = "1";
    r.shell.main_window().refresh_chart_commands();
    r.shell.run_chart_command(*find_chart_command("chart_geocentric"));
    ChartWindow& chart = r.shell.chart_window();
    QApplication::setActiveWindow(&chart);
    settle();
    chart.step_button("minus1year")->click();
    chart.findChild<QPushButton*>("save_time")->click();
    settle();

    EXPECT_FALSE(chart.isVisible());
    EXPECT_EQ(event[F_year], "2000");
    EXPECT_EQ(event[F_epoch_exists], "N");
    ASSERT_FALSE(event[0].empty()) << "the slot names its stored record";
    auto table = r.program.events.events_database->open_table(r.program.events.db_table);
    table->go_to(*db::Bookmark::from_text(event[0]));
    EXPECT_EQ(table->get("F_year").as_text(), "2000");
    EXPECT_EQ(table->get("F_epoch_exists").as_text(), "N");
    EXPECT_EQ(table->get("F_Surname").as_text(), "Test");
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().title;
    r.shell.entry_window().hide();
}

// Chooses an item of the menu open (a menu of the menu bar, or a pop-up) by keys, as a user
// does: the marked letter of each submenu on the way and of the item.
void choose_in_open_menu(const std::vector<QString>& path) {
    for (const QString& caption : path) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << caption.toStdString();
        char letter = '\0';
        for (QAction* action : menu->actions()) {
            if (QString(action->text()).remove('&') == caption) letter = mnemonic_of(action->text().toStdString());
        }
        ASSERT_NE(letter, '\0') << "no item " << caption.toStdString();
        QTest::keyClick(menu, static_cast<char>(std::tolower(letter)));
        settle();
    }
}

// Chooses an item of the main window's menus by keys: Alt and the marked letter of the
// menu, then the letters of the submenus and the item.
void choose_by_keys(MainWindow& main, const QString& menu, const std::vector<QString>& path) {
    for (QAction* action : main.menuBar()->actions()) {
        if (QString(action->text()).remove('&') != menu) continue;
        QTest::keyClick(&main, static_cast<char>(std::tolower(mnemonic_of(action->text().toStdString()))),
                        Qt::AltModifier);
        settle();
    }
    choose_in_open_menu(path);
}

// A key a button takes as its shortcut: the button is pressed as a click shows it, a moment
// after the key, so the events are let run until `done` (at most a second).
void press_shortcut(Qt::Key key, Qt::KeyboardModifiers modifiers, const std::function<bool()>& done) {
    test::press_key(key, modifiers);
    for (int waited = 0; waited < 1000 && !done(); waited += 20) QTest::qWait(20);
}

// A press of a button of the chart window by keys: the focus put on it, then Space.
void press_by_keys(QPushButton* button) {
    button->setFocus();
    test::press_key(Qt::Key_Space);
}

// Event 4's wheel shown from the main window, its time stepped and left by Exit; event 2
// made active and compared with event 4, all by keys: from the "Display charts" menu, or
// from the chart window's pop-up menu over another chart (the planetary motion), which
// leaves the window the active one. The comparison's time adjustment is event 2's: +1hr
// redraws event 2 inside at 13:00, Print Chart prints event 2 inside and event 4 outside
// and ends the adjustment; the comparison asked for again adjusts event 2 afresh, and +1hr
// and SAVE write event 2's slot and record and leave event 4's as they were.
TEST(ProgramShell, AComparisonAfterAnotherEventsWheelAdjustsPrintsAndSavesTheEventItShows) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    for (const bool from_pop_up : {false, true}) {
        SCOPED_TRACE(from_pop_up ? "from the pop-up menu over the planetary motion" : "from the main window's menu");
        RunningShell r(false);
        auto& slots = r.program.chart_slots;
        using Event = std::tuple<int, const char*, const char*>;
        for (const auto& [slot, surname, year] : {Event{2, "Two", "1980"}, Event{4, "Four", "1990"}}) {
            r.put_event(slot, year);
            auto& s = slots.slots[static_cast<std::size_t>(slot)];
            s[F_Surname] = surname;
            s[F_day] = "1";
            s[F_hours] = "12";
            s[F_mins] = "0";
            s[F_secs] = "0";
        }
        // The inner wheel's name line at every drawing on the screen, the chart drawn as ever.
        std::vector<std::string> inner_on_screen;
        auto& routine = r.shell.page_routines()["display_geo_double"];
        routine = [&, drawn = routine](bool with_planets) {
            if (!r.program.display.print_to_printer)
                inner_on_screen.push_back(double_header_name_line(slots, slots.first_chart_slot));
            drawn(with_planets);
        };
        RecordingPrintControl printer(11520, 15120, 360, 360);
        r.program.display.surfaces.printer = &printer;

        MainWindow& main = r.shell.main_window();
        ChartWindow& chart = r.shell.chart_window();
        test::bring_to_front(main);
        // Both events stored: Ctrl+2, Ctrl+S and Ctrl+4, Ctrl+S.
        for (const Qt::Key panel : {Qt::Key_2, Qt::Key_4}) {
            QTest::keyClick(&main, panel, Qt::ControlModifier);
            QTest::keyClick(&main, Qt::Key_S, Qt::ControlModifier);
            settle();
        }
        ASSERT_FALSE(slots.at(0, 2).empty());
        ASSERT_FALSE(slots.at(0, 4).empty());
        const auto stored = [&](int slot) {
            auto table = r.program.events.events_database->open_table(r.program.events.db_table);
            table->go_to(*db::Bookmark::from_text(slots.at(0, slot)));
            return table->get("F_Surname").as_text() + " " + table->get("F_hours").as_text() + ":" +
                   table->get("F_mins").as_text();
        };

        // Event 4's wheel, its time stepped by an hour, and Exit.
        choose_by_keys(main, "Display charts", {"Display chart", "Geocentric"});
        test::bring_to_front(chart);
        ASSERT_TRUE(chart.adjust_frame()->isVisible());
        press_by_keys(chart.step_button("plus1hour"));
        press_shortcut(Qt::Key_Escape, Qt::NoModifier, [&] { return !chart.isVisible(); });
        ASSERT_FALSE(chart.isVisible());
        const auto four = slots.slots[4];

        // Event 2 compared with event 4.
        test::bring_to_front(main);
        QTest::keyClick(&main, Qt::Key_2, Qt::ControlModifier);
        settle();
        auto* compare_four = main.findChild<QRadioButton*>("compare_4");
        ASSERT_TRUE(compare_four->isVisible());
        compare_four->setFocus();
        test::press_key(Qt::Key_Space);
        ASSERT_EQ(slots.compare_slot, 4);
        if (from_pop_up) {
            choose_by_keys(main, "Planetary phenomena", {"Display Planetary Motion"});
            test::bring_to_front(chart);
            ASSERT_FALSE(chart.adjust_frame()->isVisible());
            QTest::mouseClick(&chart.view(), Qt::RightButton, {}, QPoint(20, 20));
            settle();
            choose_in_open_menu({"Display comparison charts", "Geocentric"});
            ASSERT_EQ(QApplication::activeWindow(), &chart);
        } else {
            choose_by_keys(main, "Display charts", {"Display comparison charts", "Geocentric"});
            test::bring_to_front(chart);
        }
        ASSERT_FALSE(inner_on_screen.empty());
        EXPECT_EQ(inner_on_screen.back(), "Two, Anne (Version 1)");
        EXPECT_EQ(chart.findChild<QLabel*>("ad_year")->text(), "1980");

        press_by_keys(chart.step_button("plus1hour"));
        EXPECT_EQ(r.program.chart_window.adjusted_slot, 2);
        EXPECT_EQ(slots.at(F_Surname, kWorkingSlot), "Two") << "the working copy is event 2's";
        EXPECT_EQ(chart.findChild<QLabel*>("ad_year")->text(), "1980");
        EXPECT_EQ(chart.findChild<QLabel*>("ad_hours")->text(), "13");
        EXPECT_EQ(inner_on_screen.back(), "Two, Anne (Version 1)");

        // Print Chart (Ctrl+P): event 4's header on the left half of the page, event 2's on
        // the right.
        press_shortcut(Qt::Key_P, Qt::ControlModifier, [&] { return printer.documents > 0; });
        ASSERT_EQ(printer.documents, 1);
        const double middle = printer.paper.scale_width() / 2.0;
        std::vector<std::string> left, right;
        for (const RecordedCall& call : printer.paper.of("text")) {
            for (const char* name : {"Anne Two", "Anne Four"}) {
                if (call.text.find(name) != std::string::npos) (call.args[0] < middle ? left : right).push_back(name);
            }
        }
        EXPECT_EQ(left, std::vector<std::string>{"Anne Four"});
        EXPECT_EQ(right, std::vector<std::string>{"Anne Two"});
        EXPECT_FALSE(chart.adjust_frame()->isVisible()) << "the adjustment ended with the print";

        test::bring_to_front(main);
        choose_by_keys(main, "Display charts", {"Display comparison charts", "Geocentric"});
        test::bring_to_front(chart);
        ASSERT_TRUE(chart.adjust_frame()->isVisible());
        EXPECT_EQ(chart.findChild<QLabel*>("ad_hours")->text(), "12") << "event 2 as stored";
        press_by_keys(chart.step_button("plus1hour"));

        // SAVE NEW EVENT TIME AND EXIT.
        press_by_keys(chart.findChild<QPushButton*>("save_time"));
        EXPECT_FALSE(chart.isVisible());
        EXPECT_EQ(slots.at(F_hours, 2), "13");
        EXPECT_EQ(stored(2), "Two 13:0");
        EXPECT_EQ(slots.slots[4], four);
        EXPECT_EQ(slots.at(F_hours, 4), "12");
        EXPECT_EQ(stored(4), "Four 12:0");
        r.shell.entry_window().hide();
        r.program.display.surfaces.printer = nullptr;
    }
}

// The drawing a user expects from a menu item: found from its submenu and its text,
// not from the program's command table. Empty where the text does not tell (the
// comparisons with the crucifixion, whose world view is the item's neighbour's).
std::string expected_routine(std::string_view menu, std::string_view caption) {
    auto has = [](std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; };
    const bool geo = caption == "Geocentric" || caption == "Tychonic";
    const bool geo_helio = caption == "Geo/helio" || caption == "Geo/Helio";
    if (caption == "Display Planetary Motion") return "display_plan";  // the bare wheel the motion is drawn on
    if (has(menu, "VAV")) {
        if (has(caption, "Event")) return "display_vav_event_chart";
        if (has(caption, "Identity")) return "display_vav_identity_chart";
        if (has(caption, "Spirit")) return "display_vav_spirit_chart";
    }
    if (has(menu, "Positional") || has(menu, "Tabular")) return "display_planetary_data";
    if (has(menu, "Star Analysis")) {
        return has(caption, "Conjunctions") ? "display_star_analysis_conjunction" : "display_star_analysis_horizon";
    }
    if (has(menu, "tar charts") || has(menu, "tar Charts")) {
        if (geo) return "display_star_geo_chart";
        if (caption == "Geo sid/trop") return "display_star_sid_trop_chart";
        if (caption == "Lemnicentric") return "display_star_lemni_chart";
        if (caption == "Heliocentric") return "display_star_helio_chart";
        if (geo_helio) return "display_star_geo_helio_chart";
    }
    if (menu == "Display chart" || has(menu, "Normal Charts")) {
        if (geo) return "display_geo_chart";
        if (caption == "Heliocentric") return "display_helio_chart";
        if (caption == "Lemnicentric") return "display_lemni_chart";
        if (geo_helio) return "display_geo_helio_chart";
        if (caption == "Triple heliocentric") return "display_helio_triple_chart";
        if (caption == "Triple world view") return "display_geo_triple_chart";
        if (caption == "All planets") return "display_all_world_views";
        return {};
    }
    if (has(menu, "omparison") || has(menu, "Epoch/Birth")) {
        if (geo || caption == "Geo/Tychonic") return "display_geo_double";
        if (caption == "Heliocentric") return "display_helio_double";
        if (caption == "Lemnicentric") return "display_lemni_double";
    }
    if (has(menu, "circular")) {
        if (caption == "Geocentric - distances") return "display_prenatal_distances";
        if (caption == "Geocentric - latitudes") return "display_prenatal_latitudes";
        if (caption == "Lemnicentric - distances") return "display_lemni_prenatal_distances";
        if (has(caption, "3D")) return "display_lemni_prenatal_3d";
    }
    if (has(menu, "rectangular")) {
        if (geo) return "display_prenatal_chart";
        if (caption == "Lemnicentric") return "display_prenatal_lemni_chart";
        if (caption == "Heliocentric") return "display_prenatal_helio_chart";
    }
    return "unknown menu item " + std::string(menu) + " > " + std::string(caption);
}

// Pixels of an image that differ from its corner's colour, every third row and column.
int drawn_pixels(const QImage& image) {
    const QRgb background = image.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) drawn += image.pixel(x, y) != background;
    }
    return drawn;
}

TEST(ProgramShell, EveryChartCommandOnShowDrawsItsOwnChartWithoutAComplaint) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    RunningShell r(false);
    r.put_event(1, "2001");
    r.put_event(2, "1980");
    for (int slot : {1, 2}) {
        auto& s = r.program.chart_slots.slots[static_cast<std::size_t>(slot)];
        const char* epoch[] = {"1", "5", s[F_year] == "2001" ? "2000" : "1979", "3", "0", "0", "0"};
        for (int c = 38; c <= 44; ++c) s[static_cast<std::size_t>(c)] = epoch[c - 38];
        s[F_epoch_exists] = "Y";
        r.put_epoch_place(slot);
        make_epoch_slot(r.program.chart_slots, static_cast<std::int16_t>(slot), static_cast<std::int16_t>(slot + 16));
    }
    r.program.menu_state.compare_values[2] = true;
    r.shell.set_chart_menus();
    ASSERT_EQ(r.program.chart_slots.compare_slot, 2);
    r.shell.main_window().refresh_chart_commands();

    // Every routine notes its name and the slot it was asked to draw, then draws.
    struct Run {
        std::string routine;
        int slot;
    };
    std::vector<Run> runs;
    for (auto& [name, routine] : r.shell.page_routines()) {
        if (!routine) continue;
        routine = [&runs, &r, name = name, inner = routine](bool with_planets) {
            runs.push_back({name, r.program.chart_slots.display_slot});
            inner(with_planets);
        };
    }

    int commands = 0;
    for (const ChartCommand& command : chart_commands()) {
        if (!r.shell.chart_command_available(command)) continue;
        SCOPED_TRACE(command.name);
        ++commands;
        r.messages.clear();
        runs.clear();
        WindowSurface& surface = r.shell.chart_window().view().surface();
        surface.set_background(rgb_colour(1, 2, 3));  // what is left of an earlier chart goes
        // Back in the main window, as after closing the last chart: no time adjustment
        // of an earlier chart carries over.
        r.shell.main_window_activated();
        r.shell.run_chart_command(command);
        settle();
        if (command.kind == CommandKind::partial_prenatal) {
            // A partial prenatal chart asks for its days first; DISPLAY there draws it.
            EpochWindows& epoch = r.shell.epoch_windows();
            EXPECT_TRUE(epoch.prenatal_window().isVisible());
            EXPECT_TRUE(runs.empty());
            epoch.prenatal_window().start_day()->setText("0");
            epoch.prenatal_window().end_day()->setText("30");
            epoch.display_prenatal_range();
            settle();
        }
        EXPECT_TRUE(r.messages.empty()) << r.messages.last().title << ": " << r.messages.last().text;
        EXPECT_TRUE(r.shell.main_window().findChild<QAction*>(QString::fromUtf8(command.name.data(),
                                                                                static_cast<int>(command.name.size())))
                        ->isVisible());
        // The drawing the menu item names ran, once, and drew on the chart window.
        ASSERT_EQ(runs.size(), 1u);
        const std::string routine = expected_routine(command.menu, command.caption);
        if (!routine.empty()) {
            EXPECT_EQ(runs[0].routine, routine);
        }
        // A star analysis page is drawn at the one size at which all its cells fit, on
        // this small window a small one: less ink, but drawn all the same.
        const bool star_analysis = command.chart_key.substr(0, 13) == "star_analysis";
        EXPECT_GT(drawn_pixels(surface.pixmap().toImage()), star_analysis ? 100 : 500);
        // A chart of the epoch menus shows event 1's epoch (slot 17), any other single
        // chart event 1 itself.
        if (command.kind == CommandKind::single) {
            const bool epoch_menu = command.menu.substr(0, 12) == "Epoch charts";
            EXPECT_EQ(runs[0].slot, epoch_menu ? 17 : 1);
        }
    }
    EXPECT_GE(commands, 10);
}

TEST(ProgramShell, ChartsAtTheEndsOfTheTablesSpanDrawAndADayOutsideIsRefused) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    RunningShell r(false);
    struct Case { const char* day; const char* month; const char* year; const char* calendar;
                  const char* hours; const char* mins; const char* secs; bool served; };
    const Case cases[] = {{"16", "9", "-3001", "J", "0", "0", "0", true},     // first instant
                          {"9", "10", "3002", "G", "23", "59", "59", true},   // last second
                          {"15", "9", "-3001", "J", "0", "0", "0", false},    // a day before
                          {"10", "10", "3002", "G", "23", "59", "59", false},  // a day after
                          {"1", "1", "30000", "G", "12", "0", "0", false}};   // past the day count
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.day) + "." + c.month + "." + c.year);
        r.put_event_one();
        auto& s = r.program.chart_slots.slots[1];
        s[F_day] = c.day; s[F_month] = c.month; s[F_year] = c.year; s[F_gj] = c.calendar;
        s[F_hours] = c.hours; s[F_mins] = c.mins; s[F_secs] = c.secs;
        r.shell.main_window().refresh_chart_commands();
        r.messages.clear();
        r.shell.chart_window().hide();
        r.shell.run_chart_command(*find_chart_command("chart_geocentric"));
        settle();
        if (c.served) {
            EXPECT_TRUE(r.messages.empty()) << r.messages.last().title << ": " << r.messages.last().text;
            EXPECT_TRUE(r.shell.chart_window().isVisible());
        } else {
            ASSERT_EQ(r.messages.shown().size(), 1u);
            EXPECT_EQ(r.messages.last().title, "VELMORAK");
            // The span in the calendar of the event's date.
            const std::string span = std::string(c.calendar) == "J"
                                         ? "16 September -3001 (3002 BC, Julian calendar) to 18 September 3002 (Julian"
                                         : "22 August -3001 (3002 BC, Gregorian calendar) to 9 October 3002 (Gregorian";
            EXPECT_NE(r.messages.last().text.find(span), std::string::npos) << r.messages.last().text;
            EXPECT_FALSE(r.shell.chart_window().isVisible());
        }
    }
}

// Only a panel's own surface chooses it. Clicked through the window where the user
// clicks: a caption label with its text leaves the active event as it was; the surface
// beside each label and below the last, and the panel's own caption, choose the panel.
TEST(ProgramShell, AClickOnAnEventPanelsSurfaceChoosesItAndOneOnItsLabelsDoesNothing) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    RunningShell r;
    r.put_event_one();
    MainWindow& main = r.shell.main_window();
    main.show();
    settle();
    QWindow* window = main.windowHandle();
    ASSERT_NE(window, nullptr);
    auto click = [&](QFrame* panel, QPoint at) {
        QTest::mouseClick(window, Qt::LeftButton, {}, panel->mapTo(&main, at));
        settle();
    };
    const char* const kLabels[] = {"EVENT%1_EVENT",    "EVENT%1_NAME",  "EVENT%1_PLACE",
                                   "EVENT%1_TIME",     "EVENT%1_MERIDIAN", "EVENT%1_LAT_LONG",
                                   "EVENT%1_EPOCH",    "event%1_epoch_place", "event%1_epoch_place_lat_long"};
    // Panel 1 holds an event (its labels written); the others are empty.
    for (int n = 1; n <= 4; ++n) {
        QFrame* panel = main.panel(n);
        const int other = n == 2 ? 1 : 2;
        const QRect inside = panel->rect().adjusted(3, 3, -3, -3);
        std::vector<QPoint> surface{{inside.center().x(), inside.bottom()}};
        for (const char* name : kLabels) {
            auto* label = panel->findChild<QLabel*>(QString(name).arg(n));
            ASSERT_NE(label, nullptr) << name;
            const QRect at = label->geometry();
            if (!label->text().trimmed().isEmpty()) {
                SCOPED_TRACE("panel " + std::to_string(n) + ", label " + label->text().toStdString());
                ASSERT_EQ(panel->childAt(at.center()), label);
                r.shell.select_panel(other);
                click(panel, at.center());
                EXPECT_EQ(r.program.chart_slots.active_slot, other);
            }
            const QPoint beside(at.right() + 8, at.center().y());
            if (inside.contains(beside)) surface.push_back(beside);
        }
        ASSERT_GE(surface.size(), n == 1 ? 5u : 10u) << "the surface is there beside the labels";
        QLabel* caption = nullptr;
        for (QLabel* label : panel->findChildren<QLabel*>())
            if (label->text() == QString("Event %1").arg(n)) caption = label;
        ASSERT_NE(caption, nullptr);
        surface.push_back(caption->geometry().center());
        for (const QPoint& at : surface) {
            SCOPED_TRACE("panel " + std::to_string(n) + " at " + std::to_string(at.x()) + "," + std::to_string(at.y()));
            QWidget* met = panel->childAt(at);
            ASSERT_TRUE(met == nullptr || met == caption) << met->objectName().toStdString();
            r.shell.select_panel(other);
            click(panel, at);
            EXPECT_EQ(r.program.chart_slots.active_slot, n);
            EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(0, 255, 0));
        }
    }
}

TEST(ProgramShell, EscapeOnTheMainWindowLeavesTheProgramRunningWhileItsExitCommandsEndIt) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    RunningShell r;
    r.put_event_one();
    MainWindow& main = r.shell.main_window();
    main.show();
    QApplication::setActiveWindow(&main);
    settle();
    auto focus_on = [&](QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        settle();
        return QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : widget;
    };
    struct Case {
        const char* what;
        std::function<void()> step;
        bool ends;
    };
    const Case cases[] = {
        {"Escape on an event panel", [&] { QTest::keyClick(focus_on(main.panel(2)), Qt::Key_Escape); }, false},
        {"Escape on an option list",
         [&] { QTest::keyClick(focus_on(main.option_list(OptionList::selected_zodiac)), Qt::Key_Escape); }, false},
        {"Escape on EXIT PROGRAM",
         [&] { QTest::keyClick(focus_on(main.findChild<QPushButton*>("exit_program")), Qt::Key_Escape); }, false},
        {"Escape twice on the window", [&] { QTest::keyClick(&main, Qt::Key_Escape); QTest::keyClick(&main, Qt::Key_Escape); }, false},
        {"a click on EXIT PROGRAM",
         [&] { QTest::mouseClick(main.findChild<QPushButton*>("exit_program"), Qt::LeftButton); }, true},
        {"Ctrl+Q", [&] { QTest::keyClick(focus_on(main.panel(1)), Qt::Key_Q, Qt::ControlModifier); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ends_the_program(c.step), c.ends);
        EXPECT_EQ(r.program.chart_slots.slots[1][F_Firstname], "Anne") << "the panels keep their events";
        if (!c.ends) {
            EXPECT_TRUE(main.isVisible());
        } else {  // the ending closed the windows: the next case starts afresh
            main.show();
            QApplication::setActiveWindow(&main);
            settle();
        }
    }
}

// The chart zodiac in use removed from the zodiac table while the program runs (by
// another program): the next chart gives way to the tropical zodiac, says so as the
// start-up does, once, and the main window's list follows.
TEST(ProgramShell, AChartZodiacRemovedWhileTheProgramRunsIsSaidOnceAndTheListFollows) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    RunningShell r;
    r.put_event_one();
    MainWindow& main = r.shell.main_window();
    QComboBox* zodiacs = main.option_list(OptionList::selected_zodiac);
    const ChartCommand& wheel = *find_chart_command("chart_geocentric");
    r.program.chart_options.store("zodiac", "Sidereal SVP");
    r.shell.run_chart_command(wheel);
    settle();
    ASSERT_EQ(r.program.current_option_set.current_zodiac, "Sidereal SVP");
    r.messages.clear();

    db::Recordset& table = *r.program.chart_options.zodiac_recordset;
    table.set_index("zodiac_name");
    table.seek(db::SeekOp::Equal, {db::Value("Sidereal SVP")});
    ASSERT_FALSE(table.no_match());
    table.delete_record();
    for (int chart = 1; chart <= 2; ++chart) {
        SCOPED_TRACE(chart);
        r.shell.run_chart_command(wheel);
        settle();
        EXPECT_EQ(r.program.current_option_set.current_zodiac, "Tropical");
        EXPECT_EQ(zodiacs->currentText(), "Tropical");
        ASSERT_EQ(r.messages.shown().size(), 1u) << "said once";
        EXPECT_EQ(r.messages.last().text, "Zodiac: Sidereal SVP does not exist");
        EXPECT_EQ(r.messages.last().title, "VELMORAK");
    }
}

// A zodiac another program stored with an epoch year beyond 16 bits, made the chart zodiac:
// the start refuses it as it refuses an unknown reference star and names its row and field,
// the program runs on in the tropical zodiac, and the set-up of the charts' options refuses it
// alike; before, each ended the program with a run-time error.
TEST(ProgramShell, AZodiacHoldingANumberSetUpCannotReadIsRefusedByTheStartAndTheCharts) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    test::ShellInDataFolder s("velmorak_shell_zodiac_", {"option.mdb"});
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((s.folder.path() / "option.mdb").c_str(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other,
                               "INSERT INTO zodiac (Name, star, defined, constellation, day, Month, year, gj, deg, Min, "
                               "sec) VALUES ('Odd epoch', ' ', 'Epoch', 'Equal', 1, 1, 99999, 'G', 0, 0, 0);"
                               "UPDATE options SET zodiac = 'Odd epoch'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(other);
        sqlite3_close(other);
    }
    const std::string refused =
        "Zodiac: Odd epoch cannot be used - its YEAR \"99999\" is no number the zodiac editor takes there (a whole "
        "number from -32768 to 32767).";
    EXPECT_FALSE(test::ends_the_program([&] {
        s.shell.start();
        settle();
    }));
    // The refusal, and the start's look at the zodiacs naming the row and field, each once.
    ASSERT_EQ(s.messages.shown().size(), 2u);
    EXPECT_EQ(s.messages.shown()[0].text.rfind(refused, 0), 0u) << s.messages.shown()[0].text;
    EXPECT_EQ(s.messages.shown()[1].title, kRowFaultsTitle);
    EXPECT_NE(s.messages.shown()[1].text.find("option.mdb, table \"zodiac\", row "), std::string::npos);
    EXPECT_NE(s.messages.shown()[1].text.find("(the zodiac \"Odd epoch\"), field \"year\": the number 99999"),
              std::string::npos)
        << s.messages.shown()[1].text;
    EXPECT_EQ(s.program.current_option_set.current_zodiac, "Tropical");
    EXPECT_TRUE(s.shell.main_window().isVisible());

    // Chosen again (as a chart reloads its options), the display options' set-up refuses it.
    s.messages.clear();
    s.program.current_option_set.current_zodiac = "Odd epoch";
    EXPECT_FALSE(test::ends_the_program([&] {
        s.shell.apply_display_options();
        settle();
    }));
    ASSERT_EQ(s.messages.shown().size(), 1u);
    EXPECT_EQ(s.messages.last().text.rfind(refused, 0), 0u) << s.messages.last().text;
    EXPECT_EQ(s.program.current_option_set.current_zodiac, "Tropical");
    s.shell.main_window().hide();
}

TEST(ProgramShell, PanelsListsAndThePopUpMenu) {
    if (!have_test_data()) VELMORAK_MISSING_TEST_DATA(kNoTestData);
    RunningShell r;
    r.put_event_one();
    MainWindow& main = r.shell.main_window();

    QTest::mouseClick(main.panel(3), Qt::LeftButton, {}, QPoint(5, main.panel(3)->height() - 5));
    EXPECT_EQ(r.program.chart_slots.active_slot, 3);
    EXPECT_EQ(r.program.chart_slots.epoch_slot, 19);
    EXPECT_EQ(main.panel(3)->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(main.panel(1)->palette().color(QPalette::Window), QColor(255, 255, 255));
    r.shell.select_panel(1);

    // A list of option-database entries fills itself when it gets the focus, keeping its text.
    QComboBox* zodiacs = main.option_list(OptionList::selected_zodiac);
    const QString shown = zodiacs->currentText();
    main.activateWindow();
    QApplication::setActiveWindow(&main);
    zodiacs->setFocus(Qt::OtherFocusReason);
    settle();
    ASSERT_GE(zodiacs->count(), 2);
    EXPECT_EQ(zodiacs->itemText(0), "Tropical");
    EXPECT_EQ(zodiacs->itemText(1), "Draconic");
    EXPECT_EQ(zodiacs->currentText(), shown);
    QComboBox* aspects = main.option_list(OptionList::listings_aspect_set);
    aspects->setFocus(Qt::OtherFocusReason);
    settle();
    ASSERT_GE(aspects->count(), 2);
    EXPECT_EQ(aspects->itemText(0), "None");
    // Choosing writes the record at once.
    const QString set = aspects->itemText(1);
    aspects->setCurrentIndex(1);
    Q_EMIT aspects->activated(1);
    EXPECT_EQ(r.program.program_options.field("listings_aspect_set").as_text(), set.toStdString());

    // A right click on the chart pops up the "Display charts" menu while a chart
    // command allows it.
    main.refresh_chart_commands();
    r.shell.run_chart_command(*find_chart_command("chart_geocentric"));
    settle();
    ChartWindow& chart = r.shell.chart_window();
    QTest::mouseClick(&chart.view(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_TRUE(main.chart_menu()->isVisible());
    main.chart_menu()->hide();
    r.program.chart_window.chart_popup_allowed = false;
    QTest::mouseClick(&chart.view(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_FALSE(main.chart_menu()->isVisible());
}

}  // namespace
}  // namespace velmorak
