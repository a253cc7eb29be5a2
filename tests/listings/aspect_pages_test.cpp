// The pages of one pair: how many rows a screen page and a printed page hold, where
// the counters leave a pair for the next page or the next pair, the page numbers, the
// empty line between two aspects, and the two layouts.

#include "display/canvas.h"
#include "display/recording_surface.h"
#include "listings/aspect_pages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace velmorak {
namespace {

struct PagesFixture : ::testing::Test {
    RecordingMessages messages;
    SimpleCanvasSources sources;
    DisplayState display;
    RecordingSurface screen{SurfaceKind::Window, 16000, 11000};
    RecordingPrintControl printer{11000, 16000};
    Canvas canvas{display, sources, messages};
    ListingCounters counters;
    TakenPair pair;

    PagesFixture() {
        display.surfaces.listings_display = &screen;
        display.surfaces.printer = &printer;
        display.display_destination = "Listings";
        display.chart_key = "aspects listing";
        pair.number = 36;
        pair.world_view = "Geocentric";
        pair.first_label = "A";
        pair.second_label = "B";
        counters.start_screen();
    }

    // Rows "r1" .. "rN"; the aspect glyph of row i from `glyph` (1-based).
    static ListingRows rows(int n, char (*glyph)(int) = nullptr) {
        ListingRows r;
        for (int i = 1; i <= n; ++i) {
            ListingRow row;
            row.event = "r" + std::to_string(i);
            row.aspect_glyph = glyph ? glyph(i) : 0;
            r.rows.push_back(row);
        }
        r.complete = true;
        return r;
    }

    // One screen call: the rows it drew (by their event text) and whether it stopped.
    std::vector<std::string> screen_page(const ListingRows& r, bool& stop,
                                         AspectListingKind kind = AspectListingKind::Aspects) {
        screen.clear();
        stop = false;
        write_aspect_listing_page(canvas, pair, r, kind, counters, stop);
        return drawn_rows(screen.calls);
    }

    static std::vector<std::string> drawn_rows(const std::vector<RecordedCall>& calls) {
        std::vector<std::string> out;
        for (const RecordedCall& c : calls)
            if (c.op == "text" && c.text.size() > 1 && c.text[0] == 'r' && std::isdigit(static_cast<unsigned char>(c.text[1])))
                out.push_back(c.text);
        return out;
    }

    static std::string first_last(const std::vector<std::string>& rows) {
        return rows.empty() ? "-" : rows.front() + ".." + rows.back() + " (" + std::to_string(rows.size()) + ")";
    }

    // The text of the page number drawn on a page.
    static std::string page_number(const std::vector<RecordedCall>& calls) {
        for (const RecordedCall& c : calls)
            if (c.op == "text" && c.text.rfind("Page ", 0) == 0) return c.text;
        return "";
    }

    // The line (1-based, the title on line 1) a text was drawn on.
    static int line_of(const std::vector<RecordedCall>& calls, const std::string& text) {
        double title = -1, headings = -1, y = -1;
        for (const RecordedCall& c : calls) {
            if (c.op != "text") continue;
            if (title < 0 && c.text.find("listing for") != std::string::npos) title = c.args[1];
            if (c.text == "EVENT") headings = c.args[1];
            if (c.text == text) y = c.args[1];
        }
        const double step = (headings - title) / 2.0;
        return static_cast<int>(std::lround((y - title) / step)) + 1;
    }

    // Prints the pair (a printed listing's call) and splits the drawing by page.
    std::vector<std::vector<RecordedCall>> printed_pages(const ListingRows& r) {
        display.print_to_printer = true;
        counters.start_print();
        printer.begin_document();
        bool stop = false;
        write_aspect_listing_page(canvas, pair, r, AspectListingKind::Aspects, counters, stop);
        EXPECT_FALSE(stop);
        printer.end_document();
        std::vector<std::vector<RecordedCall>> pages(1);
        for (const RecordedCall& c : printer.paper.calls) {
            if (c.op == "end_page") {
                pages.emplace_back();
            } else if (c.op == "text") {
                pages.back().push_back(c);
            }
        }
        while (!pages.empty() && pages.back().empty()) pages.pop_back();
        return pages;
    }
};

TEST_F(PagesFixture, AScreenPageHoldsFortyRowsAndTheNextCallGoesOnFromThere) {
    struct Case {
        int rows;
        std::vector<std::string> pages;  // first..last (count) of each call
        std::vector<std::string> page_numbers;
    };
    const Case cases[] = {
        {39, {"r1..r39 (39)"}, {"Page 1"}},
        {40, {"r1..r40 (40)", "-"}, {"Page 1", ""}},
        {100, {"r1..r40 (40)", "r41..r80 (40)", "r81..r100 (20)"}, {"Page 1", "Page 2", "Page 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        counters.start_screen();
        const ListingRows r = rows(c.rows);
        for (std::size_t k = 0; k < c.pages.size(); ++k) {
            bool stop = false;
            EXPECT_EQ(first_last(screen_page(r, stop)), c.pages[k]);
            EXPECT_EQ(page_number(screen.calls), c.page_numbers[k]);
            // A page that draws nothing lets the walk go on in the same run.
            EXPECT_EQ(stop, c.pages[k] != "-");
        }
        // The pair is done: the next pair is listed next, from its first row.
        EXPECT_EQ(counters.pair_count, 2);
        EXPECT_EQ(counters.current_row, 1);
    }
    // The first page of the next pair carries on the last page's number.
    EXPECT_EQ(counters.page, 3);
}

TEST_F(PagesFixture, APageFullOfRowsLeavesItsLastRowInTheCounters) {
    const ListingRows r = rows(100);
    bool stop = false;
    screen_page(r, stop);
    EXPECT_TRUE(stop);
    EXPECT_EQ(counters.current_row, 40);
    EXPECT_EQ(counters.pair_count, 1);
    EXPECT_EQ(counters.page, 2);
    EXPECT_EQ(line_of(screen.calls, "r40"), 43);
}

TEST_F(PagesFixture, AnEmptyLineSeparatesTwoAspectsAndIsNeverLeftOnLine43) {
    // Rows 1 and 2 conjunctions, then squares: one empty line before row 3.
    const ListingRows three = rows(3, [](int i) { return static_cast<char>(i <= 2 ? 192 : 195); });
    bool stop = false;
    screen_page(three, stop);
    EXPECT_EQ(line_of(screen.calls, "r1"), 4);
    EXPECT_EQ(line_of(screen.calls, "r2"), 5);
    EXPECT_EQ(line_of(screen.calls, "r3"), 7);

    // Row 40 is the first square: its empty line would fall on line 43, so the page
    // ends after row 39 and row 40 begins the next page after an empty line (it
    // differs from the pair's first row).
    counters.start_screen();
    const ListingRows fifty = rows(50, [](int i) { return static_cast<char>(i <= 39 ? 192 : 195); });
    EXPECT_EQ(first_last(screen_page(fifty, stop)), "r1..r39 (39)");
    EXPECT_EQ(counters.current_row, 39);
    EXPECT_EQ(first_last(screen_page(fifty, stop)), "r40..r50 (11)");
    EXPECT_EQ(line_of(screen.calls, "r40"), 5);
}

TEST_F(PagesFixture, APrintedPairFillsEightyRowsAPageWithoutASheetForAHeadingAlone) {
    struct Case {
        int rows;
        std::vector<std::string> pages;
    };
    const Case cases[] = {
        {80, {"r1..r80 (80)"}},
        {100, {"r1..r80 (80)", "r81..r100 (20)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        printer.paper.calls.clear();
        const auto pages = printed_pages(rows(c.rows));
        ASSERT_EQ(pages.size(), c.pages.size());
        for (std::size_t k = 0; k < pages.size(); ++k) EXPECT_EQ(first_last(drawn_rows(pages[k])), c.pages[k]);
    }
    // Printing moves no walk counter; the next pair's heading goes on from the last page break.
    EXPECT_EQ(counters.pair_count, 0);
    EXPECT_EQ(counters.current_row, 1);
    EXPECT_EQ(counters.page, 2);
    EXPECT_EQ(printer.pages_emitted, 1 + 2);
}

TEST_F(PagesFixture, TheGeoHelioPairsMoveTheirInnerCounterAndWrapAfterTheFourteenth) {
    pair.advance = false;
    const ListingRows r = rows(3);
    struct Case {
        std::int32_t line;
        std::int32_t line_after, pair_after;
    };
    for (const Case& c : {Case{5, 6, 1}, Case{14, 1, 2}}) {
        counters.start_screen();
        counters.line = c.line;
        bool stop = false;
        screen_page(r, stop);
        EXPECT_TRUE(stop);
        EXPECT_EQ(counters.line, c.line_after);
        EXPECT_EQ(counters.pair_count, c.pair_after);
    }
    // A pair without rows at the fourteenth partner: the walk itself wraps the counter.
    counters.start_screen();
    counters.line = 14;
    bool stop = false;
    screen_page(rows(0), stop);
    EXPECT_FALSE(stop);
    EXPECT_EQ(counters.line, 15);
    EXPECT_EQ(counters.pair_count, 1);
}

TEST_F(PagesFixture, TheTwoLayoutsHaveTheirTitlesAndColumns) {
    ListingRows r = rows(1, [](int) { return static_cast<char>(192); });
    r.rows[0].orb = "orb";
    r.rows[0].approach = static_cast<char>(237);
    r.left_out = 3;
    bool stop = false;
    screen_page(r, stop, AspectListingKind::Separations);
    std::vector<std::string> texts;
    for (const RecordedCall& c : screen.calls)
        if (c.op == "text") texts.push_back(c.text);
    auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has("Geocentric Sorted Angular Separation listing for "));
    EXPECT_FALSE(has("  ORB"));
    EXPECT_FALSE(has("orb"));
    EXPECT_TRUE(has("3 charts left out: a side the chart does not hold, or an event that cannot be calculated"));

    counters.start_screen();
    r.left_out = 1;
    screen_page(r, stop, AspectListingKind::Aspects);
    texts.clear();
    for (const RecordedCall& c : screen.calls)
        if (c.op == "text") texts.push_back(c.text);
    EXPECT_TRUE(has("Geocentric Sorted Aspects listing for "));
    EXPECT_TRUE(has("  ORB"));
    EXPECT_TRUE(has("orb"));
    EXPECT_TRUE(has("1 chart left out: a side the chart does not hold, or an event that cannot be calculated"));
    EXPECT_TRUE(has(std::string(1, static_cast<char>(237))));
}

TEST_F(PagesFixture, TheEventNameAndDateStayInTheirColumnsOnScreenAndPaper) {
    ListingRows r = rows(2);
    r.rows[0].event = "Company foundat*";
    r.rows[0].name = "Ms Mathilde Katarzyna Andersen-\xC3\x85" "berg-Jim\xC3\xA9nez-Hill Rossi-Weber Dupont de la Fontaine-Andersen Smith-Jones Katarzyna";
    r.rows[0].date = "16/SEP/1707 (J)";
    r.rows[1].name = "Ann Lee";
    r.rows[1].date = "1/JAN/2000";
    r.rows[1].first_position = "1";
    for (const bool paper : {false, true}) {
        display.print_to_printer = paper;
        counters.start_screen();
        screen.clear();
        printer.paper.clear();
        bool stop = false;
        write_aspect_listing_page(canvas, pair, r, AspectListingKind::Separations, counters, stop);
        const std::vector<RecordedCall>& calls = paper ? printer.paper.calls : screen.calls;
        // The x of each heading names the start of its column.
        double name_x = 0, date_x = 0, first_x = 0, heading_size = 0;
        for (const RecordedCall& c : calls) {
            if (c.op != "text") continue;
            if (c.text == "NAME") name_x = c.args[0], heading_size = c.font_size;
            if (c.text == "DATE") date_x = c.args[0];
        }
        for (const RecordedCall& c : calls)
            if (c.op == "text" && c.text.rfind("1", 0) == 0 && c.font == FontKind::Symbol) first_x = c.args[0];
        ASSERT_GT(date_x, name_x);
        RecordingSurface measure{SurfaceKind::Window, 100, 100};
        auto right_end = [&](const RecordedCall& c) {
            measure.set_font(FontKind::Text);
            measure.set_font_size(c.font_size);
            return c.args[0] + measure.text_width(c.text);
        };
        std::map<std::string, const RecordedCall*> drawn;
        for (const RecordedCall& c : calls)
            if (c.op == "text") drawn[c.text.substr(0, 3)] = &c;
        // The long texts are written smaller or cut so that they end before the next column.
        ASSERT_TRUE(drawn.count("Com") && drawn.count("Ms ") && drawn.count("16/")) << paper;
        EXPECT_LE(right_end(*drawn["Com"]), name_x) << paper;
        EXPECT_LE(right_end(*drawn["Ms "]), date_x) << paper;
        EXPECT_LT(drawn["Ms "]->text.size(), r.rows[0].name.size()) << paper;
        // A date is written smaller, never cut.
        EXPECT_EQ(drawn["16/"]->text, "16/SEP/1707 (J)") << paper;
        if (first_x > 0) { EXPECT_LE(right_end(*drawn["16/"]), first_x) << paper; }
        // A cut never splits a character.
        const std::string& cut = drawn["Ms "]->text;
        EXPECT_NE(static_cast<unsigned char>(cut.back()) & 0xC0, 0xC0) << paper;
        // Texts that fit are written whole at the page's size.
        ASSERT_TRUE(drawn.count("Ann")) << paper;
        EXPECT_EQ(drawn["Ann"]->text, "Ann Lee");
        EXPECT_FLOAT_EQ(drawn["Ann"]->font_size, heading_size);
    }
    display.print_to_printer = false;
}

}  // namespace
}  // namespace velmorak
