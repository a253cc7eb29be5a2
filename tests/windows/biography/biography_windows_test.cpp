#include "windows/biography/biography_windows.h"

#include "core/constant_tables.h"
#include "display/qt_surface.h"
#include "display/surface_view.h"
#include "windows/shell/shell_fixture.h"
#include "windows/events/error_list_window.h"
#include "windows/shell/main_window.h"
#include "windows/widgets/control_places.h"
#include "windows/widgets/keyboard_fixture.h"
#include "windows/widgets/shown_windows.h"

#include <QGroupBox>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace velmorak {
namespace {

using test::have_test_data;
using test::kNoTestData;
using test::settle;

// A birth in London, 14 March 1987, 9:40 GMT, as the active event.
void put_london_birth(ChartSlots& slots) {
    auto& s = slots.columns(1);
    const std::pair<int, const char*> fields[] = {
        {1, "Birth"}, {4, "Test"}, {6, "London"}, {7, "51"}, {8, "N"}, {9, "30"}, {10, "0"}, {11, "0"},
        {12, "W"}, {13, "7"}, {14, "0"}, {15, "14"}, {16, "3"}, {17, "1987"}, {18, "G"}, {19, "9"},
        {20, "40"}, {21, "0"}, {22, "0"}, {23, "GMT"}, {24, "Z"}, {25, "0"}, {26, "W"}, {27, "0"},
        {28, "0"}, {45, "Asc"}};
    for (const auto& [column, value] : fields) s[static_cast<std::size_t>(column)] = value;
    slots.active_slot = 1;
}

// The program over a data folder of its own, a London birth the active event, and the
// transit search's set-up window open.
struct TransitSetUp {
    test::ShellInDataFolder running;
    explicit TransitSetUp(const std::string& folder_prefix) : running(folder_prefix) {
        running.shell.start();
        settle();
        put_london_birth(running.program.chart_slots);
        running.shell.run_tool_command(*find_tool_command("transits"));
        settle();
    }
};

void type_dates(BiographySetupWindow& window, const char* start_year, const char* end_year) {
    const std::pair<const char*, const char*> dates[] = {{"start_day", "1"}, {"start_month", "1"},
                                                         {"start_year", start_year}, {"end_day", "1"},
                                                         {"end_month", "1"}, {"end_year", end_year}};
    for (const auto& [name, text] : dates) window.date_field(name)->setText(text);
}

// Typed by keys, as a user does: the six dates stay as typed when boxes are ticked and
// options chosen afterwards, and DISPLAY's check reads them. The parameter frames hold
// their labelled groups, and the controls their tips.
TEST(BiographyInTheProgram, TypedDatesStayWhenBoxesAreClickedAndTheFramesAndTipsAreThere) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    TransitSetUp opened("velmorak_biography_typing_");
    test::ShellInDataFolder& running = opened.running;
    Shell& shell = running.shell;
    BiographyWindows& windows = shell.biography_windows();
    BiographySetupWindow& setup = windows.setup_window();
    test::bring_to_front(setup);

    const bool day_first = windows.model().start_day.tab_index < windows.model().start_month.tab_index;
    const char* const order[] = {day_first ? "start_day" : "start_month", day_first ? "start_month" : "start_day",
                                 "start_year", day_first ? "end_day" : "end_month",
                                 day_first ? "end_month" : "end_day", "end_year"};
    const std::map<std::string, QString> typed = {{"start_day", "14"}, {"start_month", "3"},
                                                  {"start_year", "2024"}, {"end_day", "2"},
                                                  {"end_month", "11"}, {"end_year", "2026"}};
    test::click_on(setup.date_field(order[0]));
    // A refused entry is told once and keeps the focus, its text selected for retyping.
    test::type_keys("40");
    test::press_tab();
    ASSERT_EQ(running.messages.shown().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), setup.date_field(order[0]));
    EXPECT_EQ(setup.date_field(order[0])->selectedText(), "40");
    running.messages.clear();
    for (const char* name : order) {
        EXPECT_EQ(QApplication::focusWidget(), setup.date_field(name)) << name;
        test::type_keys(typed.at(name).toStdString());
        test::press_tab();
    }
    for (const char* box : {"eclipses", "aspects", "helio", "geo", "transit_transit", "t_sun"}) {
        ASSERT_NE(setup.button(box), nullptr) << box;
        test::click_on(setup.button(box));
        for (const auto& [name, text] : typed) EXPECT_EQ(setup.date_field(name)->text(), text) << name << " after " << box;
    }
    setup.take_texts();
    const BiographyDateCheck check = windows.model().check_biography_dates("G");
    EXPECT_TRUE(check.ok) << check.errors.front();
    EXPECT_TRUE(running.messages.empty()) << running.messages.last().text;

    const std::pair<const char*, const char*> groups[] = {
        {"Frame9", "Time direction"}, {"Frame4", "Time ratio  prenatal / actual"}, {"Frame8", "Time Projection"},
        {"Frame2", "Time Direction"}, {"Frame1", "Progression Type"}};
    for (const auto& [name, caption] : groups) {
        auto* group = setup.findChild<QGroupBox*>(name);
        ASSERT_NE(group, nullptr) << name;
        EXPECT_EQ(group->title(), caption);
    }
    EXPECT_EQ(setup.button("linear_angle")->parentWidget()->objectName(), "Frame8");
    EXPECT_EQ(setup.findChild<QGroupBox*>("Frame8")->parentWidget()->objectName(), "Frame4");
    EXPECT_EQ(setup.button("pr_od")->parentWidget()->objectName(), "Frame1");
    int tips = 0;
    for (QWidget* control : setup.findChildren<QWidget*>()) tips += control->toolTip().isEmpty() ? 0 : 1;
    EXPECT_EQ(tips, 17);
    EXPECT_EQ(setup.button("lifetime")->toolTip(), "compare lifetime planets with prenatal ones");
    EXPECT_EQ(setup.date_field("end_year")->toolTip(), "lifetime end year");
}

// Each set-up, its options and boxes clicked one after another as a user goes down them:
// a box the rules withdraw hides in its own room and no shown control moves, so the next
// click lands where aimed.
TEST(BiographyInTheProgram, AClickOnAnOptionLeavesEveryOtherControlWhereItStood) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    test::ShellInDataFolder running("velmorak_biography_places_");
    running.shell.start();
    settle();
    put_london_birth(running.program.chart_slots);
    for (const char* command : {"progressions", "transits", "tarvik_biog"}) {
        running.shell.run_tool_command(*find_tool_command(command));
        settle();
        BiographySetupWindow& setup = running.shell.biography_windows().setup_window();
        test::bring_to_front(setup);
        std::vector<QAbstractButton*> choices;
        for (QAbstractButton* b : setup.findChildren<QAbstractButton*>())
            if (!qobject_cast<QPushButton*>(b)) choices.push_back(b);
        ASSERT_GT(choices.size(), 20u);
        // Twice down the list: the second round meets the states the first left.
        for (int round = 0; round < 2; ++round) {
            for (QAbstractButton* choice : choices) {
                if (!choice->isVisible() || !choice->isEnabled()) continue;
                const auto before = test::control_places(&setup);
                test::click_on(choice);
                for (QWidget* control : test::moved_controls(before, &setup)) {
                    ADD_FAILURE() << command << ": clicking " << choice->objectName().toStdString() << " moved "
                                  << control->objectName().toStdString();
                }
            }
        }
        running.messages.clear();
        setup.findChild<QPushButton*>("cancel")->click();
        settle();
    }
}

TEST(BiographyInTheProgram, ATransitSearchListsPagesPicksAnItemAndGoesOnToTheNextPage) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    test::ShellInDataFolder running("velmorak_biography_shell_");
    Shell& shell = running.shell;
    shell.start();
    settle();
    put_london_birth(running.program.chart_slots);
    ASSERT_TRUE(shell.tool_window_available(ToolWindowId::biography));
    shell.run_tool_command(*find_tool_command("transits"));
    settle();
    BiographyWindows& windows = shell.biography_windows();
    BiographySetupWindow& setup = windows.setup_window();
    ASSERT_TRUE(setup.isVisible());
    EXPECT_EQ(setup.windowTitle(), "TRANSITS");
    EXPECT_FALSE(setup.button("eclipses")->isHidden());
    setup.button("helio")->click();  // the rules run: the Moon is withdrawn
    EXPECT_TRUE(setup.button("t_moon")->isHidden());
    setup.button("geo")->click();
    EXPECT_FALSE(setup.button("t_moon")->isHidden());
    setup.button("t_sun")->click();
    EXPECT_EQ(windows.model().control("t_sun").state, 1);

    type_dates(setup, "2024", "2026");
    setup.display_button()->click();
    settle();
    BiographyPageWindow& page = windows.page_window();
    ASSERT_TRUE(page.isVisible()) << (running.messages.empty() ? "" : running.messages.last().text);
    EXPECT_FALSE(setup.isVisible());
    EXPECT_EQ(page.windowTitle(), "TRANSITS DISPLAY WINDOW");
    EXPECT_FALSE(page.progress()->isVisible());
    EXPECT_TRUE(page.command("ab_continue")->isEnabled());
    const BiographyRun& run = running.program.biography;
    EXPECT_EQ(run.biography_world_view, "Geocentric");
    EXPECT_EQ(run.parameters.t_sun, 1);
    ASSERT_FALSE(run.page_items.empty());
    const PageItem first = run.page_items.front();

    // A click inside the first item's box picks it; the page is scaled to the view.
    SurfaceView& view = page.view();
    const float px = view.width() / view.surface().scale_width();
    const float py = view.height() / view.surface().scale_height();
    EXPECT_EQ(windows.page_clicked(static_cast<int>((first.left + 30.0f) * px) + 1,
                                   static_cast<int>((first.top + first.bottom) / 2.0f * py)),
              0);
    EXPECT_EQ(windows.selected_item(), 0);

    page.command("ab_continue")->click();
    settle();
    ASSERT_FALSE(run.page_items.empty());
    EXPECT_GT(run.page_items.front().time, first.time);

    page.command("ab_menu")->click();
    settle();
    EXPECT_TRUE(setup.isVisible());
    EXPECT_FALSE(page.isVisible());
    setup.findChild<QPushButton*>("cancel")->click();
    settle();
    EXPECT_FALSE(setup.isVisible());
    EXPECT_TRUE(shell.main_window().isVisible());
}

// A click on a check box's square, where a click ticks it (the box may be wider than its
// caption).
void click_box(QAbstractButton* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, square.center());
    test::settle_input();
}

// The Mars boxes of both columns, ticked as a user ticks them (a click, the space bar):
// Mars moving brings its transits over the event's Sun, and the event's Mars the Sun's
// transits over it; every phenomenon of the page names Mars.
TEST(BiographyInTheProgram, TheMarsBoxOfEitherColumnBringsMarsIntoTheTransits) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    TransitSetUp opened("velmorak_biography_mars_");
    test::ShellInDataFolder& running = opened.running;
    BiographyWindows& windows = running.shell.biography_windows();
    BiographySetupWindow& setup = windows.setup_window();
    test::bring_to_front(setup);
    const std::string mars = glyph_text(glyph_bodies[4]);
    const struct {
        const char* clicked;  // the moving body, clicked
        const char* keyed;    // the event's body, ticked by the space bar
    } cases[] = {{"t_mars", "c_sun"}, {"t_sun", "c_mars"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clicked + std::string(" and ") + c.keyed);
        // Aspects of the moving bodies to the event's chart only, of the two bodies alone.
        for (QAbstractButton* box : setup.findChildren<QAbstractButton*>()) {
            const std::string name = box->objectName().toStdString();
            const bool body = name.starts_with("t_") || name.starts_with("c_");
            const bool phenomenon = name == "orb" || name == "recur" || name == "houses" || name == "signs" ||
                                    name == "constellations" || name == "retro" || name == "eclipses" ||
                                    name == "transit_transit";
            if ((body || phenomenon) && box->isChecked() && box->isVisible()) click_box(box);
        }
        for (const char* wanted : {"aspects", "transit_event"})
            if (!setup.button(wanted)->isChecked()) click_box(setup.button(wanted));
        click_box(setup.button(c.clicked));
        setup.button(c.keyed)->setFocus(Qt::TabFocusReason);
        test::press_key(Qt::Key_Space);
        EXPECT_TRUE(setup.button(c.clicked)->isChecked() && setup.button(c.keyed)->isChecked());

        type_dates(setup, "2024", "2026");
        setup.display_button()->click();
        settle();
        BiographyPageWindow& page = windows.page_window();
        ASSERT_TRUE(page.isVisible()) << (running.messages.empty() ? "" : running.messages.last().text);
        const BiographyRun& run = running.program.biography;
        ASSERT_FALSE(run.page_items.empty()) << "no transit listed";
        for (const PageItem& item : run.page_items)
            EXPECT_NE(item.text.find(mars), std::string::npos) << item.code << " " << item.text;
        page.command("ab_menu")->click();
        settle();
        ASSERT_TRUE(setup.isVisible());
    }
}

TEST(BiographyInTheProgram, CancelStopsAPageAndBadDatesStartNothing) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    TransitSetUp opened("velmorak_biography_cancel_");
    test::ShellInDataFolder& running = opened.running;
    Shell& shell = running.shell;
    BiographyWindows& windows = shell.biography_windows();
    BiographySetupWindow& setup = windows.setup_window();

    // Bad dates: the error list shows every fault and the window stays.
    test::ErrorListAnswerer answerer;
    std::vector<std::string>& listed = answerer.listed;
    type_dates(setup, "2024", "2026");
    setup.date_field("start_day")->setText("31");
    setup.date_field("start_month")->setText("4");
    setup.display_button()->click();
    settle();
    EXPECT_EQ(listed, std::vector<std::string>{"START DATE - Invalid number of days for the month"});
    EXPECT_TRUE(setup.isVisible());
    EXPECT_EQ(running.program.biography.status, RunStatus::idle);

    // CANCEL while the page is worked out: the run pauses with what it found.
    type_dates(setup, "1990", "2060");
    BiographyPageWindow& page = windows.page_window();
    bool cancelled = false;
    QTimer press_cancel;
    QObject::connect(&press_cancel, &QTimer::timeout, [&] {
        if (page.progress()->isVisible() && !cancelled) {
            page.cancel()->click();
            cancelled = true;
        }
    });
    press_cancel.start(0);
    setup.display_button()->click();
    settle();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(running.program.biography.status, RunStatus::paused);
    EXPECT_FALSE(page.progress()->isVisible());
    EXPECT_TRUE(page.command("ab_continue")->isEnabled());
    EXPECT_TRUE(page.command("ab_menu")->isEnabled());
}

// Transit searches the planetary tables do not serve from the start typed by keys: on 25
// August -3001 (Gregorian), three days after the tables' first day, the window of its first
// charts reaches eleven days back, past them; from 8 October 3002 it would meet their end
// before listing anything. The box says what the start lacks and the start date the tables
// serve, and once it is answered the set-up window is there again, active, with the page
// window put away (it stayed, an empty page under its heading): the day beside the date
// named is refused alike, and the date named, typed there, lists. A restart from a date the tables do not serve, given on the page window,
// leaves the set-up window too.
TEST(BiographyInTheProgram, ATransitSearchThatCannotStartWhereItWasTypedLeavesItsSetUpWindow) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    const struct {
        const char* what;
        const char* day;
        const char* month;
        const char* year;
        const char* end_year;
        std::string told;
        // The start date the box names as served, typed back, and the day beside it the
        // other way, refused with the same date named.
        const char* served_day;
        const char* served_month;
        const char* beside_day;
        const char* beside_month;
    } cases[] = {
        {"just after the tables' first day", "25", "8", "-3001", "-3001",
         "The biography needs the planetary tables for 11 days before its start, and they begin on 22 August -3001 "
         "(3002 BC, Gregorian calendar): it cannot start there. The planetary tables serve the biography from 2 "
         "September -3001 (3002 BC, Gregorian calendar) on.",
         "2", "9", "1", "9"},
        {"just before the tables' end", "8", "10", "3002", "3002",
         "The biography from 8 October 3002 (Gregorian calendar) needs the planetary tables on 11 October 3002 "
         "(Gregorian calendar) before it lists anything, and they end on 9 October 3002 (Gregorian calendar): it "
         "cannot start there. The planetary tables serve the biography from a start on or before 4 October 3002 "
         "(Gregorian calendar).",
         "4", "10", "5", "10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TransitSetUp opened("velmorak_biography_table_ends_");
        test::ShellInDataFolder& running = opened.running;
        BiographyWindows& windows = running.shell.biography_windows();
        BiographySetupWindow& setup = windows.setup_window();
        BiographyPageWindow& page = windows.page_window();
        const auto type_start = [&](const char* day, const char* month, const char* year) {
            test::bring_to_front(setup);
            const std::pair<const char*, const char*> dates[] = {{"start_day", day},   {"start_month", month},
                                                                 {"start_year", year}, {"end_day", "1"},
                                                                 {"end_month", "12"},  {"end_year", c.end_year}};
            for (const auto& [name, text] : dates) {
                test::click_on(setup.date_field(name));
                setup.date_field(name)->selectAll();
                test::type_keys(text);
            }
        };
        type_start(c.day, c.month, c.year);
        running.messages.clear();
        test::click_on(setup.display_button());
        settle();
        ASSERT_EQ(running.messages.shown().size(), 1u);
        EXPECT_EQ(running.messages.last().title, "BIOGRAPHY");
        EXPECT_EQ(running.messages.last().text, c.told);
        EXPECT_FALSE(page.isVisible()) << "an empty page under its heading";
        EXPECT_TRUE(setup.isVisible());
        EXPECT_EQ(QApplication::activeWindow(), &setup);
        EXPECT_FALSE(running.shell.main_window().isVisible());

        // The day beside the start named: refused, naming it again.
        const std::string named = c.told.substr(c.told.rfind("serve the biography"));
        type_start(c.beside_day, c.beside_month, c.year);
        running.messages.clear();
        test::click_on(setup.display_button());
        settle();
        ASSERT_EQ(running.messages.shown().size(), 1u);
        EXPECT_NE(running.messages.last().text.find(named), std::string::npos) << running.messages.last().text;
        EXPECT_FALSE(page.isVisible());
        EXPECT_EQ(QApplication::activeWindow(), &setup);

        // The start named, typed there: listed on the page window.
        type_start(c.served_day, c.served_month, c.year);
        running.messages.clear();
        test::click_on(setup.display_button());
        settle();
        EXPECT_TRUE(page.isVisible());
        EXPECT_FALSE(setup.isVisible());
        for (const Message& told : running.messages.shown())
            EXPECT_EQ(told.text.find("cannot start there"), std::string::npos) << told.text;
        EXPECT_FALSE(running.program.biography.start_refused);
    }

    // A restart from 8 October 3002 on the page of a run served.
    TransitSetUp opened("velmorak_biography_restart_end_");
    test::ShellInDataFolder& running = opened.running;
    BiographyWindows& windows = running.shell.biography_windows();
    BiographySetupWindow& setup = windows.setup_window();
    BiographyPageWindow& page = windows.page_window();
    type_dates(setup, "3002", "3002");
    setup.date_field("start_month")->setText("9");
    setup.date_field("end_month")->setText("12");
    setup.display_button()->click();
    settle();
    ASSERT_TRUE(page.isVisible());
    test::click_on(page.command("ab_restart_new"));
    settle();
    BiographyRestartWindow& restart = windows.restart_window();
    ASSERT_TRUE(restart.isVisible());
    for (const auto& [name, text] : {std::pair{"ab_day", "8"}, {"ab_month", "10"}, {"ab_year", "3002"}}) {
        test::click_on(restart.box(name));
        restart.box(name)->selectAll();
        test::type_keys(text);
    }
    running.messages.clear();
    test::click_on(restart.restart_button());
    settle();
    ASSERT_EQ(running.messages.shown().size(), 1u);
    EXPECT_NE(running.messages.last().text.find("it cannot start there"), std::string::npos);
    EXPECT_FALSE(page.isVisible());
    EXPECT_FALSE(restart.isVisible());
    EXPECT_TRUE(setup.isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &setup);
}

// The plain text of a PDF file as pdftotext lays it out; "" when it cannot be read.
std::string pdf_text(const std::filesystem::path& file) {
    std::string text;
    FILE* pipe = popen(("pdftotext -layout '" + file.string() + "' - 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
    return text;
}

std::string file_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// PRINT of transit searches the planetary tables bind, to a file already there: one that
// cannot start (from 8 October 3002 it would meet the tables' end before listing
// anything) is told so in its box and leaves the file as it was (it was replaced by a
// page with the heading and no row); one they stop part-way (1 August to 31 December
// 3002) writes its rows and, below the last, the words it was told.
TEST(BiographyInTheProgram, APrintedTransitSearchTheTablesBindLeavesTheFileOrSaysWhereItStops) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    TransitSetUp opened("velmorak_biography_print_ends_");
    test::ShellInDataFolder& running = opened.running;
    BiographyWindows& windows = running.shell.biography_windows();
    BiographySetupWindow& setup = windows.setup_window();
    const char* keep = std::getenv("VELMORAK_KEEP_SHOTS");
    const std::filesystem::path pdf = keep != nullptr ? std::filesystem::path(keep) / "transits_cut.pdf"
                                                      : running.folder.path() / "transits.pdf";
    {
        std::ofstream older(pdf);
        older << "an older file";
    }
    auto* printer = dynamic_cast<PrinterSurface*>(running.program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    printer->set_pdf_file(pdf.string());
    // The Sun's and Venus's transits over the event's Sun, Mars, Jupiter and Saturn.
    test::bring_to_front(setup);
    for (const char* box : {"t_sun", "t_venus", "c_sun", "c_mars", "c_jupiter", "c_saturn", "aspects", "transit_event"}) {
        if (!setup.button(box)->isChecked()) click_box(setup.button(box));
    }
    const struct {
        const char* start_day;
        const char* start_month;
        bool cut;
    } runs[] = {{"8", "10", false}, {"1", "8", true}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.cut ? "cut" : "refused");
        test::bring_to_front(setup);
        const std::pair<const char*, const char*> dates[] = {{"start_day", r.start_day}, {"start_month", r.start_month},
                                                             {"start_year", "3002"}, {"end_day", "31"},
                                                             {"end_month", "12"}, {"end_year", "3002"}};
        for (const auto& [name, text] : dates) {
            test::click_on(setup.date_field(name));
            setup.date_field(name)->selectAll();
            test::type_keys(text);
        }
        running.messages.clear();
        test::click_on(setup.print_button());
        settle();
        ASSERT_EQ(running.messages.shown().size(), 1u);
        EXPECT_EQ(running.messages.last().title, "BIOGRAPHY");
        const std::string told = running.messages.last().text;
        EXPECT_TRUE(running.shell.main_window().isVisible());
        if (!r.cut) {
            EXPECT_NE(told.find("it cannot start there"), std::string::npos) << told;
            EXPECT_TRUE(file_text(pdf) == "an older file") << "the file at the name was replaced";
            running.shell.main_window().hide();
            running.shell.run_tool_command(*find_tool_command("transits"));
            settle();
            continue;
        }
        EXPECT_EQ(told.rfind("No planetary tables beyond this date: the biography ends here.", 0), 0u) << told;
        // The words, wrapped to the column, close the document: its last lines.
        std::istringstream lines(pdf_text(pdf));
        std::vector<std::string> words;
        for (std::string word; lines >> word;) words.push_back(word);
        std::istringstream told_words(told);
        std::vector<std::string> expected;
        for (std::string word; told_words >> word;) expected.push_back(word);
        ASSERT_GE(words.size(), expected.size());
        EXPECT_EQ(std::vector<std::string>(words.end() - static_cast<std::ptrdiff_t>(expected.size()), words.end()),
                  expected);
        // Rows of October come before them.
        const std::string text = pdf_text(pdf);
        EXPECT_NE(text.substr(0, text.rfind("No planetary tables")).find("OCT"), std::string::npos) << text;
    }
}

// The Draconic zodiac with the Moon's node "None" chosen in the main window: DISPLAY of
// the transit search is refused in its box and nothing is drawn. Once the box is answered
// the search's window is there again to go on from, whatever other window of the program
// is open beside (it stayed hidden with the main window, and only the other window was
// left, or none); PRINT refused the same way shows the main window.
TEST(BiographyInTheProgram, ARunRefusedForTheDraconicZodiacWithoutAMoonsNodeBringsItsWindowBack) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    std::vector<const char*> besides{""};
    besides.insert(besides.end(), std::begin(test::kWindowsBeside), std::end(test::kWindowsBeside));
    for (const char* beside : besides) {
        SCOPED_TRACE(*beside == '\0' ? "no other window" : beside);
        test::ShellInDataFolder running("velmorak_biography_draconic_");
        Shell& shell = running.shell;
        shell.start();
        settle();
        put_london_birth(running.program.chart_slots);
        running.program.chart_options.store({{"zodiac", db::Value("Draconic")}, {"moon_node", db::Value(0)}});
        QWidget* other = nullptr;
        if (*beside != '\0') {
            other = test::open_beside(shell, beside);
            ASSERT_NE(other, nullptr);
            ASSERT_NE(other, &shell.main_window());
        }
        shell.run_tool_command(*find_tool_command("transits"));
        settle();
        EXPECT_FALSE(shell.main_window().isVisible());
        BiographyWindows& windows = shell.biography_windows();
        BiographySetupWindow& setup = windows.setup_window();
        ASSERT_TRUE(setup.isVisible());
        ASSERT_EQ(running.program.current_option_set.current_zodiac, "Draconic");
        ASSERT_EQ(running.program.current_option_set.moon_node, 0);
        type_dates(setup, "1990", "2000");

        for (QPushButton* command : {setup.display_button(), setup.print_button()}) {
            SCOPED_TRACE(command->text().toStdString());
            running.messages.clear();
            test::click_on(command);
            settle();
            ASSERT_EQ(running.messages.shown().size(), 1u);
            EXPECT_EQ(running.messages.last().title, "ERROR USING DRACONIC ZODIAC");
            EXPECT_EQ(running.messages.last().text,
                      "For the Draconic Zodiac either the Osculating or the Mean Moon Node Option must be selected");
            EXPECT_FALSE(windows.page_window().isVisible());
            if (other != nullptr) {
                EXPECT_TRUE(other->isVisible());
            }
            if (command == setup.display_button()) {
                EXPECT_TRUE(setup.isVisible());
                EXPECT_FALSE(shell.main_window().isVisible());
            } else {
                EXPECT_TRUE(shell.main_window().isVisible());
            }
        }
        for (QWidget* window : test::shown_windows()) window->hide();
    }
}

}  // namespace
}  // namespace velmorak
