// The windows after a listed biography page, tried in the running program: a restart
// from a typed date, a clicked phenomenon drawn and saved as an event, and a small
// predictive series printed to a PDF file.

#include "windows/biography/biography_windows.h"

#include "common/slot_columns.h"

#include "display/qt_surface.h"
#include "display/surface_view.h"
#include "windows/shell/shell_fixture.h"
#include "windows/charts/chart_window.h"
#include "windows/events/error_list_window.h"
#include "windows/events/atlas_window.h"
#include "windows/shell/main_window.h"
#include "windows/events/place_window.h"
#include "windows/biography/predictive_print_window.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

namespace velmorak {
namespace {

namespace fs = std::filesystem;
using test::have_test_data;
using test::pdf_pages;
using test::kNoTestData;
using test::settle;

// A birth in London, 14 March 1987, 9:40 GMT, with an epoch on 4 June 1986 21:12 GMT.
void put_london_birth_with_epoch(ChartSlots& slots) {
    // Zone GMT with a zero longitude makes the clock times equal to UT. Columns 29 to 37 repeat
    // the birth place in the same order as 6 to 14, and column 50 set to Y marks the epoch as
    // present, which the biography of the birth chart depends on.
    auto& s = slots.columns(1);
    const std::pair<int, const char*> fields[] = {
        {1, "Birth"}, {4, "Test"}, {5, "Ann"}, {6, "London"}, {7, "51"}, {8, "N"}, {9, "30"}, {10, "0"},
        {11, "0"}, {12, "W"}, {13, "7"}, {14, "0"}, {15, "14"}, {16, "3"}, {17, "1987"}, {18, "G"},
        {19, "9"}, {20, "40"}, {21, "0"}, {22, "0"}, {23, "GMT"}, {24, "Z"}, {25, "0"}, {26, "W"},
        {27, "0"}, {28, "0"}, {29, "London"}, {30, "51"}, {31, "N"}, {32, "30"}, {33, "0"}, {34, "0"},
        {35, "W"}, {36, "7"}, {37, "0"}, {38, "4"}, {39, "6"}, {40, "1986"}, {41, "21"}, {42, "12"},
        {43, "0"}, {44, "0"}, {45, "Asc"}, {50, "Y"}};
    for (const auto& [column, value] : fields) s[static_cast<std::size_t>(column)] = value;
    // The slot is filled directly and not through an event window, so the active slot has to be
    // named by hand as well.
    slots.active_slot = 1;
}


// With VELMORAK_KEEP_SHOTS set to a folder, a window's picture is kept there to be
// looked at.
void keep_shot(QWidget& window, const char* name) {
    // Without the variable this does nothing, so an ordinary run leaves no pictures. The folder
    // has to exist already, because saving a picture creates none and the result of the save is
    // not looked at.
    const char* folder = std::getenv("VELMORAK_KEEP_SHOTS");
    if (folder == nullptr) return;
    // Lets waiting paint and layout events finish, so the picture shows the window as the checks
    // see it.
    settle();
    window.grab().save(QString::fromStdString((fs::path(folder) / name).string() + ".png"));
}

// Answers every error list the program shows, keeping its lines.
using ErrorAnswers = test::ErrorListAnswerer;

// The transit page of 2024 listed for the birth.
struct ListedTransits : test::ShellInDataFolder {
    ListedTransits() : ShellInDataFolder("velmorak_biography_items_") {
        shell.start();
        settle();
        // The birth has to be in slot 1 before the command runs, since the search is made for that
        // chart.
        put_london_birth_with_epoch(program.chart_slots);
        shell.run_tool_command(*find_tool_command("transits"));
        settle();
        BiographySetupWindow& setup = windows().setup_window();
        // Two years of the Sun against two bodies fill exactly two pages, and the print test
        // further down relies on that. Other dates or bodies here would break it.
        const std::pair<const char*, const char*> dates[] = {{"start_day", "1"}, {"start_month", "1"},
                                                             {"start_year", "2024"}, {"end_day", "1"},
                                                             {"end_month", "1"}, {"end_year", "2026"}};
        // The Sun's transits to the chart's Sun and Moon (a click shows the window's state again, so
        // it comes before the dates).
        for (const char* body : {"t_sun", "c_sun", "c_moon"})
            if (windows().model().control(body).state == 0) setup.button(body)->click();
        for (const auto& [name, text] : dates) setup.date_field(name)->setText(text);
        setup.display_button()->click();
        settle();
    }
    BiographyWindows& windows() { return shell.biography_windows(); }
    // As a member it is constructed before the constructor's body runs, so it already answers
    // error lists while the first page is being listed.
    ErrorAnswers errors_seen;  // no check may wait for a hand
    // Clicks the middle of a page item.
    void click_item(std::size_t k) {
        // A copy is taken because the click may change the page's items. An index past the end
        // throws instead of reading outside the list.
        const PageItem item = program.biography.page_items.at(k);
        SurfaceView& view = windows().page_window().view();
        // Items are measured in the surface's own units, while a click comes in pixels. A view 800
        // pixels wide over a scale of 400 gives a factor of 2, so an item with its left edge at 10
        // is clicked at (10 + 30) * 2 + 1 = 81.
        const float px = view.width() / view.surface().scale_width();
        const float py = view.height() / view.surface().scale_height();
        // The point lies 30 units in from the left edge and halfway down the item. The handler is
        // called directly, so no real mouse event is involved.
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
    put_london_birth_with_epoch(running.program.chart_slots);
    // The slots were filled without a window, so the menus are set again before the tool's
    // availability is asked for below.
    running.shell.set_chart_menus();
    ErrorAnswers errors;
    // The biography's period starts on 1 January 1987 and the birth is on 14 March, so the period
    // begins before the birth and runs past it. The test after this one covers periods that do not
    // get beyond the birth.
    const struct {
        const char* command;
        const char* title;
        const char* start_year;
        const char* end_year;
    } kinds[] = {{"progressions", "PROGRESSIONS DISPLAY WINDOW", "1990", "2000"},
                 {"tarvik_biog", "TARVIKLOGICAL BIOGRAPHY DISPLAY WINDOW", "1987", "1990"}};
    for (const auto& k : kinds) {
        // Names the command in every failure inside the loop, since both kinds run through the
        // same lines.
        SCOPED_TRACE(k.command);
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
        // Both records are emptied just before DISPLAY, so whatever they hold afterwards came from
        // this listing.
        errors.listed.clear();
        running.messages.clear();
        setup.display_button()->click();
        settle();
        EXPECT_TRUE(errors.listed.empty()) << (errors.listed.empty() ? "" : errors.listed.front());
        // The text after the check is only evaluated when the check fails, that is when there is a
        // last message to read.
        EXPECT_TRUE(running.messages.empty()) << running.messages.last().text;
        BiographyPageWindow& page = windows.page_window();
        ASSERT_TRUE(page.isVisible());
        EXPECT_EQ(page.windowTitle().toStdString(), k.title);
        EXPECT_FALSE(running.program.biography.page_items.empty());
        keep_shot(page, (std::string(k.command) + "_page").c_str());
        // The menu command leads from the page back to the setup window, and cancel then closes
        // that, so the next kind starts with neither window open.
        page.command("ab_menu")->click();
        settle();
        setup.findChild<QPushButton*>("cancel")->click();
        settle();
    }
}

// The biography of the birth chart over a period that ends before the birth (or on its
// day) lists nothing: DISPLAY shows its empty page and no message.
TEST(BiographyItemsInTheProgram, ABirthChartBiographyBeforeTheBirthShowsItsEmptyPageWithoutAMessage) {
    // The program is started by hand here and not through the listed fixture, because that one
    // already lists transits on construction.
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    test::ShellInDataFolder running("velmorak_biography_before_birth_");
    running.shell.start();
    settle();
    put_london_birth_with_epoch(running.program.chart_slots);
    running.shell.set_chart_menus();
    ErrorAnswers errors;
    running.shell.run_tool_command(*find_tool_command("tarvik_biog"));
    settle();
    BiographyWindows& windows = running.shell.biography_windows();
    BiographySetupWindow& setup = windows.setup_window();
    ASSERT_TRUE(setup.isVisible());
    // The first period ends before both the epoch and the birth. The second contains the epoch of
    // June 1986 and ends on the birthday itself, so it checks the edge of the rule.
    const struct {
        const char* end_day;
        const char* end_month;
        const char* end_year;
    } ends[] = {{"1", "1", "1986"}, {"14", "3", "1987"}};
    for (const auto& end : ends) {
        SCOPED_TRACE(std::string(end.end_day) + "/" + end.end_month + "/" + end.end_year);
        const std::pair<const char*, const char*> dates[] = {{"start_day", "1"},        {"start_month", "1"},
                                                             {"start_year", "1980"},    {"end_day", end.end_day},
                                                             {"end_month", end.end_month}, {"end_year", end.end_year}};
        for (const auto& [name, text] : dates) setup.date_field(name)->setText(text);
        running.messages.clear();
        // A mouse event is sent to the button, which takes the same path as a user's click.
        QTest::mouseClick(setup.display_button(), Qt::LeftButton);
        settle();
        // The run may still be working after the first settle. The limit of 200 rounds keeps a run
        // that never becomes idle from hanging the test, and the checks below then report it.
        for (int i = 0; i < 200 && running.program.biography.status != RunStatus::idle; ++i) settle();
        EXPECT_TRUE(running.messages.empty()) << running.messages.last().title << ": " << running.messages.last().text;
        BiographyPageWindow& page = windows.page_window();
        ASSERT_TRUE(page.isVisible());
        EXPECT_FALSE(setup.isVisible());
        EXPECT_TRUE(running.program.biography.page_items.empty());
        // Going back to the setup window is part of each round, because the next round types its
        // dates there.
        page.command("ab_menu")->click();
        settle();
        ASSERT_TRUE(setup.isVisible());
    }
    EXPECT_TRUE(errors.listed.empty());
    setup.findChild<QPushButton*>("cancel")->click();
    settle();
}

TEST(BiographyItemsInTheProgram, ARestartFromATypedDateListsFromThatDate) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    // The fixture drives the program in its constructor, so it may only be created after the check
    // for test data has passed.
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
    // The listing in the fixture used the same recorder, so it is emptied before the refusal is
    // provoked.
    errors.listed.clear();
    // 31 April passes the separate day and month limits and fails only when the two are taken
    // together, April having 30 days. The year 2025 stays in its box for the second attempt, which
    // changes only the day and the month.
    restart.box("ab_day")->setText("31");
    restart.box("ab_month")->setText("4");
    restart.box("ab_year")->setText("2025");
    restart.restart_button()->click();
    settle();
    EXPECT_EQ(errors.listed, std::vector<std::string>{"START DATE - Invalid number of days for the month"});
    EXPECT_TRUE(restart.isVisible());

    // While the page is worked out the main window's searches and prints are off; once
    // it is listed the main window's own rules decide again (no epoch: no biography).
    running.program.chart_slots.at(50, 1) = "N";
    auto* predictive = running.shell.main_window().findChild<QAction*>("print_predictive_charts");
    auto* biography = running.shell.main_window().findChild<QAction*>("tarvik_biog");
    ASSERT_NE(predictive, nullptr);
    ASSERT_NE(biography, nullptr);
    // The flag can only fall: a single sample with the action enabled while the progress shows is
    // enough to fail the test.
    bool off_while_running = true;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (page.progress()->isVisible()) {
            off_while_running = off_while_running && !predictive->isEnabled();
        }
    });
    // A timer of 0 fires whenever the event loop gets a turn, so it samples the action while the
    // page is being worked out, each time the run lets events through.
    watch.start(0);
    restart.box("ab_day")->setText("1");
    restart.box("ab_month")->setText("6");
    restart.restart_button()->click();
    settle();
    watch.stop();
    EXPECT_TRUE(off_while_running);
    EXPECT_TRUE(predictive->isEnabled());
    EXPECT_FALSE(biography->isEnabled());
    EXPECT_FALSE(restart.isVisible());
    keep_shot(page, "restarted_page");
    ASSERT_FALSE(running.program.biography.page_items.empty());
    // Julian days begin at noon, so the .5 is midnight. 1 January 2025 is 2460676.5, and the 151
    // days from January to May bring it to 2460827.5. The upper limit of 30 days shows that the
    // listing starts at the typed date and not somewhere later.
    EXPECT_GE(running.program.biography.page_items.front().lifetime_time, 2460827.5);  // 1 June 2025
    EXPECT_LT(running.program.biography.page_items.front().lifetime_time, 2460827.5 + 30.0);

    // Print puts the listing on paper as one document and keeps the screen page's items.
    const char* keep = std::getenv("VELMORAK_KEEP_SHOTS");
    const fs::path pdf = keep != nullptr ? fs::path(keep) / "listing.pdf" : running.folder.path() / "listing.pdf";
    // The program holds the printer as a general surface. The cast gives access to the PDF file
    // setting, and a different kind of surface would give a null pointer, which the next check
    // catches.
    auto* printer = dynamic_cast<PrinterSurface*>(running.program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    printer->set_pdf_file(pdf.string());
    // Counted before printing, because printing lays the listing out again for paper and must not
    // leave that layout behind.
    const std::size_t items = running.program.biography.page_items.size();
    page.command("ab_print")->click();
    settle();
    EXPECT_GE(pdf_pages(pdf), 1);
    EXPECT_EQ(running.program.biography.page_items.size(), items);
    // Left on, this switch would send the next drawing to the printer and not to the screen.
    EXPECT_FALSE(running.program.display.print_to_printer);
}

// Where a page's items stand and what they say: a page drawn in another font puts
// them elsewhere.
std::vector<std::tuple<float, float, float, float, double, std::string>> page_layout(const BiographyRun& run) {
    // The values are copied out, so a layout stays comparable after the page has changed. They are
    // compared exactly, without a tolerance, because the same page drawn in the same font has to
    // land on the same numbers.
    std::vector<std::tuple<float, float, float, float, double, std::string>> items;
    for (const PageItem& item : run.page_items)
        items.emplace_back(item.left, item.right, item.top, item.bottom, item.time, item.text);
    return items;
}

TEST(BiographyItemsInTheProgram, AfterAPrintTheScreenPagesGoOnFromThePageOnShowInTheirOwnFont) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    ListedTransits running;
    BiographyPageWindow& page = running.windows().page_window();
    const BiographyRun& run = running.program.biography;
    ASSERT_TRUE(page.isVisible());
    ASSERT_TRUE(page.command("ab_continue")->isEnabled()) << "the fixture's run has a second page";
    // The two layouts taken before any printing are the reference for everything below. The check
    // that they differ matters, since equal pages could not show which one is on the screen.
    const auto first = page_layout(run);
    page.command("ab_continue")->click();
    settle();
    const auto second = page_layout(run);
    ASSERT_FALSE(second.empty());
    ASSERT_NE(second, first);

    auto* printer = dynamic_cast<PrinterSurface*>(running.program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    const fs::path pdf = running.folder.path() / "pages.pdf";
    printer->set_pdf_file(pdf.string());
    // Printed from the first page and from the second: the screen goes on from each.
    for (const auto* shown : {&first, &second}) {
        // The loop holds pointers to the two layouts, so comparing addresses tells which page this
        // round prints from.
        SCOPED_TRACE(shown == &first ? "printed from the first page" : "printed from the second page");
        // Both rounds begin from the first page, whatever the round before left on the screen.
        page.command("ab_restart")->click();
        settle();
        ASSERT_EQ(page_layout(run), first);
        if (shown == &second) {
            page.command("ab_continue")->click();
            settle();
            ASSERT_EQ(page_layout(run), second);
        }
        // Remembered before printing and compared afterwards, because printing runs through all
        // pages and could leave the command as it stands after the last one. It is true for the
        // first page and false for the second.
        const bool more_pages = page.command("ab_continue")->isEnabled();
        EXPECT_EQ(more_pages, shown == &first) << "the fixture's run has two pages";
        page.command("ab_print")->click();
        settle();
        EXPECT_GE(pdf_pages(pdf), 1);
        EXPECT_EQ(page_layout(run), *shown) << "the page on show keeps its items";
        EXPECT_EQ(page.command("ab_continue")->isEnabled(), more_pages);
        // Only the first page has a successor. Going on from it after the print must give the same
        // second page as before, which shows that the run's position was restored as well as its
        // items.
        if (shown == &first) {
            page.command("ab_continue")->click();
            settle();
            EXPECT_EQ(page_layout(run), second);
        }
        page.command("ab_restart")->click();
        settle();
        EXPECT_EQ(page_layout(run), first) << "Restart draws the first page as before the print";
    }
}

TEST(BiographyItemsInTheProgram, EnterInARestartDateBoxRestartsFromTheTypedDate) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    ListedTransits running;
    BiographyWindows& windows = running.windows();
    BiographyPageWindow& page = windows.page_window();
    ASSERT_TRUE(page.isVisible());
    for (const char* last_box : {"ab_day", "ab_month", "ab_year"}) {
        SCOPED_TRACE(last_box);
        // Each round restarts from the page the previous round listed, so the window is opened
        // three times in one run.
        page.command("ab_restart_new")->click();
        settle();
        BiographyRestartWindow& restart = windows.restart_window();
        ASSERT_TRUE(restart.isVisible());
        // The first element names the pair type, and the remaining braces are converted to it.
        for (const auto& [name, text] : {std::pair{"ab_day", "1"}, {"ab_month", "6"}, {"ab_year", "2025"}}) {
            QLineEdit* box = restart.box(name);
            QTest::mouseClick(box, Qt::LeftButton);
            // The box already holds a date, so its text is selected and the typing replaces it.
            box->selectAll();
            QTest::keyClicks(box, text);
        }
        // The caret is put back into the box under test, so that Enter is pressed there and not in
        // the year box, where the typing ended.
        QLineEdit* box = restart.box(last_box);
        QTest::mouseClick(box, Qt::LeftButton);
        settle();
        QTest::keyClick(box, Qt::Key_Return);
        settle();
        EXPECT_FALSE(restart.isVisible());
        ASSERT_FALSE(running.program.biography.page_items.empty());
        EXPECT_GE(running.program.biography.page_items.front().lifetime_time, 2460827.5);  // 1 June 2025
        EXPECT_LT(running.program.biography.page_items.front().lifetime_time, 2460827.5 + 30.0);
    }
    EXPECT_TRUE(running.errors_seen.listed.empty());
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
    // The place boxes stay hidden until a different place is ticked.
    EXPECT_FALSE(item.frame_place()->isVisible());
    EXPECT_TRUE(item.command("ab_save")->isVisible());

    item.command("ab_display")->click();
    settle();
    EXPECT_TRUE(running.shell.chart_window().isVisible());
    keep_shot(running.shell.chart_window(), "item_chart");
    EXPECT_EQ(p.display.chart_key, "geo_double");
    // A transit is drawn from slot 9, where the item's moment has just been built under a title
    // that starts with its kind.
    EXPECT_EQ(p.chart_slots.second_chart_slot, 9);
    EXPECT_EQ(p.chart_slots.at(1, 9).rfind("Transit:", 0), 0u);
    EXPECT_EQ(p.display.return_window, "ab_events");

    // The record count can only be read when the recordset is there, so the test stops here
    // without it.
    ASSERT_TRUE(p.events.events_recordset);
    const long before = p.events.events_recordset->record_count();
    // The event is added by the save itself: the count rises by one, and the display before it
    // added nothing that the second figure would include.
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
    errors.listed.clear();
    // Ticking this makes the save require the new place, and every box of it is still as the
    // window opened it.
    item.different_place()->setChecked(true);
    EXPECT_TRUE(item.frame_place()->isVisible());
    keep_shot(item, "item_new_place");
    EXPECT_FALSE(windows.save_item());
    settle();
    EXPECT_EQ(p.events.events_recordset->record_count(), before + 1);
    // The list may hold further lines for the other boxes, so only the presence of this one is
    // asked for.
    EXPECT_NE(std::find(errors.listed.begin(), errors.listed.end(), "PLACE - Cannot be left blank or with only spaces"),
              errors.listed.end());

    item.command("ab_exit")->click();
    settle();
    EXPECT_FALSE(item.isVisible());
    // Leaving the window clears the tick, so the next phenomenon starts with the event's own
    // place.
    EXPECT_FALSE(item.different_place()->isChecked());
}

TEST(PredictivePrintInTheProgram, PrintsTheChosenChartsToOneDocumentAndLeavesTheBiographyAlone) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    test::ShellInDataFolder running("velmorak_predictive_");
    Shell& shell = running.shell;
    shell.start();
    settle();
    Program& p = running.program;
    put_london_birth_with_epoch(p.chart_slots);
    const char* keep = std::getenv("VELMORAK_KEEP_SHOTS");
    // With the folder for pictures set, the document is kept there too. Otherwise it goes into the
    // test's own folder.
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
    EXPECT_FALSE(window.frame("Location for Transit Chart")->isVisible()) << "shown only while asked for";
    // A copy of the biography's parameters, compared after the print: the series uses the same
    // kind of options but must not write them into the run.
    const BiographyParameters block = p.biography.parameters;

    ErrorAnswers errors;
    // Nothing has been entered yet, so the series is refused with a list of faults and the window
    // stays open for corrections.
    EXPECT_FALSE(window.print_charts());
    settle();
    EXPECT_FALSE(errors.listed.empty());
    EXPECT_TRUE(window.isVisible());

    window.box("start_day")->setText("1");
    window.box("start_month")->setText("1");
    window.box("start_year")->setText("2024");
    window.box("start_hour")->setText("12");
    window.check("transit")->setChecked(true);
    window.check("lifetime")->setChecked(true);
    window.check("birth")->setChecked(true);
    window.check("progression")->setChecked(true);
    keep_shot(window, "predictive");
    EXPECT_TRUE(window.print_charts());
    settle();
    EXPECT_FALSE(window.isVisible());
    // The window's own count and the pages in the file have to agree, which shows that the charts
    // went into one document and not into several that replaced each other.
    EXPECT_EQ(window.pages_printed(), 3);
    EXPECT_EQ(pdf_pages(pdf), 3);
    EXPECT_FALSE(p.display.print_to_printer);
    EXPECT_EQ(p.biography.parameters.lifetime, block.lifetime);
    EXPECT_EQ(p.biography.parameters.ab, block.ab);
    // The series fills slot 9 with its lifetime chart. The test of the transit place further down
    // finds the transit chart in slot 10.
    EXPECT_EQ(p.chart_slots.at(1, 9), "Lifetime");
    EXPECT_NE(p.predictive_options.transit_place_text.find("2024"), std::string::npos);
}

// The start date's boxes as a user types them by keys and leaves them by Tab: every day a
// month may have passes the day box and every month the month box, with no word and the
// focus going on; a day past 31 or a month past 12 is refused in its own box's words, the
// focus kept in the box.
TEST(PredictivePrintInTheProgram, TheStartDateBoxesTakeEveryDayAndMonthTypedByKeys) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    test::ShellInDataFolder running("velmorak_predictive_keys_");
    Shell& shell = running.shell;
    shell.start();
    settle();
    put_london_birth_with_epoch(running.program.chart_slots);
    shell.run_tool_command(*find_tool_command("print_predictive_charts"));
    settle();
    PredictivePrintWindow& window = shell.biography_windows().predictive_print_window();
    ASSERT_TRUE(window.isVisible());
    // Only the active window gives its widgets the keyboard focus, so without this the focus
    // checks below could not hold.
    QApplication::setActiveWindow(&window);
    // Day 13 would be refused if the day box used the month's limit, and 31 and 12 are the highest
    // values each box takes. 32, 0 and 13 lie just outside the ranges.
    const struct {
        const char* box;
        const char* typed;
        const char* refusal;  // nullptr: taken
    } cases[] = {
        {"start_day", "1", nullptr},
        {"start_day", "12", nullptr},
        {"start_day", "13", nullptr},
        {"start_day", "29", nullptr},
        {"start_day", "31", nullptr},
        {"start_day", "32", "Invalid number of days - Valid Range 1 to 31"},
        {"start_day", "0", "Invalid number of days - Valid Range 1 to 31"},
        {"start_month", "12", nullptr},
        {"start_month", "13", "Invalid month - Valid Range 1 to 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        QLineEdit* box = window.box(c.box);
        box->setFocus();
        settle();
        box->selectAll();
        QTest::keyClicks(box, c.typed);
        // The box is checked when the focus leaves it, so the messages are emptied after the
        // typing and before Tab.
        running.messages.clear();
        QTest::keyClick(box, Qt::Key_Tab);
        settle();
        // A refused entry stays as typed, so the user can see and correct it.
        EXPECT_EQ(box->text().toStdString(), c.typed);
        if (c.refusal == nullptr) {
            EXPECT_TRUE(running.messages.empty()) << running.messages.last().text;
            EXPECT_FALSE(box->hasFocus()) << "the focus goes on";
        } else {
            // Exactly one message: taking the focus back must not set off the check a second time.
            ASSERT_EQ(running.messages.shown().size(), 1u);
            EXPECT_EQ(running.messages.last().text, c.refusal);
            EXPECT_TRUE(box->hasFocus()) << "the box takes the focus back";
            // Corrected, as the user must before leaving the box.
            box->selectAll();
            // 1 is valid as a day and as a month, so the same correction frees either box for the
            // next case.
            QTest::keyClicks(box, "1");
            QTest::keyClick(box, Qt::Key_Tab);
            settle();
        }
    }
    window.cancel();
    settle();
}

// How a look-up is answered: by the place window (a double-click on the first place it
// finds) or by the atlas (UPDATE on the first city it finds), or cancelled.
enum class LookUp { place_window, atlas, cancelled };

// Answers the look-up a window has just asked for; true when the window asked was shown.
bool answer_look_up(Shell& shell, LookUp how, bool atlas) {
    // The look-up window opens in answer to a click made by the caller, so that click is allowed
    // to take effect first.
    settle();
    if (atlas) {
        PlaceAtlasWindow& window = shell.place_atlas_window();
        if (!window.isVisible()) return false;
        // SSCommand1 gives the look-up up and SSCommand2 takes the city found.
        window.button(how == LookUp::cancelled ? "SSCommand1" : "SSCommand2")->click();
    } else {
        PlaceWindow& window = shell.place_window();
        // An empty list counts as a failed look-up, since there would be no first row to choose.
        // This applies to a cancelled look-up too, so the cancel cases also show that the search
        // had found something.
        if (!window.isVisible() || window.search_list()->count() == 0) return false;
        if (how == LookUp::cancelled) {
            window.button("ll_cancel")->click();
        } else {
            window.search_list()->setCurrentRow(0);
            // The signal is sent directly, which avoids working out where the row stands on the
            // screen. The row exists, because an empty list has already returned.
            Q_EMIT window.search_list()->itemDoubleClicked(window.search_list()->item(0));
        }
    }
    settle();
    return true;
}

// One row serves both look-up tests, the item window's and the predictive window's. The place is
// compared as a prefix, so a longer name that begins with it also passes.
struct LookUpCase {
    const char* name;
    bool atlas;  // the "pc_atlas" choice
    LookUp how;
    const char* typed;
    const char* place;  // what the place box holds afterwards
    std::array<const char*, 4> sides_and_degrees;  // lat_deg, lat_ns, long_deg, long_ew afterwards
};

// Each way of asking appears once answered and once cancelled. An answer replaces the typed
// fragment with the full name and fills the coordinates, while a cancel leaves the typed text as
// it was.
const LookUpCase kLookUps[] = {
    {"place window", false, LookUp::place_window, "Reykjav", "Reykjavík, Capital Region", {"64", "N", "21", "W"}},
    {"atlas", true, LookUp::atlas, "Sydney", "Sydney, New South Wales", {"33", "S", "151", "E"}},
    {"cancelled place window", false, LookUp::cancelled, "Reykjav", "Reykjav", {"", "", "", ""}},
    {"cancelled atlas", true, LookUp::cancelled, "Sydney", "Sydney", {"", "", "", ""}},
};

// EVENT's Atlas… button asks the place window or the atlas for the new place; the answer
// fills EVENT's own boxes and brings EVENT back, and DISPLAY draws the moment there.
TEST(BiographyItemsInTheProgram, TheNewPlaceOfAPhenomenonComesFromThePlaceWindowOrTheAtlas) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    ListedTransits running;
    Program& p = running.program;
    ASSERT_FALSE(p.biography.page_items.empty());
    for (const LookUpCase& c : kLookUps) {
        SCOPED_TRACE(c.name);
        running.messages.clear();
        // The stored choice decides which of the two windows the button opens, so it is set before
        // each click.
        p.chart_options.store("pc_atlas", db::Value(c.atlas));
        running.click_item(0);
        BiographyItemWindow& item = running.windows().item_window();
        ASSERT_TRUE(item.isVisible());
        item.different_place()->setChecked(true);
        // What an earlier round left in the boxes could pass for an answer, so all eight are
        // emptied before the look-up.
        for (const char* box : {"lat_deg", "lat_ns", "lat_min", "lat_sec", "long_deg", "long_ew", "long_min", "long_sec"})
            item.box(box)->clear();
        item.box("new_place")->setText(c.typed);
        auto* look_up = item.findChild<QPushButton*>("place");
        ASSERT_NE(look_up, nullptr);
        look_up->click();
        // The test stops here when the wrong window opened or the search found nothing, since the
        // remaining checks would say little.
        ASSERT_TRUE(answer_look_up(running.shell, c.how, c.atlas));
        keep_shot(item, (std::string("item_look_up_") + (c.atlas ? "atlas" : "places")).c_str());
        EXPECT_FALSE(running.shell.place_window().isVisible());
        EXPECT_FALSE(running.shell.place_atlas_window().isVisible());
        EXPECT_TRUE(item.isVisible()) << "the window that asked is back";
        EXPECT_TRUE(item.different_place()->isChecked());
        EXPECT_EQ(item.box("new_place")->text().toStdString().rfind(c.place, 0), 0u) << item.box("new_place")->text().toStdString();
        // The names stand in the same order as the expected texts of the case, and the loop pairs
        // them by position.
        const char* boxes[4] = {"lat_deg", "lat_ns", "long_deg", "long_ew"};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(item.box(boxes[k])->text().toStdString(), c.sides_and_degrees[k]) << boxes[k];
        EXPECT_TRUE(running.messages.empty()) << running.messages.last().text;

        // After a cancel there are no coordinates to draw a chart with, so only the answered cases
        // go on to DISPLAY.
        if (c.how != LookUp::cancelled) {
            item.command("ab_display")->click();
            settle();
            ASSERT_TRUE(running.shell.chart_window().isVisible());
            // The looked-up place must reach slot 9, from which the transit is drawn. Positions 1
            // and 3 of the case are the sides, which would show a northern or western place kept
            // by mistake for Sydney.
            EXPECT_EQ(p.chart_slots.at(slot_column::F_Place, 9).rfind(c.place, 0), 0u) << p.chart_slots.at(slot_column::F_Place, 9);
            EXPECT_EQ(p.chart_slots.at(slot_column::F_Lat_ns, 9), c.sides_and_degrees[1]);
            EXPECT_EQ(p.chart_slots.at(slot_column::F_long_ew, 9), c.sides_and_degrees[3]);
            // Leaving the chart brings the item window back, and it has to be there for the exit
            // that ends the round.
            running.shell.chart_model().exit();
            settle();
            EXPECT_TRUE(item.isVisible());
        }
        item.command("ab_exit")->click();
        settle();
    }
}

// The predictive window's Atlas… button asks the same way for the transit place; the
// answer fills the place boxes, and the dates and ticks typed before the look-up stay.
TEST(PredictivePrintInTheProgram, TheTransitPlaceComesFromThePlaceWindowOrTheAtlasAndTheEntriesStay) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    test::ShellInDataFolder running("velmorak_predictive_look_up_");
    Shell& shell = running.shell;
    shell.start();
    settle();
    Program& p = running.program;
    put_london_birth_with_epoch(p.chart_slots);
    for (const LookUpCase& c : kLookUps) {
        SCOPED_TRACE(c.name);
        running.messages.clear();
        p.chart_options.store("pc_atlas", db::Value(c.atlas));
        shell.run_tool_command(*find_tool_command("print_predictive_charts"));
        settle();
        PredictivePrintWindow& window = shell.biography_windows().predictive_print_window();
        ASSERT_TRUE(window.isVisible());
        // These entries are made before the look-up, so that the checks after it can show whether
        // they survived.
        window.box("start_day")->setText("2");
        window.box("start_month")->setText("3");
        window.box("start_year")->setText("2024");
        window.check("transit")->setChecked(true);
        // In this window, ticking the box is what brings up the frame for the transit place.
        window.check("same_location")->setChecked(true);
        ASSERT_TRUE(window.frame("Location for Transit Chart")->isVisible());
        window.box("transit_place")->setText(c.typed);
        auto* look_up = window.findChild<QPushButton*>("place");
        ASSERT_NE(look_up, nullptr);
        look_up->click();
        ASSERT_TRUE(answer_look_up(shell, c.how, c.atlas));
        // The window comes back active, as a user returning to it finds it.
        QApplication::setActiveWindow(&window);
        settle();
        keep_shot(window, (std::string("predictive_look_up_") + (c.atlas ? "atlas" : "places")).c_str());
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.box("transit_place")->text().toStdString().rfind(c.place, 0), 0u)
            << window.box("transit_place")->text().toStdString();
        const char* boxes[4] = {"lat_deg", "lat_ns", "long_deg", "long_ew"};
        // The coordinate boxes are not emptied before the look-up here, so they are compared only
        // when an answer has filled them.
        if (c.how != LookUp::cancelled) {
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(window.box(boxes[k])->text().toStdString(), c.sides_and_degrees[k]) << boxes[k];
        }
        EXPECT_EQ(window.box("start_day")->text(), "2");
        EXPECT_EQ(window.box("start_month")->text(), "3");
        EXPECT_EQ(window.box("start_year")->text(), "2024");
        EXPECT_TRUE(window.check("transit")->isChecked());
        EXPECT_TRUE(window.check("same_location")->isChecked());
        EXPECT_TRUE(running.messages.empty()) << running.messages.last().text;

        if (c.how != LookUp::cancelled) {
            // The transit chart of the series is cast at the looked-up place.
            const fs::path pdf = running.folder.path() / "look_up.pdf";
            auto* printer = dynamic_cast<PrinterSurface*>(p.display.surfaces.printer);
            ASSERT_NE(printer, nullptr);
            printer->set_pdf_file(pdf.string());
            // The hour is entered only now: the look-up itself does not need it, but the series
            // does.
            window.box("start_hour")->setText("12");
            ErrorAnswers errors;
            EXPECT_TRUE(window.print_charts()) << (errors.listed.empty() ? "" : errors.listed.front());
            settle();
            // The transit chart of the series is in slot 10, so that is where the place is looked
            // for.
            EXPECT_EQ(p.chart_slots.at(slot_column::F_Place, 10).rfind(c.place, 0), 0u) << p.chart_slots.at(slot_column::F_Place, 10);
            EXPECT_EQ(p.chart_slots.at(slot_column::F_Lat_ns, 10), c.sides_and_degrees[1]);
        } else {
            // An answered round closes the window by printing. A cancelled one has to close it
            // here, because the next round opens it again by its command.
            window.cancel();
        }
        settle();
    }
}

// CANCEL in the progress window of a long series (every box ticked, some 580 pages)
// stops it before the next page: the pages printed so far make the document, the user
// is told, nothing else could be started meanwhile, and the window stays with its
// entries to print a narrower series.
TEST(PredictivePrintInTheProgram, CancelStopsALongSeriesBeforeItsNextPageAndKeepsTheWindowsEntries) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    test::ShellInDataFolder running("velmorak_predictive_cancel_");
    Shell& shell = running.shell;
    shell.start();
    settle();
    Program& p = running.program;
    put_london_birth_with_epoch(p.chart_slots);
    const fs::path pdf = running.folder.path() / "cancelled.pdf";
    auto* printer = dynamic_cast<PrinterSurface*>(p.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    printer->set_pdf_file(pdf.string());
    shell.run_tool_command(*find_tool_command("print_predictive_charts"));
    settle();
    PredictivePrintWindow& window = shell.biography_windows().predictive_print_window();
    ASSERT_TRUE(window.isVisible());
    window.box("start_day")->setText("1");
    window.box("start_month")->setText("1");
    window.box("start_year")->setText("2024");
    window.box("start_hour")->setText("12");
    // Boxes that are disabled at their turn are left alone, so the series is the largest the
    // window allows for this event.
    for (const char* name : {"geo", "hermetic", "lemniscate", "geo_helio", "helio", "transit", "progression",
                             "transit_to_progression", "secondary", "solar_arc", "od", "forward", "backward", "prenatal",
                             "lifetime", "birth", "epoch", "ab", "eb", "be", "bf", "tr1", "tr2", "tr3", "tr4", "tr5",
                             "linear_time", "linear_angle"})
        if (window.check(name)->isEnabled()) window.check(name)->setChecked(true);

    // -1 means that no cancel has been made yet. It also stops the timer's function from pressing
    // the button twice, and the check after the run uses it to tell that the progress window was
    // seen.
    int cancelled_at = -1, pages_in_all = 0;
    bool blocks_the_program = false;
    QTimer watch;
    // The function runs while the print call below is still at work, so it can press a button in
    // the middle of the series. It captures local variables by reference, which is sound because
    // the timer is stopped and destroyed in the same scope.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* progress = window.findChild<QProgressDialog*>();
        // Waiting for a value of 4 makes sure that some pages are already in the document when the
        // cancel comes.
        if (cancelled_at >= 0 || progress == nullptr || !progress->isVisible() || progress->value() < 4) return;
        // Read before the click, since the dialog's values may change once it is cancelled.
        cancelled_at = progress->value();
        pages_in_all = progress->maximum();
        // While the series prints, no other command of the program can be started.
        blocks_the_program = QApplication::activeModalWidget() == progress &&
                             progress->windowModality() == Qt::ApplicationModal;
        keep_shot(*progress, "predictive_progress");
        // Asked for without a name, this gives the dialog's first push button, and a progress
        // dialog normally has only its cancel button.
        auto* cancel = progress->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        cancel->click();
    });
    // The timer has to be running before the print call, which does not return until the series
    // has ended.
    watch.start(5);
    running.messages.clear();
    EXPECT_FALSE(window.print_charts()) << "not the whole series";
    watch.stop();
    settle();
    ASSERT_GE(cancelled_at, 4) << "the progress window showed";
    EXPECT_GT(pages_in_all, 500);
    EXPECT_TRUE(blocks_the_program);
    // The cancel is noticed between pages. Cancelled at 4, for example, the series may end with 4
    // pages or with 5, if one was being drawn.
    EXPECT_GE(window.pages_printed(), cancelled_at);
    EXPECT_LE(window.pages_printed(), cancelled_at + 1) << "at most the page in hand is finished";
    // A cancelled series still closes its document properly, with every page that was counted.
    EXPECT_EQ(pdf_pages(pdf), window.pages_printed());
    ASSERT_FALSE(running.messages.empty());
    EXPECT_EQ(running.messages.last().title, "PRINT PREDICTIVE CHARTS");
    EXPECT_NE(running.messages.last().text.find("cancelled"), std::string::npos) << running.messages.last().text;
    EXPECT_FALSE(p.display.print_to_printer);

    // The window stays with its entries: the choices are narrowed and the short series
    // prints whole.
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.box("start_year")->text(), "2024");
    EXPECT_TRUE(window.check("lifetime")->isChecked());
    running.messages.clear();
    // Unticking these leaves a choice that comes to a single page, a clear contrast to the
    // hundreds before.
    for (const char* name : {"hermetic", "lemniscate", "geo_helio", "helio", "progression", "transit_to_progression",
                             "prenatal", "lifetime"})
        window.check(name)->setChecked(false);
    EXPECT_TRUE(window.print_charts());
    settle();
    EXPECT_FALSE(window.isVisible());
    // The count belongs to the latest series and does not add up over both, and the file likewise
    // holds only the new document.
    EXPECT_EQ(window.pages_printed(), 1);
    EXPECT_EQ(pdf_pages(pdf), 1);
    EXPECT_TRUE(running.messages.empty()) << running.messages.last().text;
}

}  // namespace
}  // namespace velmorak
