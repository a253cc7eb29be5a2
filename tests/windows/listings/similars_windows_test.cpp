// The similar-chart search in the running program on the offscreen platform, over a
// listing table of generated events: opened from the main window's menu, a screen page
// shown, continued, back to the search window and left; a refused run; printed to PDF;
// the panels each world-view button heads with its two views; and the events location
// untouched throughout.

#include "windows/listings/similars_windows.h"

#include "windows/shell/main_window.h"
#include "windows/shell/shell.h"
#include "windows/shell/shell_fixture.h"
#include "windows/listings/similars_display_window.h"
#include "windows/listings/similars_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "windows/listings/generated_events_program.h"
#include "windows/listings/held_print_dialog.h"

namespace velmorak {
namespace {

#ifdef VELMORAK_HAVE_EVENT_GENERATOR

namespace fs = std::filesystem;
using test::have_test_data;
using test::pdf_pages;
using test::kNoTestData;
using test::settle;

// The program in a data folder of its own, with 120 generated events as listing table 1.
struct SimilarsProgram : test::GeneratedEventsProgram {
    // Order matters here. The slot is filled and made active and the tables are chosen before
    // set_chart_menus runs, because open() expects its menu command to be enabled by then.
    SimilarsProgram() : GeneratedEventsProgram("velmorak_similars_windows_", 120, 31) {
        // The active event: the first generated event with an epoch, in the main window's first slot.
        for (const GeneratedEvent& e : events) {
            // Event fields count from 0 and slot columns from 1, so the flag tested here as e[49]
            // ends up in slot[50]. Events without "Y" there are passed over, and the break below
            // keeps later matches from overwriting the first.
            if (e[49] != "Y") continue;
            auto& slot = program.chart_slots.columns(1);
            for (std::size_t k = 0; k < e.size(); ++k) slot[k + 1] = e[k];
            // Set after the copy loop, so that it replaces whatever e[53] may have put in column
            // 54. Moved above the loop, it could be overwritten by the event's own field.
            slot[54] = "NOTUSED";
            break;
        }
        // Must name the same slot that columns(1) filled above, or the search would compare
        // against a slot without the event.
        program.chart_slots.active_slot = 1;
        use_events_as_listing_table();
        shell.set_chart_menus();
    }
    // Opens a search the way a user does, through the named action of the main window, and lets
    // pending events settle before handing back the window. The check is an EXPECT because gtest's
    // ASSERT macros return without a value and cannot stand in a function that returns a
    // reference.
    SimilarsWindow& open(const char* item) {
        QAction* action = shell.main_window().findChild<QAction*>(item);
        EXPECT_TRUE(action != nullptr && action->isEnabled()) << item;
        if (action) action->trigger();
        settle();
        return *shell.similars_windows().search();
    }
    // The search the print tests run: the geocentric birth chart's Sun and Moon against the
    // Sun, Moon and Mars of each event of the tables.
    SimilarsWindow& open_planets_against_the_tables() {
        // Returns with the window filled in but not started, so the caller decides when to press
        // print and can set up the printer either before or after this call.
        SimilarsWindow& search = open("selected_tables");
        search.radio("geo")->click();
        search.radio("birth")->click();
        search.radio("similar_planets")->click();
        // With planets_all the tables have a list of bodies of their own, which is why both event_
        // and tables_ boxes are ticked below. With planets_same that second list is hidden.
        search.radio("planets_all")->click();
        for (const char* name : {"event_sun", "event_moon", "tables_sun", "tables_moon", "tables_mars"})
            search.box(name)->setChecked(true);
        return search;
    }
    // Triggers a command of the listing window by its action name. The window must already exist,
    // so a search has to have been run first; settle() lets the command's work finish before the
    // caller checks its result.
    void menu(const char* name) {
        shell.similars_windows().display()->action(name)->trigger();
        settle();
    }
    // With VELMORAK_SIMILARS_SHOTS naming a folder, the window is saved there as a PNG.
    static void shot(QWidget& window, const char* name) {
        // Without the variable nothing is grabbed or written, so the pictures have no part in
        // whether a test passes.
        if (const char* shots = std::getenv("VELMORAK_SIMILARS_SHOTS"))
            window.grab().save(QString::fromStdString((fs::path(shots) / name).string()));
    }
};


// Follows one search from menu to exit: choices, first page, Continue, Restart, back to the search
// window and out to the main window. Later steps build on earlier ones, such as the ticks that
// must still be there on return, so the order of the steps is part of the test.
TEST(SimilarsWindows, ASearchOverTheTablesShowsPagesContinuesAndLeavesTheEventsLocationAsItWas) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    SimilarsProgram r;
    // Taken as copies before the search opens. References would follow any change made during the
    // run, and the comparison at the end would then prove nothing.
    const std::string db = r.program.events.db_name, table = r.program.events.db_table;
    SimilarsWindow& search = r.open("selected_tables");
    EXPECT_TRUE(search.isVisible());
    // The search window takes the main window's place while it is open; leaving with EXIT at the
    // end must bring the main window back.
    EXPECT_FALSE(r.shell.main_window().isVisible());
    EXPECT_EQ(search.windowTitle().toStdString(),
              "Comparing an event against a number of event tables looking for specified similarities");
    search.radio("geo")->click();
    search.radio("birth")->click();
    search.radio("similar_planets")->click();
    search.radio("planets_same")->click();
    EXPECT_FALSE(search.frame("tables_planets")->isVisible());
    // The event list moves with the choice: at 4440 when it stands alone, at 3120 when the tables'
    // list needs room beside it. Both go through pixels(), so the test compares in the window's
    // own units.
    EXPECT_EQ(search.frame("event_planets")->x(), SimilarsWindow::pixels(4440)) << "one list of bodies";
    search.radio("planets_all")->click();
    EXPECT_TRUE(search.frame("tables_planets")->isVisible());
    EXPECT_EQ(search.frame("event_planets")->x(), SimilarsWindow::pixels(3120));
    EXPECT_FALSE(search.box("event_earth")->isVisible()) << "no Earth in a geocentric chart";
    for (const char* name : {"event_sun", "event_moon", "tables_sun", "tables_moon", "tables_mars"})
        search.box(name)->setChecked(true);
    SimilarsProgram::shot(search, "similars_search.png");
    search.button("list")->click();
    settle();

    SimilarsDisplayWindow* display = r.shell.similars_windows().display();
    // An ASSERT, since the lines after it use the pointer and could not go on with null.
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->isVisible());
    EXPECT_FALSE(search.isVisible());
    SimilarsProgram::shot(*display, "similars_page_1.png");
    // A copy of the resume point after page one. Continue and Restart move the program's own, and
    // both are measured against this one.
    const SimilarsResume first = r.shell.similars_windows().resume();
    EXPECT_GT(first.event, 1) << "a full page keeps where it stopped";
    r.menu("similars_continue");
    // Continue must move the resume point forward, and Restart below must bring it back to where
    // page one ended, which shows that the same first page was made again.
    EXPECT_GT(r.shell.similars_windows().resume().event, first.event);
    r.menu("similars_restart");
    EXPECT_EQ(r.shell.similars_windows().resume().event, first.event);

    r.menu("similars_window");
    EXPECT_FALSE(display->isVisible());
    EXPECT_TRUE(search.isVisible());
    EXPECT_TRUE(search.box("event_sun")->isChecked()) << "ticks stay for the next search";
    // planets_same was clicked first and planets_all after it, so the stored 2 belongs to the
    // later click. The window is still open here, which shows that the choice did not wait for
    // EXIT.
    EXPECT_EQ(r.program.chart_options.field("similars_planets").as_long(), 2) << "choices are stored at once";

    search.button("exit")->click();
    settle();
    EXPECT_FALSE(search.isVisible());
    EXPECT_TRUE(r.shell.main_window().isVisible());
    EXPECT_EQ(r.program.events.db_name, db);
    EXPECT_EQ(r.program.events.db_table, table);
    // The streamed text is evaluated only when the check fails, so last() is not called on an
    // empty message list.
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
}

// Walks through the six view buttons and checks three things after each click: the title over the
// event's bodies, the title over the tables' bodies and the number stored for the choice.
TEST(SimilarsWindows, EachWorldViewButtonHeadsTheEventPanelWithItsFirstViewAndTheTablePanelWithItsSecond) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    SimilarsProgram r;
    // Set before the window is opened, so that geo_hel and hel_geo are on offer; the loop asserts
    // that each button is visible before clicking it.
    r.program.program_options.preferences.option_geo_hel = 1;  // the two mixed pairs offered
    SimilarsWindow& search = r.open("selected_tables");
    search.radio("similar_planets")->click();
    // Gives the tables a panel of their own; with planets_same there would be one visible panel
    // and no second heading to compare.
    search.radio("planets_all")->click();
    // The first four views head both panels alike. The mixed pairs differ by order: geo_hel is
    // stored as 5 with GEOCENTRIC over the event and HELIOCENTRIC over the tables, and hel_geo as
    // 6 with the two swapped.
    const struct {
        const char* button;
        std::int64_t stored;
        const char* event_panel;
        const char* table_panel;
    } cases[] = {
        {"geo", 1, "GEOCENTRIC", "GEOCENTRIC"},       {"her", 2, "TYCHONIC", "TYCHONIC"},
        {"hel", 3, "HELIOCENTRIC", "HELIOCENTRIC"},   {"lem", 4, "LEMNICENTRIC", "LEMNICENTRIC"},
        {"geo_hel", 5, "GEOCENTRIC", "HELIOCENTRIC"}, {"hel_geo", 6, "HELIOCENTRIC", "GEOCENTRIC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(search.radio(c.button)->isVisible());
        search.radio(c.button)->click();
        settle();
        EXPECT_EQ(search.frame("event_planets")->title().toStdString(), c.event_panel);
        EXPECT_EQ(search.frame("tables_planets")->title().toStdString(), c.table_panel);
        EXPECT_EQ(r.program.chart_options.field("similars_world_view").as_long(), c.stored);
    }
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
}

// Picks a comparison but ticks no body, so the run is turned down. The user must end up on the
// search window with the message, not on an empty page.
TEST(SimilarsWindows, ARefusedRunReturnsToTheSearchWindowWithItsMessage) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    SimilarsProgram r;
    SimilarsWindow& search = r.open("selected_tables");
    search.radio("similar_planets")->click();
    search.button("list")->click();
    settle();
    ASSERT_FALSE(r.messages.empty());
    EXPECT_EQ(r.messages.last().title, "NO EVENT PLANETS SELECTED");
    EXPECT_TRUE(search.isVisible());
    // The listing window is hidden rather than absent at this point, as the check reaches it
    // through the pointer.
    EXPECT_FALSE(r.shell.similars_windows().display()->isVisible());
}

TEST(SimilarsWindows, PrintWritesTheWholeListingAndStaysOnTheSearchWindow) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    SimilarsProgram r;
    const char* keep = std::getenv("VELMORAK_SIMILARS_PDF");
    // The variable names a file to keep for looking at; otherwise the PDF goes into the program's
    // own folder.
    const fs::path pdf = keep != nullptr ? fs::path(keep) : r.folder.path() / "similars.pdf";
    auto* printer = dynamic_cast<PrinterSurface*>(r.program.display.surfaces.printer);
    // The cast gives null if the surface is of another type, and the test cannot set a PDF file
    // without it.
    ASSERT_NE(printer, nullptr);
    printer->set_pdf_file(pdf.string());
    // A kept file may remain from an earlier run. Removing it first means that the exists() check
    // below can only be met by this print.
    fs::remove(pdf);
    SimilarsWindow& search = r.open_planets_against_the_tables();
    search.button("print")->click();
    settle();
    ASSERT_TRUE(fs::exists(pdf));
    // At least two pages show that the print went past a first page without waiting for Continue,
    // as the screen would.
    EXPECT_GE(pdf_pages(pdf), 2);
    EXPECT_FALSE(r.program.display.print_to_printer);
    EXPECT_TRUE(search.isVisible());
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
}

// Prints the same search three times: straight to a file for the expected page count, then through
// a dialog that is cancelled, then through one that is accepted. The accepted print must have as
// many pages as the first.
TEST(SimilarsWindows, PrintWaitsForThePrintDialogAndPrintsTheWholeListingOrNothingWhenItIsCancelled) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    SimilarsProgram r;
    auto* printer = dynamic_cast<PrinterSurface*>(r.program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    SimilarsWindow& search = r.open_planets_against_the_tables();
    // The pages the listing takes, printed without a dialog.
    const fs::path whole = r.folder.path() / "without_dialog.pdf";
    printer->set_pdf_file(whole.string());
    search.button("print")->click();
    settle();
    const int pages = pdf_pages(whole);
    ASSERT_GE(pages, 2);

    printer->set_pdf_file("");  // the print dialog is asked
    test::HeldPrintDialog dialog;
    dialog.pdf = r.folder.path() / "held_dialog.pdf";
    // std::ref makes the printer call this very object. A copy would keep its own counts, and
    // changes to accept or reads of opened below would not reach it.
    printer->dialog = std::ref(dialog);
    dialog.accept = false;
    search.button("print")->click();
    settle();
    EXPECT_EQ(dialog.opened, 1);
    EXPECT_TRUE(dialog.over_it.empty()) << "over the print dialog: " << dialog.over_it.front();
    EXPECT_TRUE(dialog.indicators_while_open.empty()) << "shown while the print dialog stands: "
                                                      << dialog.indicators_while_open.front();
    // Cancelling must leave no file at all, not even an empty one, and the flag that sends output
    // to the printer must be off again.
    EXPECT_FALSE(fs::exists(dialog.pdf));
    EXPECT_EQ(dialog.indicators.shown, 0) << "an indicator for a print the dialog cancelled";
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
    EXPECT_FALSE(r.program.display.print_to_printer);

    // The command is triggered again after the cancelled print, while the earlier search reference
    // stays in use. No body is ticked anew, so the equal page count below also depends on the
    // ticks having stayed.
    r.open("selected_tables");
    dialog.accept = true;
    search.button("print")->click();
    settle();
    // The count runs on over both prints: one dialog cancelled and one accepted make 2.
    EXPECT_EQ(dialog.opened, 2);
    EXPECT_TRUE(dialog.over_it.empty()) << "over the print dialog: " << dialog.over_it.front();
    EXPECT_TRUE(dialog.indicators_while_open.empty()) << "shown while the print dialog stands: "
                                                      << dialog.indicators_while_open.front();
    ASSERT_TRUE(fs::exists(dialog.pdf));
    EXPECT_EQ(pdf_pages(dialog.pdf), pages);
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
    EXPECT_TRUE(search.isVisible());
}

// Runs the five kinds of comparison one after another in a single program. For each it checks a
// full first page, Continue, and a PDF printed from the listing window, which must lead back to
// the search window so that the next case can begin.
TEST(SimilarsWindows, EachComparisonShowsAPageOfFindingsAndPrints) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    SimilarsProgram r;
    auto* printer = dynamic_cast<PrinterSurface*>(r.program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    SimilarsWindow& search = r.open("selected_tables");
    // Set once, as the cases do not choose between birth and epoch themselves; view, comparison
    // and the rest come from the table.
    search.radio("birth")->click();
    // One row of clicks and entries: name labels the trace and the output files, view and
    // comparison are radio buttons, radios are clicked after them, and texts pairs a text box with
    // what is typed into it.
    struct Case {
        const char* name;
        const char* view;
        const char* comparison;
        std::vector<const char*> radios, boxes;
        std::vector<std::pair<const char*, const char*>> texts;
    };
    const Case cases[] = {
        {"positions", "geo", "similar_planets", {"planets_same"}, {"event_sun", "event_moon", "event_mars"}, {}},
        {"angles",
         "geo",
         "similar_angles",
         {"angles_all"},
         {"event_sun", "event_moon_2", "tables_sun", "tables_venus", "tables_moon_2", "tables_mars_2", "complementary"},
         {{"angles_orb_degs", "5"}}},
        {"elements", "hel", "similar_elements", {"elements_all"}, {"elements_nodes", "elements_apsides"},
         {{"orb_elements_degs", "9"}}},
        {"constellation",
         "geo",
         "same_constellation",
         {"same_all"},
         {"event_sun", "event_moon", "tables_sun", "tables_mercury", "in_constellation", "in_decan", "in_house"},
         {}},
        {"charts",
         "geo",
         "similar_charts",
         {"similar_all_orientation"},
         {"event_sun", "event_moon", "event_mercury", "event_venus", "event_mars", "tables_sun", "tables_moon",
          "tables_mercury", "tables_venus", "tables_mars"},
         {{"similar_orb_degs", "5"}, {"similar_hits", "3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages of the case before must not count against this one.
        r.messages.clear();
        search.radio(c.view)->click();
        search.radio(c.comparison)->click();
        for (const char* radio : c.radios) search.radio(radio)->click();
        for (const auto& [box, text] : c.texts) {
            search.text_box(box)->setText(text);
            // In Qt, setText does not emit editingFinished, which a user's typing would bring
            // about on leaving the box, so the signal is sent by hand.
            Q_EMIT search.text_box(box)->editingFinished();
        }
        // Boxes are ticked but not cleared by this loop, so a case does not undo the ticks made by
        // those before it.
        for (const char* box : c.boxes) search.box(box)->setChecked(true);
        SimilarsProgram::shot(search, (std::string("search_") + c.name + ".png").c_str());
        search.button("list")->click();
        settle();
        EXPECT_TRUE(r.messages.empty()) << r.messages.last().title;
        SimilarsDisplayWindow* display = r.shell.similars_windows().display();
        ASSERT_TRUE(display->isVisible());
        SimilarsProgram::shot(*display, (std::string("page_") + c.name + ".png").c_str());
        EXPECT_GT(r.shell.similars_windows().resume().event, 1) << "the first page is full";
        r.menu("similars_continue");
        SimilarsProgram::shot(*display, (std::string("page_2_") + c.name + ".png").c_str());

        const char* keep = std::getenv("VELMORAK_SIMILARS_SHOTS");
        // The case name keeps the files apart: the angles case writes similars_angles.pdf.
        const fs::path pdf = (keep ? fs::path(keep) : r.folder.path()) / (std::string("similars_") + c.name + ".pdf");
        fs::remove(pdf);
        printer->set_pdf_file(pdf.string());
        r.menu("similars_print");
        EXPECT_TRUE(fs::exists(pdf));
        EXPECT_GE(pdf_pages(pdf), 1);
        EXPECT_FALSE(display->isVisible());
        EXPECT_TRUE(search.isVisible());
    }
}

// CANCEL while the search runs stops it at its next look at the windows: the page keeps
// what was found, the status line says so, the commands come back, and Continue goes on
// from the next event to the end. The close box during a run cancels it too.
TEST(SimilarsWindows, CancelStopsARunAndContinueGoesOnFromTheNextEvent) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    SimilarsProgram r;
    SimilarsWindow& search = r.open("selected_tables");
    search.radio("geo")->click();
    search.radio("birth")->click();
    search.radio("similar_charts")->click();
    // A tight search with an orb of 1 and 5 hits, against 5 and 3 in the charts case of the test
    // above.
    search.radio("similar_same_same")->click();
    for (const char* name : {"event_sun", "event_moon", "event_mercury", "event_venus", "event_mars"})
        search.box(name)->setChecked(true);
    for (const auto& [box, text] : {std::pair{"similar_orb_degs", "1"}, std::pair{"similar_hits", "5"}}) {
        search.text_box(box)->setText(text);
        Q_EMIT search.text_box(box)->editingFinished();
    }
    // Looked up anew at each call, because the listing window may not exist yet when the first run
    // is started.
    auto shown = [&r] { return r.shell.similars_windows().display(); };

    // Stops the run the first time the windows' events run during it, by `how`.
    enum class How { cancel_button, close_box };
    // Starts a search and stops it from inside. The click on "list" runs the search, so the
    // stopping has to come from a timer that fires while the run lets events through.
    auto stop_the_run = [&](How how) {
        bool stopped = false, commands_greyed = false;
        // Declared after the flags it changes, so it is destroyed before them, and its connection
        // goes with it at the end of the call.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            SimilarsDisplayWindow* display = shown();
            // An enabled Cancel button on a visible page marks a run in progress. Ticks before
            // that are ignored, and so are those after the first stop.
            if (stopped || display == nullptr || !display->isVisible() || !display->cancel_button()->isEnabled()) return;
            stopped = true;
            // Read during the run, because the commands are enabled again once it has stopped and
            // the difference could not be seen afterwards.
            commands_greyed = !display->action("similars_continue")->isEnabled() &&
                              !display->action("similars_exit")->isEnabled();
            if (how == How::cancel_button) display->cancel_button()->click();
            else display->close();
        });
        // A timer of interval 0 fires whenever the event loop gets a turn. It has to be started
        // before the click, which begins the run.
        watch.start(0);
        search.button("list")->click();
        settle();
        EXPECT_TRUE(stopped) << "the run let the windows' events in";
        EXPECT_TRUE(commands_greyed);
    };

    stop_the_run(How::cancel_button);
    ASSERT_NE(shown(), nullptr);
    SimilarsDisplayWindow& display = *shown();
    EXPECT_TRUE(display.isVisible());
    EXPECT_TRUE(display.status()->text().startsWith("Cancelled")) << display.status()->text().toStdString();
    // The event Continue will start from. With 120 events in the table it must lie from 1 to 119,
    // or there would be nothing to show that the run was cut short.
    const std::int64_t next = r.shell.similars_windows().resume().event;
    EXPECT_GE(next, 1);
    EXPECT_LT(next, 120) << "stopped before the table's end";
    EXPECT_TRUE(display.action("similars_continue")->isEnabled());
    r.menu("similars_continue");
    EXPECT_TRUE(display.status()->text().startsWith("End of the comparison")) << display.status()->text().toStdString();

    r.menu("similars_window");
    ASSERT_TRUE(search.isVisible());
    // The same stop through the close box: during a run it cancels and the window stays. The
    // close() further down comes when no run is going, and that one hides the window and returns
    // to the main window.
    stop_the_run(How::close_box);
    EXPECT_TRUE(display.isVisible()) << "the window stays until the run has stopped";
    EXPECT_TRUE(display.status()->text().startsWith("Cancelled")) << display.status()->text().toStdString();
    display.close();
    settle();
    EXPECT_FALSE(display.isVisible());
    EXPECT_TRUE(r.shell.main_window().isVisible());
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
}

#endif

}  // namespace
}  // namespace velmorak
