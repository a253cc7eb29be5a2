// STAR LISTINGS in the running program on the offscreen platform, over a table of
// generated events: the boxes the options enable, a display paged with Continue
// through the listings, Listing Menu and Exit, and a print of all three listings in
// one document that leaves to the main window.

#include "windows/stars/star_listing_windows.h"

#include "display/qt_surface.h"
#include "windows/listings/listings_display_window.h"
#include "windows/shell/main_window.h"
#include "windows/shell/shell_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>
#include <cstdlib>
#include <cstdio>
#include <algorithm>
#include <cmath>
#include <map>
#include <cstring>
#include <sstream>

#include "windows/listings/generated_events_program.h"

namespace velmorak {
namespace {

#ifdef VELMORAK_HAVE_EVENT_GENERATOR

namespace fs = std::filesystem;
using test::have_test_data;
using test::pdf_pages;
using test::kNoTestData;
using test::settle;

// A test builds its own instance, so the options stored here, the windows and the recorded
// messages last for that test alone. Tests change options further after construction, through
// `program.program_options` or `program.current_option_set`.
struct StarListingProgram : test::GeneratedEventsProgram {
    StarListingProgram() : GeneratedEventsProgram("velmorak_star_listings_", 40, 28, {"option.mdb", "stars.mdb"}) {
        use_events_as_listing_table();
        ProgramOptions& o = program.program_options;
        o.store("listings_zodiac", std::string("Tropical"));
        // Orb set 1: 3 degrees for the stars brighter than magnitude 2.
        o.store("orb_1_magnitude", 2.0);
        // Degrees and minutes are separate fields of the set, so the orb is 3 degrees 0 minutes.
        // The listings below name this set by its number, as the text "1".
        o.store("orb_1_degs", 3);
        o.store("orb_1_mins", 0);
        // The field names are put together from the kind: "horizon" gives
        // listings_horizon_star_group and listings_horizon_orb_set. All three kinds get the same
        // group and orb set, so a test may tick boxes of different listings without storing more
        // options.
        for (const char* kind : {"horizon", "long_lat", "longitude"}) {
            o.store(std::string("listings_") + kind + "_star_group", std::string("Basic Star Zodiac stars"));
            o.store(std::string("listings_") + kind + "_orb_set", std::string("1"));
        }
        // Loading comes after the stores above and the menus after the loading, because `open`
        // expects the list_star_aspects item to be enabled.
        load_program_options(o);
        shell.set_chart_menus();
    }
    // Opens the window by its menu item, as a user would. The check is an EXPECT because the
    // ASSERT macros need a function that returns void; a missing or disabled item is reported
    // here, before the returned pointer is dereferenced.
    StarListingsWindow& open() {
        QAction* item = shell.main_window().findChild<QAction*>("list_star_aspects");
        EXPECT_TRUE(item != nullptr && item->isEnabled());
        if (item) item->trigger();
        settle();
        return *shell.star_listing_windows().star_listings();
    }
    // Star listings are shown in the display window that belongs to the listing windows, not in
    // one of their own. It is looked up again at each call, so a test holds no reference to it
    // between steps.
    ListingsDisplayWindow& display() { return *shell.listing_windows().display(); }
    void menu(const char* name) {
        display().action(name)->trigger();
        settle();
    }
    // Saves a picture only when VELMORAK_LISTING_SHOTS names a folder. The result of save() is not
    // looked at, so pictures are an aid for the eye and cannot make a test fail.
    static void shot(QWidget& window, const char* name) {
        if (const char* out = std::getenv("VELMORAK_LISTING_SHOTS"))
            window.grab().save(QString::fromStdString((fs::path(out) / name).string()));
    }
};


TEST(StarListingWindows, DisplayPagesThroughTheListingsAndExitLeavesToTheMainWindow) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    StarListingProgram r;
    // Set before the window opens, because the boxes are checked right after it. With asteroids at
    // 0 the comparison for geo_vesta works out false, so that box must be disabled while geo_sun
    // is enabled.
    r.program.current_option_set.asteroids = 0;
    StarListingsWindow& w = r.open();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(r.shell.main_window().isVisible());
    EXPECT_TRUE(w.box("geo_sun")->isEnabled());
    EXPECT_EQ(w.box("geo_vesta")->isEnabled(), r.program.current_option_set.asteroids != 0);
    w.box("horizon")->setChecked(true);
    w.box("geo_sun")->setChecked(true);
    w.box("hel_mars")->setChecked(true);
    StarListingProgram::shot(w, "star_listings.png");
    w.button("display")->click();
    settle();
    // A reference, not a copy: `listing.at.phase` below shows where the listing stands after each
    // Continue.
    StarListing& listing = r.shell.star_listing_windows().listing();
    ASSERT_TRUE(r.display().isVisible());
    EXPECT_FALSE(r.display().progress()->isVisible());
    StarListingProgram::shot(r.display(), "star_page_1.png");
    // Continue through the phase changes to the end.
    int phase = listing.at.phase, changes = 0, calls = 0;
    // Phases up to 3 still have pages to show, and 4 is the end. The counter allows at most 299
    // Continues, so a listing that stops advancing fails the phase check below instead of hanging
    // the test.
    while (listing.at.phase <= 3 && ++calls < 300) {
        r.menu("continue");
        if (listing.at.phase != phase) {
            ++changes;
            phase = listing.at.phase;
            if (phase <= 3) StarListingProgram::shot(r.display(), ("star_phase_" + std::to_string(phase) + ".png").c_str());
        }
    }
    EXPECT_EQ(listing.at.phase, 4);
    // If the phase were already 4 after Display, the loop would not run and this count would stay
    // 0. A step that skips phases, such as 1 to 4, counts as one change.
    EXPECT_GE(changes, 1);
    EXPECT_TRUE(r.display().status()->isVisible()) << "the end of the listings is told";

    // Listing Menu goes back to the window with its ticks kept, while Exit followed by a new
    // opening must clear them. The two ways out are checked in that order on the same geo_sun box.
    r.menu("listing_menu");
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.box("geo_sun")->isChecked()) << "the ticks stay for the next display";
    w.button("exit_star_listings")->click();
    settle();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(r.shell.main_window().isVisible());
    // The streamed text is evaluated only when the check fails, so last() is not called on an
    // empty record of messages.
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
    // The box is read through what `open` returns, not through `w`, so the check does not depend
    // on the window object being the same one as before.
    EXPECT_FALSE(r.open().box("geo_sun")->isChecked()) << "a new opening starts clear";
}

// The words of each page that holds `title_word`, with their boxes, as pdftotext reads
// them; empty when pdftotext fails.
struct PdfWord {
    // Coordinates are in points from the top left corner of the page, with y growing downwards. So
    // y_max - y_min is the height of a word, which the print test uses as the measure of its text
    // size.
    double x_min, y_min, x_max, y_max;
    std::string text;
};
// Searches the output for its page and word tags instead of parsing it as a document. All words of
// a page are collected before the page is kept or dropped, since the title word may come after
// others.
std::vector<std::vector<PdfWord>> pdf_pages_with(const fs::path& file, const std::string& title_word) {
    // The single quotes keep a path with spaces in one piece. When pdftotext is missing the shell
    // still starts, so the pipe opens and yields nothing; the result is then an empty list of
    // pages, which the caller's check reports.
    FILE* pipe = popen(("pdftotext -bbox '" + file.string() + "' - 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return {};
    std::string out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    std::vector<std::vector<PdfWord>> pages;
    std::size_t at = 0;
    while ((at = out.find("<page", at)) != std::string::npos) {
        // Without a closing tag find() gives npos, and min() brings that down to the end of the
        // output, so a cut off last page is still read.
        const std::size_t end = std::min(out.find("</page>", at), out.size());
        std::vector<PdfWord> words;
        bool titled = false;
        // The comparison with `end` also stops the loop when no word is left, because npos is
        // larger than any position in the output.
        for (std::size_t w = out.find("<word", at); w < end; w = out.find("<word", w + 1)) {
            PdfWord word{};
            const auto number = [&](const char* name) {
                // Steps over the name, the equals sign and the opening quote: for xMin found at
                // 100 the number starts at 100 + 4 + 2 = 106. atof stops at the closing quote. The
                // search starts at this word's tag, so it finds this word's attributes.
                const std::size_t q = out.find(name, w) + std::strlen(name) + 2;
                return std::atof(out.c_str() + q);
            };
            word.x_min = number("xMin");
            word.y_min = number("yMin");
            word.x_max = number("xMax");
            word.y_max = number("yMax");
            const std::size_t from = out.find('>', w) + 1;
            word.text = out.substr(from, out.find("</word>", from) - from);
            titled = titled || word.text == title_word;
            words.push_back(word);
        }
        if (titled) pages.push_back(words);
        // Going on from the closing tag cannot find the same page again, since "</page>" does not
        // contain "<page".
        at = end;
    }
    return pages;
}

TEST(StarListingWindows, PrintWritesTheThreeListingsInOneDocument) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    StarListingProgram r;
    const char* keep = std::getenv("VELMORAK_LISTING_PDF");
    const fs::path pdf = keep != nullptr ? fs::path(keep) : r.folder.path() / "stars.pdf";
    auto* printer = dynamic_cast<PrinterSurface*>(r.program.display.surfaces.printer);
    ASSERT_NE(printer, nullptr);
    printer->set_pdf_file(pdf.string());
    // An older file must go first, or the exists() check below could pass on the output of an
    // earlier run, as when VELMORAK_LISTING_PDF names a kept file. Removing a file that is not
    // there is no error.
    fs::remove(pdf);
    StarListingsWindow& w = r.open();
    w.box("horizon")->setChecked(true);
    w.box("geo_sun")->setChecked(true);
    w.box("ascendant")->setChecked(true);
    w.button("print_star_listings")->click();
    settle();
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_GT(pdf_pages(pdf), 1);
    // In the longitude and latitude listing, the date, the positions, the body's
    // latitude and the separation of a row are written at (nearly) one size: no column
    // is too narrow for its text.
    const auto long_lat = pdf_pages_with(pdf, "Latitude");
    EXPECT_FALSE(long_lat.empty());
    for (const std::vector<PdfWord>& page : long_lat) {
        // The first word DATE marks both the bottom of the heading line and the left edge of the
        // table; the words of the rows are chosen by their place relative to it.
        const auto date = std::find_if(page.begin(), page.end(), [](const PdfWord& w) { return w.text == "DATE"; });
        ASSERT_NE(date, page.end());
        // Words are grouped by their top edge rounded to a whole point: tops at 119.8 and 120.3
        // both go to row 120. The pointers refer into `page`, which is not changed while they are
        // in use.
        std::map<long, std::vector<const PdfWord*>> rows;
        for (const PdfWord& word : page)
            if (word.y_min > date->y_max - 1.0 && word.x_min >= date->x_min - 0.5 && word.y_min < 700.0)
                rows[std::lround(word.y_min)].push_back(&word);
        for (const auto& [y, words] : rows) {
            // The tallest word of a row sets the measure: with 12 points, a word of 9 passes and
            // one of 8.9 fails. A row is compared only with itself, so rows may differ in size.
            double tallest = 0.0;
            for (const PdfWord* word : words) tallest = std::max(tallest, word->y_max - word->y_min);
            for (const PdfWord* word : words)
                EXPECT_GE(word->y_max - word->y_min, 0.75 * tallest) << "\"" << word->text << "\" on the row at " << y << ": " << word->y_max - word->y_min << " of " << tallest;
        }
    }
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(r.shell.main_window().isVisible());
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
}

TEST(StarListingWindows, ListStarsShowsTheYearInTwoOrdersAndExitKeepsTheChoices) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    StarListingProgram r;
    QAction* item = r.shell.main_window().findChild<QAction*>("list_stars");
    ASSERT_TRUE(item != nullptr && item->isEnabled());
    item->trigger();
    settle();
    // This reference is used again after EXIT and a second opening, so the test relies on the
    // window object being kept and shown again, not replaced.
    ListStarsWindow& w = *r.shell.star_listing_windows().list_stars_window();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.field("year")->text(), "2000");
    EXPECT_EQ(w.field("max_magnitude")->text(), "6");
    EXPECT_TRUE(w.radio("all_stars")->isChecked());
    EXPECT_TRUE(w.radio("number")->isChecked());
    // `greek` and `longitude` must both be checked at the end, so they belong to separate groups
    // of buttons: choosing the order by longitude must not undo the choice made here.
    w.radio("greek")->setChecked(true);
    w.button("display")->click();
    settle();
    ASSERT_TRUE(r.display().isVisible());
    StarListingProgram::shot(r.display(), "list_stars_number.png");
    // Copied as a number, because the row in positions() moves on with each page. It must be past
    // 1 after the first page and larger again after Continue.
    const int after_first = r.shell.star_listing_windows().positions().row;
    EXPECT_GT(after_first, 1);
    r.menu("continue");
    EXPECT_GT(r.shell.star_listing_windows().positions().row, after_first);
    r.menu("listing_menu");
    w.radio("longitude")->setChecked(true);
    w.button("display")->click();
    settle();
    StarListingProgram::shot(r.display(), "list_stars_longitude.png");
    r.menu("listing_menu");
    w.button("exit")->click();
    settle();
    EXPECT_TRUE(r.shell.main_window().isVisible());
    item->trigger();
    settle();
    EXPECT_TRUE(w.radio("longitude")->isChecked()) << "EXIT keeps the choices";
    EXPECT_TRUE(w.radio("greek")->isChecked());
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
}

TEST(StarListingWindows, ListingTablesThatCannotBeOpenedAreToldOnceASession) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    StarListingProgram r;
    ProgramOptions& o = r.program.program_options;
    // Points the second listing table at a file the test does not create. The options were loaded
    // in the constructor and are not loaded again here, so the display has to work from what these
    // stores leave.
    o.store("table_2_path", r.folder.path().string());
    o.store("table_2_db", std::string("moved_away.zod.mdb"));
    o.store("table_2_name", std::string("Events"));
    StarListingsWindow& w = r.open();
    w.box("horizon")->setChecked(true);
    w.button("display")->click();
    settle();
    ASSERT_FALSE(r.messages.empty());
    // rfind() with position 0 looks at the start of the text alone, so a result of 0 means the
    // message begins with these words.
    EXPECT_EQ(r.messages.last().text.rfind("These listing tables could not be opened", 0), 0u) << r.messages.last().text;
    EXPECT_NE(r.messages.last().text.find("moved_away.zod.mdb"), std::string::npos);
    // Counts all messages so far, so after Continue neither this message again nor a different one
    // may have been added.
    const std::size_t told = r.messages.shown().size();
    r.menu("continue");
    EXPECT_EQ(r.messages.shown().size(), told) << "told once, not at each page";
}

TEST(StarListingWindows, ListStarsIsDrawnAgainWhenTheWindowTakesANewSize) {
    if (!have_test_data()) GTEST_SKIP() << kNoTestData;
    StarListingProgram r;
    r.shell.main_window().findChild<QAction*>("list_stars")->trigger();
    settle();
    r.shell.star_listing_windows().list_stars_window()->button("display")->click();
    settle();
    // The row at which Continue would go on after the first page. Drawing the page again has to
    // start from that page's own beginning and end at this same row; a redraw that simply went on
    // would leave a larger number.
    const int next_row = r.shell.star_listing_windows().positions().row;
    auto* surface = dynamic_cast<WindowSurface*>(r.program.display.surfaces.listings_display);
    ASSERT_NE(surface, nullptr);
    // The window is first put in its normal state, neither maximized nor full screen, so that the
    // size set next is the one it takes.
    r.display().showNormal();
    r.display().resize(900, 640);
    settle();
    StarListingProgram::shot(r.display(), "list_stars_resized.png");
    EXPECT_FALSE(surface->drawing_lost()) << "the page is drawn again at the new size";
    EXPECT_EQ(r.shell.star_listing_windows().positions().row, next_row) << "Continue still goes on after the page";
    EXPECT_TRUE(r.messages.empty()) << r.messages.last().text;
}

#endif

}  // namespace
}  // namespace velmorak
