// The windows after a listed biography page, tried in the running program: a restart
// from a typed date, a clicked phenomenon drawn and saved as an event, and a small
// predictive series printed to a PDF file.

#include "windows/biography_windows.h"

#include "display/qt_surface.h"
#include "display/surface_view.h"
#include "shell_fixture.h"
#include "windows/chart_window.h"
#include "windows/error_list_window.h"
#include "windows/main_window.h"
#include "windows/predictive_print_window.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using test::have_test_data;
using test::kNoTestData;
using test::settle;

// A birth in London, 14 March 1987, 9:40 GMT, with an epoch on 4 June 1986 21:12 GMT.
void put_london_birth(ChartSlots& slots) {
    // `s` refers to the slot's own columns, so the loop below writes straight into slot 1, and
    // columns missing from the table keep what they held.
    auto& s = slots.columns(1);
    // Columns 15 to 17 hold the birth's day, month and year, and 38 to 40 the epoch's. Column 50
    // says whether there is an epoch: a later test writes "N" there to take the biography away.
    const std::pair<int, const char*> fields[] = {
        {1, "Birth"}, {4, "Test"}, {5, "Ann"}, {6, "London"}, {7, "51"}, {8, "N"}, {9, "30"}, {10, "0"},
        {11, "0"}, {12, "W"}, {13, "7"}, {14, "0"}, {15, "14"}, {16, "3"}, {17, "1987"}, {18, "G"},
        {19, "9"}, {20, "40"}, {21, "0"}, {22, "0"}, {23, "GMT"}, {24, "Z"}, {25, "0"}, {26, "W"},
        {27, "0"}, {28, "0"}, {29, "London"}, {30, "51"}, {31, "N"}, {32, "30"}, {33, "0"}, {34, "0"},
        {35, "W"}, {36, "7"}, {37, "0"}, {38, "4"}, {39, "6"}, {40, "1986"}, {41, "21"}, {42, "12"},
        {43, "0"}, {44, "0"}, {45, "Asc"}, {50, "Y"}};
    for (const auto& [column, value] : fields) s[static_cast<std::size_t>(column)] = value;
    slots.active_slot = 1;
}

// Counts the page objects by scanning the PDF's raw text, which needs no PDF reader but relies on
// the objects being written uncompressed with this exact spacing. A file that cannot be opened
// gives empty text and so 0 pages.
int pdf_pages(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    int pages = 0;
    // "/Type /Page" is also the start of "/Type /Pages", the page tree's node, so each hit is
    // compared over 12 characters and the tree's node is left out. One tree node and three pages
    // make four hits and a result of 3.
    for (std::size_t at = s.find("/Type /Page"); at != std::string::npos; at = s.find("/Type /Page", at + 1))
        if (s.compare(at, 12, "/Type /Pages") != 0) ++pages;
    return pages;
}

// With VELMORAK_KEEP_SHOTS set to a folder, a window's picture is kept there to be
// looked at.
void keep_shot(QWidget& window, const char* name) {
    const char* folder = std::getenv("VELMORAK_KEEP_SHOTS");
    if (folder == nullptr) return;
    // Pending events are worked off first, so the picture shows the window as laid out and
    // painted.
    settle();
    window.grab().save(QString::fromStdString((fs::path(folder) / name).string() + ".png"));
}

// Answers every error list the program shows, keeping its lines.
struct ErrorAnswers {
    // Lines pile up over all the lists answered, so a test clears them before the step it wants to
    // judge.
    std::vector<std::string> lines;
    QTimer timer;
    // A modal list runs its own event loop and would hold the test until someone pressed OK.
    // Timers still fire in that loop, so this one finds the list from inside and closes it. The
    // slot captures `this`, and the timer is a member, so the polling ends with the object.
    ErrorAnswers() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // The cast gives null both when no modal window is up and when it is of another kind,
            // so other dialogs are left unanswered.
            if (auto* errors = qobject_cast<ErrorListWindow*>(QApplication::activeModalWidget())) {
                // The lines are copied before OK is clicked, while the list is certain to be
                // there.
                for (int i = 0; i < errors->list_of_errors()->count(); ++i)
                    lines.push_back(errors->list_of_errors()->item(i)->text().toStdString());
                errors->ok_button()->click();
            }
        });
        timer.start(20);
    }
};

// The transit page of 2024 listed for the birth.
struct ListedTransits : test::ShellInDataFolder {
    // The member `errors_seen` is built before this body runs, so an error list raised while the
    // page is being listed is already answered.
    ListedTransits() : ShellInDataFolder("velmorak_biography_items_") {
        shell.start();
        settle();
        // The birth has to be in the active slot before the transits command runs, since the
        // listing is made for it.
        put_london_birth(program.chart_slots);
        shell.run_tool_command(*find_tool_command("transits"));
        settle();
        BiographySetupWindow& setup = windows().setup_window();
        const std::pair<const char*, const char*> dates[] = {{"start_day", "1"}, {"start_month", "1"},
                                                             {"start_year", "2024"}, {"end_day", "1"},
                                                             {"end_month", "1"}, {"end_year", "2026"}};
        // The Sun's transits to the chart's Sun and Moon (a click shows the window's state again, so
        // it comes before the dates).
        for (const char* body : {"t_sun", "c_sun", "c_moon"})
            if (windows().model().control(body).state == 0) setup.button(body)->click();
        // The dates go in last, just before Display, so that no later body click can put the old
        // ones back.
        for (const auto& [name, text] : dates) setup.date_field(name)->setText(text);
        setup.display_button()->click();
        settle();
    }
    BiographyWindows& windows() { return shell.biography_windows(); }
    ErrorAnswers errors_seen;  // no check may wait for a hand
    // Clicks the middle of a page item.
    void click_item(std::size_t k) {
        // The item is copied, so it stays valid even if the click changes the page's list.
        const PageItem item = program.biography.page_items.at(k);
        SurfaceView& view = windows().page_window().view();
        // Item positions are in the surface's scale units, while a click comes in widget pixels.
        // With a view 800 pixels wide and a scale width of 400, `px` is 2, and an item whose left
        // edge is at 10 is clicked at (10 + 30) * 2 + 1 = 81.
        const float px = view.width() / view.surface().scale_width();
        const float py = view.height() / view.surface().scale_height();
        // The handler is called directly, with no mouse event sent. The point lies 30 units in
        // from the left edge and halfway between top and bottom.
        windows().page_clicked(static_cast<int>((item.left + 30.0f) * px) + 1,
                               static_cast<int>((item.top + item.bottom) / 2.0f * py));
        settle();
    }
};

// The progression search and the biography of the birth chart (which needs the
// stored epoch) list their first pages for the birth like the transits.
TEST(BiographyItemsInTheProgram, ProgressionsAndTheBirthChartsBiographyListTheirFirstPages) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    test::ShellInDataFolder running("velmorak_biography_kinds_");
    running.shell.start();
    settle();
    put_london_birth(running.program.chart_slots);
    // The birth was written straight into the slots, not typed into a window, so the menus are set
    // by an explicit call before the loop asks what is available.
    running.shell.set_chart_menus();
    ErrorAnswers errors;
    const struct {
        const char* command;
        const char* title;
        const char* start_year;
        const char* end_year;
    } kinds[] = {{"progressions", "PROGRESSIONS DISPLAY WINDOW", "1990", "2000"},
                 {"tarvik_biog", "TARVIKLOGICAL BIOGRAPHY DISPLAY WINDOW", "1987", "1990"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.command);
        // Asked on each pass, so the second kind also proves that the first left the biography
        // window available.
        ASSERT_TRUE(running.shell.tool_window_available(ToolWindowId::biography));
        running.shell.run_tool_command(*find_tool_command(k.command));
        settle();
        BiographyWindows& windows = running.shell.biography_windows();
        BiographySetupWindow& setup = windows.setup_window();
        ASSERT_TRUE(setup.isVisible());
        // The Sun and the Moon on both sides (a click shows the window's state again, so
        // it comes before the dates).
        for (const char* body : {"t_sun", "t_moon", "c_sun", "c_moon"})
            if (windows.model().control(body).state == 0) setup.button(body)->click();
        keep_shot(setup, (std::string(k.command) + "_setup").c_str());
        const std::pair<const char*, const char*> dates[] = {{"start_day", "1"}, {"start_month", "1"},
                                                             {"start_year", k.start_year}, {"end_day", "1"},
                                                             {"end_month", "1"}, {"end_year", k.end_year}};
        for (const auto& [name, text] : dates) setup.date_field(name)->setText(text);
        // Errors and messages are emptied just before Display, so each kind answers only for its
        // own listing.
        errors.lines.clear();
        running.messages.clear();
        setup.display_button()->click();
        settle();
        EXPECT_TRUE(errors.lines.empty()) << (errors.lines.empty() ? "" : errors.lines.front());
        // The streamed text is evaluated only when the expectation fails, which means there is a
        // message for `last()` to return.
        EXPECT_TRUE(running.messages.empty()) << running.messages.last().text;
        BiographyPageWindow& page = windows.page_window();
        ASSERT_TRUE(page.isVisible());
        EXPECT_EQ(page.windowTitle().toStdString(), k.title);
        EXPECT_FALSE(running.program.biography.page_items.empty());
        keep_shot(page, (std::string(k.command) + "_page").c_str());
        // The page is left through its menu button and the setup window through Cancel, so the
        // next kind begins from a freshly run command.
        page.command("ab_menu")->click();
        settle();
        setup.findChild<QPushButton*>("cancel")->click();
        settle();
    }
}

TEST(BiographyItemsInTheProgram, ARestartFromATypedDateListsFromThatDate) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    ListedTransits running;
    BiographyWindows& windows = running.windows();
    BiographyPageWindow& page = windows.page_window();
    ASSERT_TRUE(page.isVisible());
    ASSERT_FALSE(running.program.biography.page_items.empty());
    QPushButton* restart_new = page.command("ab_restart_new");
    ASSERT_TRUE(restart_new->isVisible());
    restart_new->click();
    settle();
    BiographyRestartWindow& restart = windows.restart_window();
    ASSERT_TRUE(restart.isVisible());
    keep_shot(restart, "restart");
    // The run's own start date is offered; the page's items are gone.
    EXPECT_EQ(restart.box("ab_year")->text(), "2024");
    EXPECT_TRUE(running.program.biography.page_items.empty());

    ErrorAnswers& errors = running.errors_seen;
    // Whatever was reported while the fixture listed its page is dropped, because the whole list
    // is compared below.
    errors.lines.clear();
    // April has 30 days, so 31 April 2025 fails on the day alone. Comparing the complete vector
    // proves that this is the only line reported.
    restart.box("ab_day")->setText("31");
    restart.box("ab_month")->setText("4");
    restart.box("ab_year")->setText("2025");
    restart.restart_button()->click();
    settle();
    EXPECT_EQ(errors.lines, std::vector<std::string>{"START DATE - Invalid number of days for the month"});
    EXPECT_TRUE(restart.isVisible());

    // While the page is worked out the main window's searches and prints are off; once
    // it is listed the main window's own rules decide again (no epoch: no biography).
    running.program.chart_slots.at(50, 1) = "N";
    // `findChild` looks the actions up by object name and gives null when there is none, hence the
    // two assertions before use.
    auto* predictive = running.shell.main_window().findChild<QAction*>("print_predictive_charts");
    auto* biography = running.shell.main_window().findChild<QAction*>("tarvik_biog");
    ASSERT_NE(predictive, nullptr);
    ASSERT_NE(biography, nullptr);
    // The first tick that finds the progress showing and the action enabled turns this false, and
    // later ticks cannot turn it back.
    bool off_while_running = true;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (page.progress()->isVisible()) {
            off_while_running = off_while_running && !predictive->isEnabled();
        }
    });
    // An interval of 0 fires whenever the event loop has nothing else waiting, so the action is
    // sampled as often as the running search lets events through.
    watch.start(0);
    // Only day and month are typed again. The year 2025 is still in its box from the refused
    // attempt, which makes the date 1 June 2025.
    restart.box("ab_day")->setText("1");
    restart.box("ab_month")->setText("6");
    restart.restart_button()->click();
    settle();
    watch.stop();
    EXPECT_TRUE(off_while_running);
    EXPECT_TRUE(predictive->isEnabled());
    // The biography action stays off while the predictive one is on again, which shows that the
    // rules were applied afresh to the epoch now removed and not that everything was simply
    // switched back on.
    EXPECT_FALSE(biography->isEnabled());
    EXPECT_FALSE(restart.isVisible());
    keep_shot(page, "restarted_page");
    ASSERT_FALSE(running.program.biography.page_items.empty());
    // Julian days begin at noon, so midnight falls on .5. The first item must lie on or after the
    // typed date and within the 30 days following it.
    EXPECT_GE(running.program.biography.page_items.front().lifetime_time, 2460827.5);  // 1 June 2025
    EXPECT_LT(running.program.biography.page_items.front().lifetime_time, 2460827.5 + 30.0);

    // Print puts the listing on paper as one document and keeps the screen page's items.
    const char* keep = std::getenv("VELMORAK_KEEP_SHOTS");
    const fs::path pdf = keep != nullptr ? fs::path(keep) / "listing.pdf" : running.folder.path() / "listing.pdf";
    // The display holds its printer through a more general type. The cast reaches the PDF setting
    // and gives null if another kind of surface is installed.
    auto* printer = dynamic_cast<PrinterSurface*>(running.program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    printer->set_pdf_file(pdf.string());
    // Printing lists the run again on paper, so the count is taken beforehand to show that the
    // screen's items, which clicks depend on, were not replaced.
    const std::size_t items = running.program.biography.page_items.size();
    page.command("ab_print")->click();
    settle();
    EXPECT_GE(pdf_pages(pdf), 1);
    EXPECT_EQ(running.program.biography.page_items.size(), items);
    EXPECT_FALSE(running.program.display.print_to_printer);
}

TEST(BiographyItemsInTheProgram, AClickedPhenomenonIsDrawnAndSavedOnceAsANewEvent) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    ListedTransits running;
    Program& p = running.program;
    BiographyWindows& windows = running.windows();
    ASSERT_FALSE(p.biography.page_items.empty());
    running.click_item(0);
    BiographyItemWindow& item = windows.item_window();
    ASSERT_TRUE(item.isVisible());
    keep_shot(item, "item");
    EXPECT_EQ(item.label("ab_event_1")->text(), "Geocentric");
    EXPECT_EQ(item.label("ab_event_2")->text(), "Transit");
    EXPECT_EQ(item.label("ab_meridian")->text(), "GMT");
    EXPECT_FALSE(item.frame_place()->isVisible());
    EXPECT_TRUE(item.command("ab_save")->isVisible());

    item.command("ab_display")->click();
    settle();
    EXPECT_TRUE(running.shell.chart_window().isVisible());
    keep_shot(running.shell.chart_window(), "item_chart");
    EXPECT_EQ(p.display.chart_key, "geo_double");
    EXPECT_EQ(p.chart_slots.second_chart_slot, 9);
    // `rfind` with position 0 can match only at the very start, so this asks whether the name in
    // column 1 of slot 9 begins with "Transit:".
    EXPECT_EQ(p.chart_slots.at(1, 9).rfind("Transit:", 0), 0u);
    EXPECT_EQ(p.display.return_window, "ab_events");

    ASSERT_TRUE(p.events.events_recordset);
    // Later counts are compared with this one, so the test does not depend on how many events the
    // data folder brings.
    const long before = p.events.events_recordset->record_count();
    EXPECT_TRUE(windows.save_item());
    EXPECT_EQ(p.events.events_recordset->record_count(), before + 1);
    // The same moment again meets its own event.
    running.messages.clear();
    EXPECT_FALSE(windows.save_item());
    EXPECT_EQ(p.events.events_recordset->record_count(), before + 1);
    ASSERT_FALSE(running.messages.empty());
    EXPECT_NE(running.messages.last().text.find("DUPLICATE"), std::string::npos) << running.messages.last().text;

    // A new place left blank lists its faults and saves nothing.
    ErrorAnswers& errors = running.errors_seen;
    errors.lines.clear();
    item.different_place()->setChecked(true);
    EXPECT_TRUE(item.frame_place()->isVisible());
    keep_shot(item, "item_new_place");
    // The error list opens inside this call, and `errors_seen` closes it so that the call can
    // return.
    EXPECT_FALSE(windows.save_item());
    settle();
    EXPECT_EQ(p.events.events_recordset->record_count(), before + 1);
    // The line is searched for among the others, since the remaining blank fields of the place may
    // report faults of their own.
    EXPECT_NE(std::find(errors.lines.begin(), errors.lines.end(), "PLACE - Cannot be left blank or with only spaces"),
              errors.lines.end());

    item.command("ab_exit")->click();
    settle();
    EXPECT_FALSE(item.isVisible());
    // The window object lives on after Exit, so the tick must be cleared or the next item would
    // open asking for a new place.
    EXPECT_FALSE(item.different_place()->isChecked());
}

TEST(PredictivePrintInTheProgram, PrintsTheChosenChartsToOneDocumentAndLeavesTheBiographyAlone) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    test::ShellInDataFolder running("velmorak_predictive_");
    Shell& shell = running.shell;
    shell.start();
    settle();
    Program& p = running.program;
    put_london_birth(p.chart_slots);
    const char* keep = std::getenv("VELMORAK_KEEP_SHOTS");
    const fs::path pdf = keep != nullptr ? fs::path(keep) / "series.pdf" : running.folder.path() / "series.pdf";
    auto* printer = dynamic_cast<PrinterSurface*>(p.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    printer->set_pdf_file(pdf.string());
    ASSERT_TRUE(shell.tool_window_available(ToolWindowId::predictive_print));
    shell.run_tool_command(*find_tool_command("print_predictive_charts"));
    settle();
    PredictivePrintWindow& window = shell.biography_windows().predictive_print_window();
    ASSERT_TRUE(window.isVisible());
    EXPECT_TRUE(window.frame("Tarviklogical Biography")->isVisible());  // the event has an epoch
    // This is a copy, not a reference, so it keeps the values from before printing for the
    // comparison at the end.
    const BiographyParameters block = p.biography.parameters;

    ErrorAnswers errors;
    // Nothing has been filled in yet, so printing must refuse, report why and leave the window
    // open for another try.
    EXPECT_FALSE(window.print_charts());
    settle();
    EXPECT_FALSE(errors.lines.empty());
    EXPECT_TRUE(window.isVisible());

    window.box("start_day")->setText("1");
    window.box("start_month")->setText("1");
    window.box("start_year")->setText("2024");
    window.box("start_hour")->setText("12");
    // The four boxes ticked here come out as three pages below, so a tick does not simply stand
    // for one page.
    window.check("transit")->setChecked(true);
    window.check("lifetime")->setChecked(true);
    window.check("birth")->setChecked(true);
    window.check("progression")->setChecked(true);
    keep_shot(window, "predictive");
    EXPECT_TRUE(window.print_charts());
    settle();
    EXPECT_FALSE(window.isVisible());
    // The window's own count and the pages found in the file are checked separately, so a page
    // counted but never written would show up.
    EXPECT_EQ(window.pages_printed(), 3);
    EXPECT_EQ(pdf_pages(pdf), 3);
    EXPECT_FALSE(p.display.print_to_printer);
    EXPECT_EQ(p.biography.parameters.lifetime, block.lifetime);
    EXPECT_EQ(p.biography.parameters.ab, block.ab);
    // The series uses slot 9 for its charts, as the clicked phenomenon does, and leaves the
    // lifetime chart's name there.
    EXPECT_EQ(p.chart_slots.at(1, 9), "Lifetime");
    EXPECT_NE(p.predictive_options.transit_place_text.find("2024"), std::string::npos);
}

}  // namespace
}  // namespace velmorak
