// The tests a star listing makes of one chart (horizon and zenith, longitude and
// latitude, aspects in longitude), the data line and numbers of the star headings,
// and the pages of a block: how many rows a page holds and where each page goes on.

#include "display/canvas.h"
#include "display/recording_surface.h"
#include "core/legacy_numeric.h"
#include "data/aspect_set.h"
#include "listings/star_pages.h"
#include "listings/star_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace velmorak {
namespace {

// Radians in one degree. The horizon and the longitude and latitude functions work in radians, so
// the tests multiply by it going in and divide by it coming out.
constexpr double kDeg = kPi / 180.0;

// One function covers both tests: near the horizon it gives the altitude itself, near the zenith
// or nadir what is missing to 90 degrees, with the sign of the altitude. So 89.5 gives 0.5 and
// -89.5 gives -0.5, and anything between has no value.
TEST(StarHorizonTest, RowsNearTheHorizonZenithAndNadirWithTheirDistance) {
    const float orb = static_cast<float>(1.0 * kDeg);
    struct Case {
        double altitude_deg;
        bool row;
        double distance_deg;
    } cases[] = {
        {0.3, true, 0.3},    {-0.3, true, -0.3},   {1.0, false, 0},     // the horizon test is strict
        {89.5, true, 0.5},   {-89.5, true, -0.5},  {89.0, false, 0},    // 90 less the orb: no row
        {45.0, false, 0},
    };
    for (const Case& c : cases) {
        const auto d = horizon_distance(c.altitude_deg * kDeg, orb);
        EXPECT_EQ(d.has_value(), c.row) << c.altitude_deg;
        // Reads the distance only where there is one; a row missing or too many has already been
        // reported by the line above.
        if (d && c.row) { EXPECT_NEAR(*d / kDeg, c.distance_deg, 1e-9) << c.altitude_deg; }
    }
}

TEST(StarLongLatTest, SeparationAcrossZeroAndTheStrictOrb) {
    // 359 deg 50' against 0 deg 5': a quarter of a degree apart, not a full turn.
    EXPECT_NEAR(long_lat_separation((359.0 + 50.0 / 60) * kDeg, 0, (5.0 / 60) * kDeg, 0) / kDeg, 0.25, 1e-9);
    // One degree apart in longitude and one in latitude gives the root of 1 + 1, 1.41421 degrees.
    // This is the flat distance: the great circle would give about 1.41418, outside the tolerance.
    const double s = long_lat_separation(11 * kDeg, 1 * kDeg, 10 * kDeg, 0);
    EXPECT_NEAR(s / kDeg, 1.41421, 1e-5);
    // Both sides are narrowed to float before comparing, and an orb of 1.4 leaves the pair out
    // where 1.5 takes it in.
    EXPECT_FALSE(static_cast<float>(s) < static_cast<float>(1.4 * kDeg));
    EXPECT_TRUE(static_cast<float>(s) < static_cast<float>(1.5 * kDeg));
}

// Aspects are numbered from 1, so index 0 of the angles and glyphs is only a filler, and a result
// of 0 means no aspect. Separations, angles and orbs are in degrees here. A separation beyond half
// a turn is taken as behind: 300 is 60 behind and meets the 60 degree aspect with deviation 0.
TEST(StarAspectTest, TheFirstAspectOfTheSetWithinTheStarsOrbAheadOrBehind) {
    AspectSet set;
    set.aspect_count = 3;
    // The angles 60 and 58 lie close together on purpose: a separation of 59 is one degree from
    // both, and the lower index must win, giving deviation 59 - 60 = -1.
    set.aspect_angles = {0.0f, 0.0f, 60.0f, 58.0f};
    set.aspect_set_glyphs = {"", "\xC0", "\xC3", "x"};
    struct Case {
        double separation;
        float orb;
        int aspect;
        float deviation;
    } cases[] = {
        {0.5, 2.0f, 1, 0.5f},      // the star 0.5 ahead of the body
        {359.5, 2.0f, 1, -0.5f},   // 0.5 behind: a negative deviation
        {62.0, 2.0f, 2, 2.0f},     // a deviation equal to the orb counts
        {59.0, 2.0f, 2, -1.0f},    // 58 is also within orb: the first in the set wins
        {300.0, 1.0f, 2, 0.0f},    // 60 behind
        {90.0, 2.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        const StarAspect a = star_aspect(c.separation, set, c.orb);
        EXPECT_EQ(a.aspect, c.aspect) << c.separation;
        if (a.aspect != 0) { EXPECT_FLOAT_EQ(a.deviation, c.deviation) << c.separation; }
    }
    // The count decides how many aspects are tried, not the length of the lists, which still hold
    // their angles here.
    set.aspect_count = 0;
    EXPECT_EQ(star_aspect(0.0, set, 5.0f).aspect, 0);
}

// A number opens with a minus or, when not negative, a space, so that signs line up. The zero
// before the point is dropped, and so are zeros at the end. Longer numbers lose decimals by
// rounding but no whole digits: 1087.183 becomes 1087 and 12345.6 becomes 12346. No value gives an
// empty text.
TEST(StarHeadingTexts, NumbersAndTheDataLine) {
    EXPECT_EQ(star_number_text(2.1), " 2.1");
    EXPECT_EQ(star_number_text(-1.46), "-1.46");
    EXPECT_EQ(star_number_text(0.5), " .5");
    EXPECT_EQ(star_number_text(-0.3), "-.3");
    EXPECT_EQ(star_number_text(10.0), " 10");
    EXPECT_EQ(star_number_text(0.4509804), " .451");
    EXPECT_EQ(star_number_text(1087.183), " 1087");
    EXPECT_EQ(star_number_text(12345.6), " 12346");
    EXPECT_EQ(star_number_text(std::nullopt), "");
    StarEntry star;
    star.magnitude = 0.85;
    star.absolute_magnitude = -0.6;
    star.spectral_type = "K5";
    star.luminosity_class = "III";
    star.distance = 65;
    star.luminosity = 150;
    // The two spaces after "m:" are the label's own and the sign place of the number. With true as
    // second argument the absolute magnitude, distance and luminosity go, labels included.
    EXPECT_EQ(star_data_line(star, false), "m:  .85  M: -.6  Spectra: K5 III  ly:  65  L:  150");
    EXPECT_EQ(star_data_line(star, true), "m:  .85  Spectra: K5 III");

    // A star without a parallax: the catalogue's 10, 0 and 0 stand for no figure.
    struct Case {
        std::optional<double> absolute_magnitude, distance, luminosity;
        const char* line;
    };
    // The first two cases must give the same line, labels with nothing after them. The third has
    // small or nearby values that are real figures and must be printed.
    const Case cases[] = {
        {10.0, 0.0, 0.0, "m:  .85  M:   Spectra: K5 III  ly:   L: "},
        {std::nullopt, std::nullopt, std::nullopt, "m:  .85  M:   Spectra: K5 III  ly:   L: "},
        {10.5, 0.4, 0.001, "m:  .85  M:  10.5  Spectra: K5 III  ly:  .4  L:  .001"},
    };
    for (const Case& c : cases) {
        star.absolute_magnitude = c.absolute_magnitude;
        star.distance = c.distance;
        star.luminosity = c.luminosity;
        EXPECT_EQ(star_data_line(star, false), c.line);
    }
}

// A canvas over a recording screen and a recording printer. The canvas is built from display,
// sources and messages, so these must be declared before it: members are constructed in the order
// of declaration. The tests change star and display before they write.
struct StarPagesFixture : ::testing::Test {
    RecordingMessages messages;
    SimpleCanvasSources sources;
    DisplayState display;
    RecordingSurface screen{SurfaceKind::Window, 16000, 11000};
    RecordingPrintControl printer{11000, 16000};
    Canvas canvas{display, sources, messages};
    StarEntry star;

    StarPagesFixture() {
        display.surfaces.listings_display = &screen;
        display.surfaces.printer = &printer;
        display.display_destination = "Listings";
        display.chart_key = "stars listing";
        star.constellation = "Taurus";
        star.greek_letter = "a";
        star.magnitude = 0.85;
        star.absolute_magnitude = -0.6;
    }

    // Names the rows r1 to rn, counting from 1 as the row counter of write_star_pages does, so a
    // name tells directly which row was drawn. Without a glyph function the aspect glyph stays as
    // a new row has it.
    static std::vector<StarRow> rows(int n, std::string (*glyph)(int) = nullptr) {
        std::vector<StarRow> r;
        for (int i = 1; i <= n; ++i) {
            StarRow row;
            row.event = "r" + std::to_string(i);
            if (glyph) row.aspect_glyph = glyph(i);
            r.push_back(row);
        }
        return r;
    }

    // Returns the row names in the order they were drawn. If page is given it receives the last
    // "Page" text found, and keeps its old content when there is none.
    static std::vector<std::string> drawn(const RecordingSurface& surface, std::string* page = nullptr) {
        std::vector<std::string> out;
        for (const RecordedCall& c : surface.calls) {
            if (c.op != "text") continue;
            if (c.text.size() > 1 && c.text[0] == 'r' && std::isdigit(static_cast<unsigned char>(c.text[1])))
                out.push_back(c.text);
            if (page && c.text.rfind("Page ", 0) == 0) *page = c.text;
        }
        return out;
    }

    // One screen call from row; returns the rows drawn.
    std::vector<std::string> screen_page(StarListingKind kind, const std::vector<StarRow>& r, int& row, int& page,
                                         std::string* page_text = nullptr) {
        // Clears the screen first, so that only this call's rows are returned. Row and page are
        // references that write_star_pages moves on, and a second call with the same variables
        // continues the block.
        screen.clear();
        write_star_pages(canvas, StarPageBlock{kind, star, 2, r, 0}, row, page);
        return drawn(screen, page_text);
    }
};

// The second argument doubles the page, 78 instead of 39. The lines for the meaning and the
// description are taken off once from the whole, not once per half: 78 - 2 = 76.
TEST_F(StarPagesFixture, APageHoldsThirtyNineRowsLessOneForAMeaningAndOneForADescription) {
    EXPECT_EQ(star_page_capacity(star, false), 39);
    EXPECT_EQ(star_page_capacity(star, true), 78);
    star.star_name_meaning = "The follower";
    EXPECT_EQ(star_page_capacity(star, false), 38);
    star.description = "Eye of the bull";
    EXPECT_EQ(star_page_capacity(star, false), 37);
    EXPECT_EQ(star_page_capacity(star, true), 76);
    star.description = "ab";  // two characters give no line
    EXPECT_EQ(star_page_capacity(star, false), 38);
}

TEST_F(StarPagesFixture, ABlockOfFortyRowsGoesOnAfterTheLastRowShownInEachListing) {
    for (StarListingKind kind : {StarListingKind::horizon, StarListingKind::long_lat}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const auto r = rows(40);
        // Both counters start at 1 and are the only memory between the calls: the whole block is
        // passed again each time. After 39 rows row is 40, the next one to draw.
        int row = 1, page = 1;
        std::string page_text;
        auto first = screen_page(kind, r, row, page, &page_text);
        ASSERT_EQ(first.size(), 39u);
        EXPECT_EQ(first.back(), "r39");
        EXPECT_EQ(page_text, "Page 1");
        EXPECT_EQ(row, 40);
        auto second = screen_page(kind, r, row, page, &page_text);
        EXPECT_EQ(second, std::vector<std::string>{"r40"});
        EXPECT_EQ(page_text, "Page 2");
        EXPECT_EQ(row, 41);  // past the block: the next run goes on with the next block
    }
}

TEST_F(StarPagesFixture, ABlockThatFillsThePageExactlyLeavesNoPageOfItsOwnBehind) {
    // The boundary case: row 40 is already past a block of 39, so the block is finished in one
    // call and no empty second page follows.
    const auto r = rows(39);
    int row = 1, page = 1;
    EXPECT_EQ(screen_page(StarListingKind::horizon, r, row, page).size(), 39u);
    EXPECT_EQ(row, 40);
    EXPECT_EQ(page, 1);  // the end of a block does not count a page on the screen
}

// On paper one call writes the whole block and changes sheets itself. The two sizes lie on either
// side of the 78 rows a sheet holds, so 78 must not open a second sheet and 79 must.
TEST_F(StarPagesFixture, OnPaperEverySheetHasItsHeadingAndNoSheetHasOnlyAHeading) {
    display.print_to_printer = true;
    for (int n : {78, 79}) {
        SCOPED_TRACE(n);
        printer.paper.clear();
        printer.begin_document();
        int row = 1, page = 1;
        write_star_pages(canvas, StarPageBlock{StarListingKind::horizon, star, 0, rows(n), 0}, row, page);
        printer.end_document();
        // The rows and headings of each sheet.
        std::vector<std::vector<std::string>> sheets(1);
        for (const RecordedCall& c : printer.paper.calls) {
            // Each end_page opens a new list, so a page end after the last row leaves an empty
            // list at the back; such lists are removed before the sheets are counted.
            if (c.op == "end_page") sheets.emplace_back();
            if (c.op == "text") sheets.back().push_back(c.text);
        }
        while (!sheets.empty() && sheets.back().empty()) sheets.pop_back();
        ASSERT_EQ(sheets.size(), n == 78 ? 1u : 2u);
        int drawn_rows = 0;
        for (const auto& sheet : sheets) {
            EXPECT_NE(std::find(sheet.begin(), sheet.end(), "Horizon and Zenith Listing for the star "), sheet.end());
            // The comparison counts as 1 or 0, which adds up the rows over all sheets; together
            // they must make n, so none is lost at the change of sheet.
            for (const std::string& t : sheet) drawn_rows += t.size() > 1 && t[0] == 'r' && std::isdigit(static_cast<unsigned char>(t[1]));
        }
        EXPECT_EQ(drawn_rows, n);
        EXPECT_EQ(page, 1);  // the next block starts again at page 1
    }
}

TEST_F(StarPagesFixture, TheLongitudeListingPutsABlankLineBeforeEachNewAspect) {
    // Rows 1-20 a conjunction, 21-40 a sextile: 40 rows and two blank lines need a second page.
    const auto r = rows(40, [](int i) { return std::string(i <= 20 ? "A" : "B"); });
    int row = 1, page = 1;
    auto first = screen_page(StarListingKind::longitude, r, row, page);
    EXPECT_EQ(first.size(), 37u);
    auto second = screen_page(StarListingKind::longitude, r, row, page);
    EXPECT_EQ(second.front(), "r38");
    EXPECT_EQ(second.back(), "r40");
}

// Fills the columns with long texts and then measures what was recorded. A text may be shortened
// or drawn smaller to fit, but it must end before the next one on its line begins.
TEST_F(StarPagesFixture, NoTextOfAHeadingOrRowRunsIntoTheNextOnTheScreenOrOnPaper) {
    // The texts at the page's size are wider than their columns, most of all on paper.
    star.constellation = "Sagittarius";
    star.star_name = "Kaus Australis, the southern part of the bow";
    StarRow row;
    row.event = "Company foundation";
    row.name = "Prof. Siobh\xC3\xA1n Sarah Fischer-Byrne Montgomery-Smith";
    row.date = "14/AUG/1637 (J)";
    row.star_position = "29\x60 32";
    row.star_latitude = "-3\x60 27";
    row.body_position = "14\x61 53";
    row.body_latitude = "0\x60 57";
    row.orb = "-1\xB0 54\xB4";
    row.aspect_glyph = "A";
    const std::vector<StarRow> rows{row};
    // Estimates the drawn width from the number of bytes, the width per character of the font and
    // the font size. A letter of two bytes in UTF-8 counts twice, so the estimate errs on the wide
    // side. The result is in the units of args, to be added to a text's left edge.
    auto width = [](const RecordedCall& c) {
        return static_cast<double>(c.text.size()) *
               (c.font == FontKind::Text ? RecordingSurface::kTextWidth : RecordingSurface::kSymbolWidth) *
               c.font_size * 20.0;
    };
    for (const bool paper : {false, true}) {
        display.print_to_printer = paper;
        for (StarListingKind kind : {StarListingKind::horizon, StarListingKind::long_lat, StarListingKind::longitude}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + (paper ? " on paper" : " on the screen"));
            RecordingSurface& surface = paper ? printer.paper : screen;
            surface.clear();
            int at = 1, page = 1;
            write_star_pages(canvas, StarPageBlock{kind, star, 2, rows, 0}, at, page);
            // The texts of each line from left to right: each ends before the next begins.
            std::map<double, std::vector<const RecordedCall*>> lines;
            // Texts belong to one line only if their vertical position is exactly equal. The
            // pointers lead into surface.calls, so nothing may be drawn on or cleared from the
            // surface while they are in use.
            for (const RecordedCall& c : surface.calls)
                if (c.op == "text") lines[c.args[1]].push_back(&c);
            bool date_seen = false, page_seen = false;
            for (auto& [y, calls] : lines) {
                std::sort(calls.begin(), calls.end(), [](auto* a, auto* b) { return a->args[0] < b->args[0]; });
                // Written as i + 1 < size so that a line with a single text gives no pair; each
                // text is compared with its right-hand neighbour only.
                for (std::size_t i = 0; i + 1 < calls.size(); ++i)
                    EXPECT_LE(calls[i]->args[0] + width(*calls[i]), calls[i + 1]->args[0] + 1e-2)
                        << "\"" << calls[i]->text << "\" runs into \"" << calls[i + 1]->text << "\"";
                for (const RecordedCall* c : calls) {
                    // The date must appear exactly as given, so a shortened one does not count as
                    // seen. The other columns are not held to this.
                    date_seen = date_seen || c->text == row.date;
                    page_seen = page_seen || c->text == "Page 1";
                }
            }
            EXPECT_TRUE(date_seen) << "a date is written whole, its calendar mark included";
            EXPECT_TRUE(page_seen);
        }
    }
    display.print_to_printer = false;
}

}  // namespace
}  // namespace velmorak
