// The pages of the planetary and the elements listings: how many rows a screen page
// and a sheet hold, where the counters leave a body or pair for the next page or the
// next one, the page numbers, and no sheet with a heading alone.

#include "display/canvas.h"
#include "display/recording_surface.h"
#include "listings/body_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmorak {
namespace {

struct BodyPagesFixture : ::testing::Test {
    RecordingMessages messages;
    SimpleCanvasSources sources;
    DisplayState display;
    RecordingSurface screen{SurfaceKind::Window, 16000, 11000};
    RecordingPrintControl printer{11000, 16000};
    Canvas canvas{display, sources, messages};
    ListingCounters counters;

    BodyPagesFixture() {
        display.surfaces.listings_display = &screen;
        display.surfaces.printer = &printer;
        display.display_destination = "Listings";
        display.chart_key = "planetary listing";
        counters.start_screen();
    }

    static ListingRows rows(int n) {
        ListingRows r;
        for (int i = 1; i <= n; ++i) {
            ListingRow row;
            row.event = "r" + std::to_string(i);
            row.zodiac_position = "z" + std::to_string(i);
            row.motion = i == 1 ? 'R' : ' ';
            r.rows.push_back(row);
        }
        r.complete = true;
        return r;
    }

    void write(const ListingRows& r, bool& stop, bool elements) {
        if (elements) {
            write_elements_listing_page(canvas, "Heliocentric", "B", "E", r, counters, stop);
        } else {
            write_planetary_listing_page(canvas, "SUN - GEOCENTRIC", r, counters, stop);
        }
    }

    // One screen call: first..last (count) of the rows it drew, and its page number.
    std::string screen_page(const ListingRows& r, bool& stop, bool elements, std::string* page = nullptr) {
        screen.clear();
        stop = false;
        write(r, stop, elements);
        if (page != nullptr) *page = page_number(screen.calls);
        return first_last(drawn_rows(screen.calls));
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
    static std::string page_number(const std::vector<RecordedCall>& calls) {
        for (const RecordedCall& c : calls)
            if (c.op == "text" && c.text.rfind("Page ", 0) == 0) return c.text;
        return "";
    }

    // A printed call, split by sheet: first..last (count) of each sheet's rows, "-" for a
    // sheet without rows.
    std::vector<std::string> printed(const std::vector<int>& units, bool elements) {
        display.print_to_printer = true;
        display.chart_key = elements ? "elements listing" : "planetary listing";
        counters.start_print();
        printer.paper.calls.clear();
        printer.begin_document();
        for (int n : units) {
            bool stop = false;
            write(rows(n), stop, elements);
            EXPECT_FALSE(stop);
        }
        printer.end_document();
        std::vector<std::vector<RecordedCall>> pages(1);
        for (const RecordedCall& c : printer.paper.calls) {
            if (c.op == "end_page") {
                if (!pages.back().empty()) pages.emplace_back();
            } else if (c.op == "text") {
                pages.back().push_back(c);
            }
        }
        if (pages.back().empty()) pages.pop_back();
        std::vector<std::string> out;
        for (const auto& page : pages) out.push_back(first_last(drawn_rows(page)) + " " + page_number(page));
        return out;
    }
};

TEST_F(BodyPagesFixture, APlanetaryScreenPageHolds39RowsAndAFullPageMovesThePageNumberOn) {
    struct Case {
        int rows;
        std::vector<std::string> pages;  // each call: rows drawn and page number
    };
    const Case cases[] = {
        // Row 39 fills the page: the number moves on, the next call draws nothing and
        // lets the walk go on with the next body in the same run.
        {39, {"r1..r39 (39) Page 1", "- "}},
        {40, {"r1..r39 (39) Page 1", "r40..r40 (1) Page 2"}},
        {10, {"r1..r10 (10) Page 1"}},
        {0, {"- "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        counters.start_screen();
        const ListingRows r = rows(c.rows);
        for (std::size_t k = 0; k < c.pages.size(); ++k) {
            bool stop = false;
            std::string page;
            const std::string drawn = screen_page(r, stop, false, &page);
            EXPECT_EQ(drawn + " " + page, c.pages[k]);
            EXPECT_EQ(stop, drawn != "-");
        }
        // The body is done: the next body comes next, from its first row.
        EXPECT_EQ(counters.pair_count, 2);
        EXPECT_EQ(counters.current_row, 1);
        // The next body's first page carries the last page's number.
        EXPECT_EQ(counters.page, c.rows >= 39 ? 2 : 1);
    }
}

TEST_F(BodyPagesFixture, APlanetaryRowShowsItsPositionsTwoBlanksApartAndRAfterARetrogradeBody) {
    ListingRows r = rows(2);
    r.rows[0].tropical_position = "t1";
    r.rows[0].separation = "d1";
    bool stop = false;
    screen_page(r, stop, false);
    std::vector<std::string> glyph_texts;
    for (const RecordedCall& c : screen.calls)
        if (c.op == "text" && c.text.rfind("z", 0) == 0) glyph_texts.push_back(c.text);
    ASSERT_EQ(glyph_texts.size(), 2u);
    EXPECT_EQ(glyph_texts[0], "z1  t1  d1 R");
    EXPECT_EQ(glyph_texts[1], "z2    ");
    bool titled = false, headings = false;
    for (const RecordedCall& c : screen.calls) {
        titled |= c.text == "Sorted Planetary listing for SUN - GEOCENTRIC";
        headings |= c.text == "   SID.         TROP.        DEGREES";
    }
    EXPECT_TRUE(titled);
    EXPECT_TRUE(headings);
}

TEST_F(BodyPagesFixture, APrintedBodyFills70RowsASheetAndNeverPrintsAHeadingAlone) {
    // Each body begins a sheet of its own; the page number moves on only after a full sheet.
    EXPECT_EQ(printed({70, 5}, false),
              (std::vector<std::string>{"r1..r70 (70) Page 1", "r1..r5 (5) Page 2"}));
    EXPECT_EQ(printed({71, 5}, false), (std::vector<std::string>{"r1..r70 (70) Page 1", "r71..r71 (1) Page 2",
                                                                 "r1..r5 (5) Page 2"}));
    // A body without rows gets no sheet; the next one is printed all the same.
    EXPECT_EQ(printed({0, 3}, false), (std::vector<std::string>{"r1..r3 (3) Page 1"}));
    // Printing moves no walk counter.
    EXPECT_EQ(counters.pair_count, 0);
    EXPECT_EQ(counters.current_row, 1);
}

TEST_F(BodyPagesFixture, AnElementsScreenPageHolds40RowsAndThePairsLastRowNeverEndsAPage) {
    struct Case {
        int rows;
        std::vector<std::string> pages;
        int page_after;
    };
    const Case cases[] = {
        {40, {"r1..r40 (40) Page 1"}, 1},
        {41, {"r1..r40 (40) Page 1", "r41..r41 (1) Page 2"}, 2},
        {0, {"- "}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        counters.start_screen();
        counters.line = 5;
        const ListingRows r = rows(c.rows);
        for (std::size_t k = 0; k < c.pages.size(); ++k) {
            bool stop = false;
            std::string page;
            const std::string drawn = screen_page(r, stop, true, &page);
            EXPECT_EQ(drawn + " " + page, c.pages[k]);
            EXPECT_EQ(stop, drawn != "-");
        }
        // The next element of the same body comes next.
        EXPECT_EQ(counters.line, 6);
        EXPECT_EQ(counters.pair_count, 1);
        EXPECT_EQ(counters.current_row, 1);
        EXPECT_EQ(counters.page, c.page_after);
    }
    // After the 27th element the next body comes, from its first element.
    counters.start_screen();
    counters.line = 27;
    bool stop = false;
    screen_page(rows(3), stop, true);
    EXPECT_EQ(counters.line, 1);
    EXPECT_EQ(counters.pair_count, 2);
    // A pair without rows at the 27th element leaves the wrap to the walk.
    counters.line = 27;
    screen_page(rows(0), stop, true);
    EXPECT_EQ(counters.line, 28);
    EXPECT_EQ(counters.pair_count, 2);
}

TEST_F(BodyPagesFixture, APrintedPairFills80RowsASheetWithoutASheetForAHeadingAlone) {
    EXPECT_EQ(printed({80, 2}, true), (std::vector<std::string>{"r1..r80 (80) Page 1", "r1..r2 (2) Page 1"}));
    EXPECT_EQ(printed({81}, true), (std::vector<std::string>{"r1..r80 (80) Page 1", "r81..r81 (1) Page 2"}));
    EXPECT_EQ(counters.line, 0);
    EXPECT_EQ(counters.pair_count, 0);
}

TEST_F(BodyPagesFixture, TheElementsHeadingNamesTheViewAndLaysTheLabelsEndToEnd) {
    display.chart_key = "elements listing";
    bool stop = false;
    screen_page(rows(1), stop, true);
    std::vector<std::string> title;
    std::vector<double> x;
    for (const RecordedCall& c : screen.calls) {
        if (c.op != "text" || title.size() == 4) continue;
        title.push_back(c.text);
        x.push_back(c.args[0]);
    }
    ASSERT_EQ(title.size(), 4u);
    EXPECT_EQ(title, (std::vector<std::string>{"Heliocentric Sorted Aspects listing for ", "B", " and ", "E"}));
    for (std::size_t k = 1; k < x.size(); ++k) EXPECT_GT(x[k], x[k - 1]);
    bool separation = false;
    for (const RecordedCall& c : screen.calls) separation |= c.text == "SEPARATION";
    EXPECT_TRUE(separation);
}

}  // namespace
}  // namespace velmorak
