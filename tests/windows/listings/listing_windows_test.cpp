// The listing windows: the counters each listing command sets, the aspect pairs
// window's boxes, and, in the running program on the offscreen platform over a table
// of generated events, the aspect listing opened from the main window, paged, cancelled,
// printed to PDF and left, and refused for a listings zodiac the zodiac table does not
// hold; the listing tables window filled and cleared.

#include "windows/listings/listing_windows.h"

#include "windows/listings/aspect_pairs_window.h"
#include "windows/listings/body_listing_windows.h"
#include "windows/listings/listing_tables_window.h"
#include "windows/listings/listings_display_window.h"
#include "windows/widgets/folder_file_chooser.h"
#include "windows/shell/main_window.h"
#include "windows/shell/shell_fixture.h"
#include "windows/widgets/keyboard_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QProgressDialog>
#include <QRadioButton>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "windows/listings/generated_events_program.h"
#include "windows/listings/held_print_dialog.h"

namespace velmorak {
namespace {

namespace fs = std::filesystem;

// Each row of the table is run on fresh counters with values unlike one another, so a counter that
// a command resets can be told from one it leaves alone. Restart, for one, turns 4, 3, 17, 6 into
// 1, 1, 1, 6: pair, line and row begin again and the page number stays. The session number starts
// at 9 and goes to 10 for display and print, the two commands that open a new session.
TEST(ListingCommands, EachCommandSetsTheCountersAndThePrinterFlagItAsksFor) {
    struct Case {
        ListingCommand command;
        std::int32_t pair, line, row, page;
        bool printer;
        bool new_session;
    };
    // Before each command: pair 4, line 3, row 17, page 6, the printer flag the opposite.
    const Case cases[] = {
        {ListingCommand::display, 1, 1, 1, 1, false, true},
        {ListingCommand::print, 0, 0, 1, 1, true, true},
        {ListingCommand::continue_page, 4, 3, 17, 6, false, false},
        {ListingCommand::restart, 1, 1, 1, 6, false, false},
        {ListingCommand::print_listing, 0, 0, 1, 6, true, false},
    };
    for (const Case& c : cases) {
        ListingCounters counters{4, 3, 17, 6};
        // Starting from the opposite value makes a command that forgets to set the flag fail,
        // whichever value it asks for.
        bool printer = !c.printer;
        std::int32_t session = 9;
        start_listing_command(c.command, counters, printer, session);
        // The enumerator as a number, so that a failed check tells which command it belongs to.
        const int n = static_cast<int>(c.command);
        EXPECT_EQ(counters.pair_count, c.pair) << n;
        EXPECT_EQ(counters.line, c.line) << n;
        EXPECT_EQ(counters.current_row, c.row) << n;
        EXPECT_EQ(counters.page, c.page) << n;
        EXPECT_EQ(printer, c.printer) << n;
        EXPECT_EQ(session, c.new_session ? 10 : 9) << n;
    }
}

// The ticks are reached through pair_tick, which gives a reference into the choices. Two boxes
// wired to the same tick would both read as ticked and make the count 2, and so would a tick that
// clear_ticks left over from the box before. The names add up to 129 over the four frames.
TEST(AspectPairBoxes, EveryBoxHasItsOwnTickAndTheBoxesOfEachFrameAreThere) {
    std::set<std::string> names;
    AspectPairChoices choices;
    for (const PairBox& box : pair_boxes()) {
        // insert() gives false for a name already in the set, so a doubled name fails here with
        // its own text, before the total below is compared.
        EXPECT_TRUE(names.insert(box.name).second) << box.name;
        // Ticking one box sets its own tick and no other.
        choices.clear_ticks();
        pair_tick(choices, box) = true;
        int ticked = 0;
        for (const PairBox& other : pair_boxes()) ticked += pair_tick(choices, other) ? 1 : 0;
        EXPECT_EQ(ticked, 1) << box.name;
    }
    // Two columns of 19 in the first frame, 19 and 14 in the geo/helio frame, two of
    // 14 heliocentric and two of 15 lemnicentric.
    EXPECT_EQ(names.size(), 38u + 33u + 28u + 30u);
    // A body that stands in both columns of a frame has the suffixes _1 and _2. In the geo/helio
    // frame the two columns differ: Sun, Moon, node and Earth stand in one of them and carry no
    // suffix, while Mercury stands in both and does.
    for (const char* name : {"geo_asc_1", "geo_pallas_2", "gh_asc", "gh_mh", "gh_sun", "gh_moon", "gh_node",
                             "gh_perigee", "gh_earth", "gh_mercury_1", "gh_mercury_2", "gh_pallas_2", "hel_earth_1",
                             "hel_pallas_2", "lem_sun_1", "lem_earth_2", "lem_pallas_2"}) {
        EXPECT_TRUE(names.count(name)) << name;
    }
    // Names that would exist if the frames were filled alike: a suffix on a body with a single
    // box, the Sun or Moon in the heliocentric frame, the Moon or Ascendant in the lemnicentric
    // one.
    for (const char* name : {"gh_sun_1", "gh_earth_2", "hel_sun_1", "hel_moon_1", "lem_moon_1", "lem_asc_1"}) {
        EXPECT_FALSE(names.count(name)) << name;
    }
}

// One option at a time is switched off with the other three on, so a box counted as off can be due
// to that option alone. The boxes stand in eight columns, two to a frame. Chiron is in all eight;
// the four asteroids make 4 x 8 = 32; the Moon's node and perigee are each in the two geocentric
// columns and the geocentric half of the geo/helio frame, which makes 3.
TEST(AspectPairBoxes, TheOptionsOfTheListingsEnableTheNodePerigeeChironAndAsteroidBoxes) {
    struct Case {
        std::int16_t CurrentOptionSet::*option;
        std::size_t disabled;  // boxes off when the option is 0
    };
    const Case cases[] = {{&CurrentOptionSet::moon_node, 3},
                          {&CurrentOptionSet::moon_peri, 3},
                          {&CurrentOptionSet::chiron, 8},
                          {&CurrentOptionSet::asteroids, 32}};
    for (const Case& c : cases) {
        CurrentOptionSet options;
        options.moon_node = options.moon_peri = options.chiron = options.asteroids = 1;
        // The member pointer of the case picks which of the four options just set to 1 goes back
        // to 0.
        options.*(c.option) = 0;
        std::size_t off = 0;
        for (const PairBox& box : pair_boxes()) off += body_option_on(box.enabled_by, options) ? 0 : 1;
        EXPECT_EQ(off, c.disabled);
    }
}

#ifdef VELMORAK_HAVE_EVENT_GENERATOR

using test::have_test_data;
using test::pdf_pages;
using test::kNoTestData;
using test::settle;


// The program started in a data folder of its own, with 60 generated events (and
// their epochs) in "events.zod.mdb" as listing table 1.
struct ListingProgram : test::GeneratedEventsProgram {
    // The base constructor has already written the events and started the shell when this body
    // runs. The listing tables and the zodiac are therefore stored into a running program, and the
    // menus are set after them, so that open_pairs finds its menu item enabled.
    ListingProgram() : GeneratedEventsProgram("velmorak_listing_windows_", 60, 26) {
        use_events_as_listing_table();
        program.program_options.store("listings_zodiac", std::string("Tropical"));
        shell.set_chart_menus();
    }

    // The number of rows one pair or body should list. An event whose field 49 is "Y" has an epoch
    // too and counts twice: 60 events of which 7 have one give 53 + 14 = 67. The tests compare the
    // listings with this count and not with a fixed number, so they hold for another seed as long
    // as the page limits they assert are met.
    std::int32_t charts() const {
        std::int32_t n = 0;
        for (const GeneratedEvent& e : events) n += e[49] == "Y" ? 2 : 1;
        return n;
    }
    // The menu item is found by its object name, whose spelling is the key and must match the main
    // window's. EXPECT is used because ASSERT returns without a value and cannot stand in a
    // function that returns a reference; the test on item keeps a missing one from being
    // triggered.
    AspectPairsWindow& open_pairs() {
        QAction* item = shell.main_window().findChild<QAction*>("list_seperations");
        EXPECT_TRUE(item != nullptr && item->isEnabled());
        if (item) item->trigger();
        settle();
        return *shell.listing_windows().aspect_pairs();
    }
    // setChecked sends the toggled signal but not clicked, and does nothing to a box that is
    // ticked already, so ticking twice is harmless.
    void tick(AspectPairsWindow& w, std::initializer_list<const char*> boxes) {
        for (const char* name : boxes) w.box(name)->setChecked(true);
    }
    // The geocentric Sun against the Moon, shown by DISPLAY.
    AspectPairsWindow& display_sun_and_moon() {
        AspectPairsWindow& pairs = open_pairs();
        tick(pairs, {"geo_sun_1", "geo_moon_2"});
        pairs.button("display")->click();
        settle();
        return pairs;
    }
    // Works on the window that shows the listing, so a listing has to be displayed before this is
    // called.
    void menu(const char* name) {
        shell.listing_windows().display()->action(name)->trigger();
        settle();
    }
    AspectListing& listing() { return program.aspect_listing; }
    // With VELMORAK_LISTING_SHOTS naming a folder, the window is saved there as a PNG
    // (for looking at the windows as a user sees them).
    static void shot(QWidget& window, const char* name) {
        // Without the variable nothing is drawn or saved. A picture that cannot be written does
        // not fail the test, so the folder has to exist beforehand.
        if (const char* folder = std::getenv("VELMORAK_LISTING_SHOTS"))
            window.grab().save(QString::fromStdString((fs::path(folder) / name).string()));
    }
};

// The page counter holds the number the next page will get. DISPLAY starts it at 1 and the full
// first page moves it to 2; the second page is not full and leaves it at 2; Restart resets the row
// but not the page, so the full first page drawn again moves it to 3.
TEST(ListingWindows, ASeparationListingOpensFromTheMenuPagesOnAndLeavesToTheMainWindow) {
    // This has to stand before the program is made: its constructor reads place.mdb and generates
    // the events from it. GTEST_SKIP returns from the function it stands in, so it belongs in the
    // test body.
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    ListingProgram r;
    AspectPairsWindow& pairs = r.open_pairs();
    EXPECT_TRUE(pairs.isVisible());
    EXPECT_FALSE(r.shell.main_window().isVisible());
    EXPECT_TRUE(pairs.radio("seperations")->isChecked()) << "the kind starts as a separations listing";
    r.tick(pairs, {"geo_sun_1", "geo_moon_2"});
    ListingProgram::shot(pairs, "aspect_pairs.png");
    pairs.button("display")->click();
    settle();

    ListingsDisplayWindow* display = r.shell.listing_windows().display();
    ASSERT_NE(display, nullptr);
    ListingProgram::shot(*display, "listing_page_1.png");
    EXPECT_TRUE(display->isVisible());
    EXPECT_FALSE(display->progress()->isVisible()) << "the progress strip goes once the page is drawn";
    // Every event and epoch has a Sun and a Moon: one row each, more than a screen page.
    ASSERT_GT(r.charts(), 40);
    EXPECT_EQ(r.listing().rows.row_count(), r.charts());
    EXPECT_EQ(r.listing().rows.left_out, 0);
    EXPECT_EQ(r.listing().counters.page, 2);
    // Kept to compare with the row after Restart: drawing the same first page has to stop at the
    // same row.
    const std::int32_t shown = r.listing().counters.current_row;
    EXPECT_GT(shown, 1);

    // The second page holds the rest: not a full page, so the number stays.
    r.menu("continue");
    ListingProgram::shot(*display, "listing_page_2.png");
    EXPECT_EQ(r.listing().counters.page, 2);
    r.menu("restart");
    EXPECT_EQ(r.listing().counters.page, 3) << "a restart numbers its pages on";
    EXPECT_EQ(r.listing().counters.current_row, shown) << "the first page again";

    r.menu("listing_menu");
    EXPECT_FALSE(display->isVisible());
    EXPECT_TRUE(pairs.isVisible());
    EXPECT_TRUE(pairs.box("geo_sun_1")->isChecked()) << "the ticks stay for the next display";

    pairs.button("display")->click();
    settle();
    EXPECT_TRUE(display->isVisible());
    r.menu("exit");
    EXPECT_FALSE(display->isVisible());
    EXPECT_FALSE(pairs.isVisible());
    EXPECT_TRUE(r.shell.main_window().isVisible());
    // The text after << is evaluated only when the check fails, so last() is reached only when
    // there is a message to show.
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;

    // A new opening starts with every box clear.
    AspectPairsWindow& again = r.open_pairs();
    EXPECT_FALSE(again.box("geo_sun_1")->isChecked());
}

// A cancelled collection keeps no partial rows: the count is 0 and complete stays false, with the
// status line up and Continue enabled. Continue then starts the pair from its first chart, so the
// count afterwards is that of all charts and not of a remainder.
TEST(ListingWindows, CancelStopsACollectionAndContinueCollectsThePairAfresh) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    ListingProgram r;
    AspectPairsWindow& pairs = r.open_pairs();
    r.tick(pairs, {"geo_sun_1", "geo_moon_2"});
    // The click waits in the queue until the collection lets the events run.
    QTimer::singleShot(0, [&r] { r.shell.listing_windows().display()->cancel_button()->click(); });
    // The cancel is queued before this click so that it is already waiting when the collection
    // begins. Its lambda looks up the display window when it runs, because there may be none until
    // a listing is displayed.
    pairs.button("display")->click();
    settle();
    ListingsDisplayWindow* display = r.shell.listing_windows().display();
    EXPECT_FALSE(r.shell.listing_windows().running());
    EXPECT_FALSE(r.listing().rows.complete);
    EXPECT_EQ(r.listing().rows.row_count(), 0);
    EXPECT_TRUE(display->status()->isVisible());
    EXPECT_TRUE(display->action("continue")->isEnabled());

    r.menu("continue");
    EXPECT_TRUE(r.listing().rows.complete);
    EXPECT_EQ(r.listing().rows.row_count(), r.charts());
    EXPECT_FALSE(display->status()->isVisible());
}

TEST(ListingWindows, PrintWritesEveryTickedPairInOneDocumentAndLeavesToTheMainWindow) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    ListingProgram r;
    // With VELMORAK_LISTING_PDF set, the document is written to that path and outlives the test's
    // data folder.
    const char* keep = std::getenv("VELMORAK_LISTING_PDF");
    const fs::path pdf = keep != nullptr ? fs::path(keep) : r.folder.path() / "listing.pdf";
    // The program holds the printer as a general surface; the cast reaches set_pdf_file. Naming a
    // file there makes the print go to it without asking the print dialog.
    auto* printer = dynamic_cast<PrinterSurface*>(r.program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    printer->set_pdf_file(pdf.string());
    // A file left from an earlier run would let the check for existence pass without a print.
    // Removing a file that is not there is no error.
    fs::remove(pdf);

    AspectPairsWindow& pairs = r.open_pairs();
    // Sun-Moon and Sun-Mars geocentric, Earth-Mars heliocentric: three pairs, each on a
    // sheet of its own (fewer than 80 rows).
    r.tick(pairs, {"geo_sun_1", "geo_moon_2", "geo_mars_2", "hel_earth_1", "hel_mars_2"});
    // Radio buttons of one group exclude each other, so going to aspects and back has to end as a
    // separations listing. That matters for the count below: a separations listing has a row for
    // each chart, so none of the three pairs is left without a sheet.
    pairs.radio("aspects")->setChecked(true);
    pairs.radio("seperations")->setChecked(true);
    pairs.button("print")->click();
    settle();

    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(pdf_pages(pdf), 3);
    // Print turns this flag on for its run; it has to be off again afterwards, with the document
    // closed.
    EXPECT_FALSE(r.program.display.print_to_printer);
    EXPECT_FALSE(pairs.isVisible());
    EXPECT_TRUE(r.shell.main_window().isVisible());
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
}

// The cancel waits in the event queue until the print lets events run, by which time its progress
// window is on the screen. The lambda finds that window among the top-level ones and clicks the
// one push button a QProgressDialog has, its cancel button.
TEST(ListingWindows, ACancelledPrintEndsTheDocumentAndSaysSo) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    ListingProgram r;
    auto* printer = dynamic_cast<PrinterSurface*>(r.program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    printer->set_pdf_file((r.folder.path() / "cancelled.pdf").string());
    AspectPairsWindow& pairs = r.open_pairs();
    r.tick(pairs, {"geo_sun_1", "geo_moon_2"});
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* progress = qobject_cast<QProgressDialog*>(w)) progress->findChild<QPushButton*>()->click();
        }
    });
    pairs.button("print")->click();
    settle();
    // ASSERT stops the test here when nothing was told, since last() below needs a message to
    // return.
    ASSERT_FALSE(r.messages.empty());
    EXPECT_NE(r.messages.last().text.find("Printing cancelled"), std::string::npos);
    EXPECT_FALSE(r.program.display.print_to_printer);
    EXPECT_FALSE(r.shell.listing_windows().running());
    EXPECT_TRUE(r.shell.main_window().isVisible());
}

TEST(ListingWindows, AListingsZodiacTheZodiacTableDoesNotHoldIsToldAndNothingIsListed) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    ListingProgram r;
    // Going on would list the positions under the zodiac set up before, which the
    // listing does not use.
    r.program.program_options.store("listings_zodiac", std::string("Gone"));
    // The option now holds "Gone" in place of the "Tropical" stored when the program was made. It
    // is read when DISPLAY is clicked, so the window itself still opens as usual.
    AspectPairsWindow& pairs = r.display_sun_and_moon();
    ASSERT_EQ(r.messages.shown().size(), 1u);
    EXPECT_EQ(r.messages.last().title, "VELMORAK");
    EXPECT_EQ(r.messages.last().text, "Zodiac: Gone does not exist");
    EXPECT_EQ(r.listing().rows.row_count(), 0);
    // Both outcomes are allowed: no display window was made at all, or there is one and it is
    // hidden.
    ListingsDisplayWindow* display = r.shell.listing_windows().display();
    EXPECT_TRUE(display == nullptr || !display->isVisible());
    EXPECT_TRUE(pairs.isVisible()) << "the user stays where the choice is made";
}

TEST(ListingWindows, AnUnopenedListingTableIsNamedOnce) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    ListingProgram r;
    // Slot 3 was blank until now. The folder exists and the file does not, so opening the table
    // fails while table 1 still gives its rows.
    r.program.program_options.store("table_3_path", r.folder.path().string());
    r.program.program_options.store("table_3_db", std::string("gone.zod.mdb"));
    r.program.program_options.store("table_3_name", std::string("Events"));
    r.display_sun_and_moon();
    ASSERT_EQ(r.messages.shown().size(), 1u);
    EXPECT_NE(r.messages.last().text.find("gone.zod.mdb"), std::string::npos) << r.messages.last().text;
    EXPECT_EQ(r.listing().rows.row_count(), r.charts()) << "the tables that open are listed";
    // The messages are not cleared before Continue, so telling of the same table a second time
    // would make the count 2.
    r.menu("continue");
    EXPECT_EQ(r.messages.shown().size(), 1u);
}

// A file chosen as the user does: moved to in the list, then Enter.
void choose(ListingTablesWindow& w, const char* file) {
    w.chooser().choose_file(file);
    QTest::keyClick(w.chooser().file_list(), Qt::Key_Return);
    settle();
}

TEST(ListingTablesWindow, ATableIsChosenThroughItsOwnConnectionAndClearedAgain) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    ListingProgram r;
    { std::ofstream junk(r.folder.path() / "junk.zod.mdb"); junk << "not a database"; }
    // Noted before any browsing, to show at the end that looking through files in this window does
    // not switch the program's own events database or table.
    const std::string before_name = r.program.events.db_name, before_table = r.program.events.db_table;
    r.shell.main_window().findChild<QPushButton*>("listings_tables_options")->click();
    settle();
    ListingTablesWindow* w = r.shell.listing_windows().listing_tables();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->select_frame()->isVisible());
    EXPECT_EQ(w->table_label(1)->text(), "events.zod.mdb \\ Events");
    // An empty slot shows its blank file and table joined as any slot's are: a blank, " \ "
    // and a blank.
    for (int n = 2; n <= 5; ++n) EXPECT_EQ(w->table_label(n)->text(), "  \\  ") << "empty slot " << n;

    w->button("add_table_2")->click();
    settle();
    ListingProgram::shot(*w, "listing_tables.png");
    EXPECT_TRUE(w->select_frame()->isVisible());
    EXPECT_EQ(w->select_frame()->title(), "SELECT TABLE 2");
    w->findChild<QPushButton*>("select")->click();
    ASSERT_FALSE(r.messages.empty()) << "SELECT TABLE without a table is refused";
    // Cleared after each expected refusal, so the next check sees the message of its own step and
    // the last check of the test can ask for none at all.
    r.messages.clear();

    w->chooser().set_folder(r.folder.path().string());
    choose(*w, "junk.zod.mdb");
    ASSERT_FALSE(r.messages.empty());
    EXPECT_EQ(r.messages.last().text, "Error opening database");
    r.messages.clear();

    choose(*w, "events.zod.mdb");
    ASSERT_EQ(w->table_list()->count(), 1);
    // The list is filled with the file's one table, but a row has to be current for SELECT TABLE
    // to take it; without one it is refused, as above.
    w->table_list()->setCurrentRow(0);
    w->findChild<QPushButton*>("select")->click();
    settle();
    EXPECT_EQ(r.program.program_options.field("table_2_db").text_or_empty(), "events.zod.mdb");
    EXPECT_EQ(r.program.program_options.field("table_2_name").text_or_empty(), "Events");
    EXPECT_EQ(w->table_label(2)->text(), "events.zod.mdb \\ Events");
    EXPECT_FALSE(w->select_frame()->isVisible());
    // Browsing leaves the active events database and table as they were.
    EXPECT_EQ(r.program.events.db_name, before_name);
    EXPECT_EQ(r.program.events.db_table, before_table);

    w->button("remove_2")->click();
    settle();
    EXPECT_EQ(r.program.program_options.field("table_2_path").text_or_empty(), " ");
    EXPECT_EQ(w->table_label(2)->text(), " ") << "a removed slot's label is a blank";
    // Opened again, the removed slot shows a blank, " \ " and a blank.
    w->button("exit")->click();
    settle();
    r.shell.main_window().findChild<QPushButton*>("listings_tables_options")->click();
    settle();
    EXPECT_EQ(w->table_label(2)->text(), "  \\  ");
    w->button("exit")->click();
    settle();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(r.shell.main_window().isVisible());
    EXPECT_TRUE(r.messages.empty());
}

// ---- The planetary and the elements listing windows

PlanetaryListingWindow& open_planetary(ListingProgram& r) {
    QAction* item = r.shell.main_window().findChild<QAction*>("list_planetary");
    EXPECT_TRUE(item != nullptr && item->isEnabled());
    if (item) item->trigger();
    settle();
    return *r.shell.listing_windows().planetary();
}

// The menu item for this window is named "list_aspects", although it leads to the elements
// listing; the aspect pairs window hangs on "list_seperations".
ElementsListingWindow& open_elements(ListingProgram& r) {
    QAction* item = r.shell.main_window().findChild<QAction*>("list_aspects");
    EXPECT_TRUE(item != nullptr && item->isEnabled());
    if (item) item->trigger();
    settle();
    return *r.shell.listing_windows().elements();
}

// ASSERT leaves this function and not the test that called it: a missing box is reported, the
// boxes after it stay clear and the test goes on.
void tick(BodyBoxesWindow& w, std::initializer_list<const char*> boxes) {
    for (const char* name : boxes) {
        ASSERT_NE(w.box(name), nullptr) << name;
        w.box(name)->setChecked(true);
    }
}

// Each ticked body is listed through to its last row before the next begins, so Continue finishes
// the Sun before it turns to the Earth. Returning to the window keeps its ticks, printing keeps
// both the ticks and the window, and leaving it clears them for the next opening.
TEST(PlanetaryListingWindow, ThreeBodiesArePagedRestartedAndPrintedAndTheWindowStaysForAnotherChoice) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    ListingProgram r;
    const char* keep = std::getenv("VELMORAK_LISTING_PDF");
    const fs::path pdf = keep != nullptr ? fs::path(keep).replace_filename("planetary.pdf") : r.folder.path() / "planetary.pdf";
    auto* printer = dynamic_cast<PrinterSurface*>(r.program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    printer->set_pdf_file(pdf.string());
    fs::remove(pdf);

    PlanetaryListingWindow& w = open_planetary(r);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(r.shell.main_window().isVisible());
    EXPECT_EQ(w.windowTitle(), "PLANETARY LISTINGS");
    tick(w, {"geo_sun", "hel_earth", "lem_mars"});
    ListingProgram::shot(w, "planetary_window.png");
    w.button("display")->click();
    settle();

    PlanetaryListing& listing = r.shell.listing_windows().planetary_listing();
    ListingsDisplayWindow* display = r.shell.listing_windows().display();
    ASSERT_NE(display, nullptr);
    // The two limits carry the page counts below. More than 39 charts do not fit one screen page,
    // so the Sun needs a Continue; at most 70 fit one printed sheet, so three bodies give three
    // sheets.
    ASSERT_GT(r.charts(), 39);
    ASSERT_LE(r.charts(), 70);
    EXPECT_TRUE(display->isVisible());
    ListingProgram::shot(*display, "planetary_page_1.png");
    EXPECT_EQ(listing.rows.row_count(), r.charts());
    EXPECT_EQ(listing.counters.pair_count, 3);
    EXPECT_EQ(listing.counters.page, 2);
    r.menu("continue");  // the Sun's last rows
    r.menu("continue");  // the Earth's first page, numbered on
    ListingProgram::shot(*display, "planetary_page_3.png");
    // The unit's pair is the body's place in the order of the boxes, counted from 1. The
    // geocentric frame has 19 bodies with the Sun third, so the Sun is 3 and the Earth, first of
    // the heliocentric ones, is 20.
    EXPECT_EQ(listing.rows.unit.pair, 20);
    ASSERT_TRUE(listing.shown_page.has_value());
    EXPECT_EQ(listing.shown_page->counters.page, 2);
    // shown_page keeps the counters the page on the screen was drawn with, while listing.counters
    // has moved on to the next number. The value saved here is therefore the one the first page
    // after Restart has to carry.
    const std::int32_t page = listing.counters.page;
    r.menu("restart");
    EXPECT_EQ(listing.rows.unit.pair, 3) << "Restart begins again with the Sun";
    EXPECT_EQ(listing.shown_page->counters.page, page) << "and numbers its pages on";

    r.menu("listing_menu");
    EXPECT_FALSE(display->isVisible());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.box("hel_earth")->isChecked());
    // Each activation enables the boxes by the listings' options.
    for (std::int16_t on : {0, 1}) {
        // Chiron and the asteroids get opposite values in each pass, so a box that follows the
        // wrong one of the two options is found out.
        r.program.current_option_set.chiron = on;
        r.program.current_option_set.asteroids = static_cast<std::int16_t>(1 - on);
        // The boxes are enabled when the window is activated, so the changed options show only
        // after it is hidden and shown again.
        w.hide();
        w.show();
        settle();
        EXPECT_EQ(w.box("geo_chiron")->isEnabled(), on == 1);
        EXPECT_EQ(w.box("lem_chiron")->isEnabled(), on == 1);
        EXPECT_EQ(w.box("hel_vesta")->isEnabled(), on == 0);
        EXPECT_TRUE(w.box("geo_sun")->isEnabled());
    }

    // Three bodies of fewer than 70 rows: three sheets in one document.
    w.button("print")->click();
    settle();
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(pdf_pages(pdf), 3);
    EXPECT_FALSE(r.program.display.print_to_printer);
    EXPECT_TRUE(w.isVisible()) << "the window stays for another choice";
    EXPECT_TRUE(w.box("geo_sun")->isChecked());

    // A close through the window system leaves as EXIT does; the next opening is clear.
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    // event() is protected in QWidget and public in QObject; the cast makes the call possible, and
    // being virtual it still reaches the window's own handling.
    static_cast<QObject*>(&w)->event(&close);
    settle();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(r.shell.main_window().isVisible());
    EXPECT_FALSE(open_planetary(r).box("geo_sun")->isChecked());
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
}

TEST(PlanetaryListingWindow, PrintWaitsForThePrintDialogAndPrintsEveryTickedBodyOrNothingWhenItIsCancelled) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    ListingProgram r;
    auto* printer = dynamic_cast<PrinterSurface*>(r.program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    printer->set_pdf_file("");  // the print dialog is asked
    test::HeldPrintDialog dialog;
    dialog.pdf = r.folder.path() / "held_dialog.pdf";
    // std::ref has the printer call this very object, so the counts and titles it gathers can be
    // read here. It has a QObject member and cannot be copied. It must live as long as the printer
    // may still ask for the dialog.
    printer->dialog = std::ref(dialog);

    PlanetaryListingWindow& w = open_planetary(r);
    tick(w, {"geo_sun", "geo_moon"});
    // Cancelled after a wait: nothing printed, no progress window, no word of pages.
    dialog.accept = false;
    w.button("print")->click();
    settle();
    EXPECT_EQ(dialog.opened, 1);
    EXPECT_TRUE(dialog.over_it.empty()) << "over the print dialog: " << dialog.over_it.front();
    EXPECT_TRUE(dialog.indicators_while_open.empty()) << "shown while the print dialog stands: "
                                                      << dialog.indicators_while_open.front();
    EXPECT_FALSE(fs::exists(dialog.pdf));
    // The list above is a look at the moment the dialog is answered; this count also catches an
    // indicator that came and went before or after it. It runs from the making of the dialog and
    // is checked before the accepted print, which may show one.
    EXPECT_EQ(dialog.indicators.shown, 0) << "an indicator for a print the dialog cancelled";
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
    EXPECT_FALSE(r.program.display.print_to_printer);
    EXPECT_FALSE(r.shell.listing_windows().running());

    // Accepted after the same wait: the indicator comes only now, and both bodies print.
    dialog.accept = true;
    w.button("print")->click();
    settle();
    // The dialog's notes are not reset between the prints: opened is the total of both, and the
    // two lists have to be empty for both.
    EXPECT_EQ(dialog.opened, 2);
    EXPECT_TRUE(dialog.over_it.empty()) << "over the print dialog: " << dialog.over_it.front();
    EXPECT_TRUE(dialog.indicators_while_open.empty()) << "shown while the print dialog stands: "
                                                      << dialog.indicators_while_open.front();
    ASSERT_TRUE(fs::exists(dialog.pdf));
    EXPECT_EQ(pdf_pages(dialog.pdf), 2) << "a page for the Sun and one for the Moon";
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
    EXPECT_TRUE(w.isVisible());
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QProgressDialog*>(top) != nullptr && top->isVisible()) << "the indicator stays up";
}

TEST(ElementsListingWindow, PairsAreListedAsSeparationsOrAspectsAndPrintedThenTheMainWindowShows) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    ListingProgram r;
    const char* keep = std::getenv("VELMORAK_LISTING_PDF");
    auto* printer = dynamic_cast<PrinterSurface*>(r.program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);

    ElementsListingWindow& w = open_elements(r);
    EXPECT_EQ(w.windowTitle(), "HELIOCENTRIC ELEMENTS LISTINGS");
    EXPECT_NE(w.kind_line()->text().indexOf("Planetary separations listing"), -1);
    // Each ticked body is paired with each ticked element: Sun and Earth with the node of Mercury
    // and the perihelion of Jupiter make 2 x 2 = 4 pairs.
    tick(w, {"sun", "earth", "node_mercury", "per_jupiter"});
    ListingProgram::shot(w, "elements_window.png");
    w.button("display")->click();
    settle();
    ElementsListing& listing = r.shell.listing_windows().elements_listing();
    ListingsDisplayWindow* display = r.shell.listing_windows().display();
    ASSERT_NE(display, nullptr);
    ListingProgram::shot(*display, "elements_page_1.png");
    EXPECT_EQ(listing.rows.row_count(), r.charts());
    // The first pair is the Sun, third of the bodies, against the node of Mercury, first of the
    // elements; both numbers count from 1.
    EXPECT_EQ(listing.rows.unit.pair, 3);
    EXPECT_EQ(listing.rows.unit.line, 1);

    // "Aspect listing" chosen on the aspect pairs window; the elements window says so.
    r.menu("listing_menu");
    EXPECT_TRUE(w.isVisible());
    r.program.aspect_listing.choices.kind = AspectListingKind::Aspects;
    // The kind belongs to the choices of the aspect listing, which this window reads too. It was
    // changed behind the window's back, and the line that names it is renewed when the window is
    // shown again.
    w.hide();
    w.show();
    settle();
    EXPECT_NE(w.kind_line()->text().indexOf("Aspect listing"), -1);
    w.button("display")->click();
    settle();
    // A separations listing has a row for each chart; an aspect listing leaves out the charts in
    // which the pair makes no aspect, so it has to be shorter.
    EXPECT_LT(listing.rows.row_count(), r.charts());

    for (const char* mode : {"aspects", "separations"}) {
        SCOPED_TRACE(mode);
        const fs::path pdf = keep != nullptr ? fs::path(keep).replace_filename(std::string("elements_") + mode + ".pdf")
                                             : r.folder.path() / (std::string(mode) + ".pdf");
        printer->set_pdf_file(pdf.string());
        fs::remove(pdf);
        // Set before the window is opened, so that it opens on the kind this pass prints.
        r.program.aspect_listing.choices.kind =
            std::string(mode) == "aspects" ? AspectListingKind::Aspects : AspectListingKind::Separations;
        ElementsListingWindow& again = open_elements(r);
        tick(again, {"sun", "earth", "node_mercury", "per_jupiter"});
        again.button("print")->click();
        settle();
        ASSERT_TRUE(fs::exists(pdf));
        // Four pairs, each on sheets of its own (fewer than 80 rows); the aspects listing may
        // leave a pair without rows, and so without a sheet.
        if (std::string(mode) == "separations") {
            EXPECT_EQ(pdf_pages(pdf), 4);
        } else {
            EXPECT_GE(pdf_pages(pdf), 1);
            EXPECT_LE(pdf_pages(pdf), 4);
        }
        EXPECT_FALSE(again.isVisible());
        EXPECT_TRUE(r.shell.main_window().isVisible());
    }
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
}

// Each frame holds the boxes of its own bodies, in the window's order, and a box ticked in
// a frame lists that frame's body: the first box of HELIOCENTRIC, clicked, and the first of
// NODES, ticked by the space bar, start the listing at the heliocentric Earth and the
// node of Mercury.
TEST(ElementsListingWindow, EachFrameHoldsItsOwnBodiesAndABoxTickedThereListsTheBodyOfItsFrame) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    ListingProgram r;
    ElementsListingWindow& w = open_elements(r);
    // Gives the check boxes of the frame with this title in the order of the object tree, or an
    // empty list when no frame has it. The captions below are compared in that same order.
    const auto boxes_of = [&](const char* title) {
        QList<QCheckBox*> out;
        for (QGroupBox* frame : w.findChildren<QGroupBox*>())
            if (frame->title() == title) out = frame->findChildren<QCheckBox*>();
        return out;
    };
    using Captions = std::vector<std::string>;
    const Captions planets = {"Mercury", "Venus", "Mars",  "Jupiter", "Saturn", "Uranus", "Neptune",
                              "Pluto",   "Chiron", "Vesta", "Juno",    "Ceres",  "Pallas"};
    // Moon's Node and Mn's Perigee stand between Pluto and Chiron, so the common list is split
    // after its first eight names: 4 + 8 + 2 + 5 = 19 boxes. The heliocentric and perihelion
    // frames put the Earth first and have 14; the nodes frame has no Earth and 13.
    Captions geocentric = {"Ascendant", "Mid Heaven", "Sun", "Moon"};
    geocentric.insert(geocentric.end(), planets.begin(), planets.begin() + 8);
    geocentric.insert(geocentric.end(), {"Moon's Node", "Mn's Perigee"});
    geocentric.insert(geocentric.end(), planets.begin() + 8, planets.end());
    Captions with_earth = {"Earth"};
    with_earth.insert(with_earth.end(), planets.begin(), planets.end());
    const std::pair<const char*, Captions> frames[] = {
        {"GEOCENTRIC", geocentric}, {"HELIOCENTRIC", with_earth}, {"NODES", planets}, {"PERIHELIONS", with_earth}};
    for (const auto& [title, captions] : frames) {
        Captions shown;
        for (QCheckBox* box : boxes_of(title)) shown.push_back(box->text().toStdString());
        EXPECT_EQ(shown, captions) << title;
    }

    // front() on an empty list is undefined, so a frame that was not found ends the test here.
    ASSERT_FALSE(boxes_of("HELIOCENTRIC").empty());
    ASSERT_FALSE(boxes_of("NODES").empty());
    test::click_on(boxes_of("HELIOCENTRIC").front());
    boxes_of("NODES").front()->setFocus(Qt::TabFocusReason);
    test::press_key(Qt::Key_Space);
    w.button("display")->click();
    settle();
    const ElementsListing& listing = r.shell.listing_windows().elements_listing();
    // The unit's numbers count from 1 and the tables from 0, hence the 1 taken off. Comparing box
    // names and not numbers shows which frame the tick went to: a first NODES box wired to a body
    // of another frame would not give "node_mercury".
    EXPECT_EQ(aspecting_bodies()[static_cast<std::size_t>(listing.rows.unit.pair - 1)].box, "earth");
    EXPECT_EQ(listed_elements()[static_cast<std::size_t>(listing.rows.unit.line - 1)].box, "node_mercury");
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
}

#endif

}  // namespace
}  // namespace velmorak
