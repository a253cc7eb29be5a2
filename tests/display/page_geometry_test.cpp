// Drawing area, page geometry, the printed title and the page cycle.

#include "canvas_fixture.h"

#include "platform/runtime_error.h"

namespace velmorak::testing {
namespace {

using PageGeometry = CanvasFixture;

// The drawable height of 760 is 800 less a twentieth. The area is then inset by one percent of the
// drawable size on each side: 10 of 1000 across, 7.6 of 760 down.
TEST_F(PageGeometry, ChartWindowKeepsTheLowerTwentiethFreeAndTurnsDarkBlue) {
    set_display_area(canvas);
    EXPECT_EQ(chart.clears, 1);
    EXPECT_FLOAT_EQ(display.drawable_width, 1000);
    EXPECT_FLOAT_EQ(display.drawable_height, 760);
    const auto& a = display.drawing_area;
    EXPECT_FLOAT_EQ(a[area::left], 10);
    EXPECT_FLOAT_EQ(a[area::right], 990);
    EXPECT_FLOAT_EQ(a[area::top], 7.6f);
    EXPECT_FLOAT_EQ(a[area::bottom], 752.4f);
    // Entries 5 to 8 repeat entries 1 to 4 in the same order; the streamed index shows which pair
    // differs when the check fails.
    for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(a[i + 4], a[i]) << i;
    // 4194304 is 64 * 65536, so just the third byte is set: the dark blue of the test's name.
    EXPECT_EQ(chart.background, 4194304);
    EXPECT_TRUE(chart.drawings().empty());
}

// With no strip kept free the inset is taken from all 800, so the bottom lies at 99 percent of it,
// 792.
TEST_F(PageGeometry, OtherWindowsUseTheirWholeHeightAndKeepTheirBackground) {
    display.display_destination = "Listings";
    // 77 is an arbitrary marker: finding it again after the call shows that the chart window's
    // colour was not applied here.
    listings.background = 77;
    set_display_area(canvas);
    EXPECT_FLOAT_EQ(display.drawable_height, 800);
    EXPECT_FLOAT_EQ(display.drawing_area[area::bottom], 792);
    EXPECT_EQ(listings.background, 77);
    EXPECT_EQ(chart.clears, 0);
}

// One page to prepare and the area expected on it. bottom_before_title is the bottom that the page
// proportion alone gives; a titled case must end higher by the room its title takes.
struct PaperCase {
    const char* name;
    float width, height;
    bool portrait;
    const char* key;
    float left, right, top, bottom_before_title;
    bool titled;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PaperCase; failure messages then show the case name instead of raw bytes.
void PrintTo(const PaperCase& c, std::ostream* os) { *os << c.name; }

class PaperGeometry : public CanvasFixture, public ::testing::WithParamInterface<PaperCase> {};

TEST_P(PaperGeometry, AreaIsCutToThePageProportionAndTheTitleRaisesTheBottom) {
    const PaperCase& c = GetParam();
    RecordingPrintControl page(c.width, c.height);
    // The display holds just the address of the local control, so page must outlive the calls that
    // draw on it.
    display.surfaces.printer = &page;
    display.print_to_printer = true;
    display.round_page_shape = c.portrait;
    display.chart_key = c.key;
    set_display_area(canvas);
    const auto& a = display.drawing_area;
    EXPECT_FLOAT_EQ(a[area::left], c.left);
    EXPECT_FLOAT_EQ(a[area::page_left], c.left);
    EXPECT_FLOAT_EQ(a[area::right], c.right);
    EXPECT_FLOAT_EQ(a[area::page_right], c.right);
    EXPECT_FLOAT_EQ(a[area::top], c.top);
    EXPECT_NEAR(a[area::page_top], c.top, 1e-3);
    // The title raises both bottoms together, so they stay equal with or without it.
    EXPECT_FLOAT_EQ(a[area::bottom], a[area::page_bottom]);
    const auto texts = page.paper.of("text");
    if (!c.titled) {
        EXPECT_FLOAT_EQ(a[area::bottom], c.bottom_before_title);
        EXPECT_TRUE(texts.empty());
        return;
    }
    // Title font: page width / 1800 (portrait) or / 2100 (landscape); "ABC" measures
    // 1.15 em high on the recording surface.
    const float page_width = a[area::page_right] - 10.0f;
    // The 10 subtracted above is the left edge of each titled case. A 990-wide page gives 990 /
    // 1800 = 0.55 in portrait and 990 / 2100 = 0.471 in landscape.
    const float size = page_width / (c.portrait ? 1800.0f : 2100.0f);
    // Twenty twips make a point, so the factor turns the font size into page units: 1.15 * 0.55 *
    // 20 = 12.65 for a portrait line.
    const float h = 1.15f * size * 20.0f;
    // The room is the title's own lines plus half a line. For the first case the bottom becomes
    // 1396 - 2.5 * 12.65 = 1364.375.
    EXPECT_NEAR(a[area::bottom], c.bottom_before_title - (c.portrait ? 2.5f : 1.5f) * h, 1e-3);
    ASSERT_EQ(texts.size(), c.portrait ? 2u : 1u);
    // The first title line starts exactly where the raised area ends, so chart and title do not
    // overlap.
    EXPECT_NEAR(texts[0].args[1], a[area::page_bottom], 1e-3);
    EXPECT_FLOAT_EQ(texts[0].font_size, size);
}

// The longer side of the area is 1.4 times the shorter, and the page side that runs out first sets
// the size. On 1000 by 1500 the width of 990 gives a portrait height of 1386, hence 1396; on 1000
// by 1000 the height is the limit and the width shrinks to 1000 / 1.4. The star calendar's left
// edge stands 100 further in, yet its bottom is still the one from the full width. The chart key
// decides whether a title is printed.
INSTANTIATE_TEST_SUITE_P(
    Pages, PaperGeometry,
    ::testing::Values(
        PaperCase{"portrait", 1000, 1500, true, "geo1", 10, 1000, 10, 1396, true},
        PaperCase{"landscape", 1000, 1500, false, "prenatal_rect", 10, 1000, 10, 10 + 990 / 1.4f, true},
        PaperCase{"portrait_short_page", 1000, 1000, true, "geo1", 10, 10 + 1000 / 1.4f, 10, 1010, true},
        PaperCase{"landscape_narrow_page", 1000, 500, false, "prenatal_rect", 10, 10 + 1.4f * 500, 10, 510, true},
        PaperCase{"star_calendar", 1000, 1500, true, "star calender", 110, 1000, 10, 1396, false},
        PaperCase{"planetary_listing", 1000, 1500, true, "planetary listing", 10, 1000, 10, 1396, false},
        PaperCase{"aspects_listing", 1000, 1500, true, "aspects listing", 10, 1000, 10, 1396, false},
        PaperCase{"elements_listing", 1000, 1500, true, "elements listing", 10, 1000, 10, 1396, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageGeometry, PaperAreaStartsAtThePrintableOffsets) {
    RecordingPrintControl page(1000, 1500, 200, 300);
    display.surfaces.printer = &page;
    display.print_to_printer = true;
    // This key prints no title, so the bottom checked below is the plain proportion moved by the
    // offset: 300 + 1396 = 1696.
    display.chart_key = "planetary listing";
    set_display_area(canvas);
    EXPECT_FLOAT_EQ(display.drawing_area[area::left], 210);
    EXPECT_FLOAT_EQ(display.drawing_area[area::right], 1200);
    EXPECT_FLOAT_EQ(display.drawing_area[area::top], 310);
    EXPECT_FLOAT_EQ(display.drawing_area[area::bottom], 1696);
    EXPECT_EQ(page.paper.clears, 0);  // paper is never cleared
}

// Owner fields and the title they must produce. line2 is compared in portrait cases alone, because
// a landscape title is a single line.
struct TitleCase {
    const char* name;
    bool portrait;
    OwnerFields owner;
    const char* line1;
    const char* line2;
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class PrintedTitle : public CanvasFixture, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(PrintedTitle, LinesNameTheOwnerFieldsThatAreNotBlank) {
    const TitleCase& c = GetParam();
    // The title is printed inside set_display_area, so the owner fields, page shape and chart key
    // must all be set before that call.
    sources.owner_fields = c.owner;
    on_paper();
    display.round_page_shape = c.portrait;
    display.chart_key = "geo1";
    set_display_area(canvas);
    const auto texts = printer.paper.of("text");
    ASSERT_EQ(texts.size(), c.portrait ? 2u : 1u);
    EXPECT_EQ(texts[0].text, c.line1);
    if (c.portrait) {
        EXPECT_EQ(texts[1].text, c.line2);
    }
    // Set colours apply: text outside the wheel, never bold.
    EXPECT_EQ(texts[0].fore, field("text_outside"));
    EXPECT_FALSE(texts[0].bold);
    if (c.portrait) {
        // Centred on the page: x = page left + half - width / 2.
        const double w = std::string(c.line1).size() * 0.5 * texts[0].font_size * 20.0;
        // 495 is half of the 990-wide page. The 14 characters of the blank-owner title at size
        // 0.55 measure 14 * 0.5 * 0.55 * 20 = 77, so it starts at 505 - 38.5 = 466.5.
        EXPECT_NEAR(texts[0].args[0], 10 + 495 - w / 2, 1e-3);
        EXPECT_NEAR(texts[1].args[1] - texts[0].args[1], 1.15 * texts[0].font_size * 20.0, 1e-3);
    } else {
        EXPECT_FLOAT_EQ(texts[0].args[0], 10);
    }
}

// Fields holding just spaces count as blank. Portrait puts the telephone on line one and the
// address on line two, which is still sent to the printer when empty; landscape joins name,
// address and telephone in one line. A leading space in the name is kept.
INSTANTIATE_TEST_SUITE_P(
    Owners, PrintedTitle,
    ::testing::Values(
        TitleCase{"portrait_blank", true, {"   ", {"", " ", "", ""}, ""}, "VelMorak Chart", ""},
        TitleCase{"landscape_blank", false, {"", {"", "", "", ""}, " "}, "Velmorak Chart", ""},
        TitleCase{"portrait_full", true, {" Ann Lee", {"1 High St", "  ", "Bath", "UK"}, "0123"},
                  "VelMorak Chart by:  Ann Lee - T:0123", "1 High St, Bath, UK"},
        TitleCase{"portrait_first_address_blank", true, {"Ann", {"", "Flat 2", "", "Bath"}, ""},
                  "VelMorak Chart by: Ann", ", Flat 2, Bath"},
        TitleCase{"landscape_full", false, {"Ann", {"1 High St", "", "Bath", ""}, "0123"},
                  "Velmorak Chart by: Ann, 1 High St, Bath - T:0123", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageGeometry, TitleIsCentredOnThePageBeingPreparedNotThePreviousOne) {
    set_display_area(canvas);  // a screen page first: page left 10 of a 1000-wide window
    // A left edge of 600 is planted as a stale value. A title measured from it would take its size
    // from a width of 390 instead of 990, and would be centred elsewhere.
    display.drawing_area[area::page_left] = 600;
    on_paper();
    display.chart_key = "geo1";
    set_display_area(canvas);
    const auto texts = printer.paper.of("text");
    ASSERT_FALSE(texts.empty());
    EXPECT_FLOAT_EQ(texts[0].font_size, 990.0f / 1800.0f);
    const double w = texts[0].text.size() * 0.5 * texts[0].font_size * 20.0;
    EXPECT_NEAR(texts[0].args[0], 10 + 495 - w / 2, 1e-3);
}

TEST_F(PageGeometry, ScreenPagesCarryNoTitle) {
    // This key gets a title on paper, so it is the screen that suppresses it here.
    display.chart_key = "geo1";
    set_display_area(canvas);
    EXPECT_TRUE(chart.of("text").empty());
    EXPECT_FLOAT_EQ(display.drawing_area[area::page_bottom], display.drawing_area[area::bottom]);
}

TEST_F(PageGeometry, UnknownDestinationIsFatal) {
    display.display_destination = "chart";
    // The exception's title and text are both checked, so it is caught by hand; without FAIL a
    // call that returned normally would pass unnoticed.
    try {
        set_display_area(canvas);
        FAIL() << "no fatal message";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.title(), "Fatal Error in INITIALISE DISPLAY");
        EXPECT_EQ(e.text(), "QZ62-Error  0 - . This is a fatal error. Please contact Wessikar");
    }
}

TEST_F(PageGeometry, MissingWindowLeavesTheSizeAsItWas) {
    display.surfaces.chart_display = nullptr;
    // Two different markers show that neither reference is written, nor the two swapped.
    float width = 5, height = 7;
    EXPECT_NO_THROW(initialise_display(canvas, width, height));
    EXPECT_FLOAT_EQ(width, 5);
    EXPECT_FLOAT_EQ(height, 7);
}

TEST_F(PageGeometry, PagesEndedWithNothingDrawnAddNoSheet) {
    on_paper();
    display.chart_key = "geo1";
    printer.begin_document();
    for (int page = 0; page < 3; ++page) {
        set_display_area(canvas);
        Colour colour = 0;
        // Something must be drawn on each page for print_new_page to count it as a sheet.
        display_line(canvas, 10, 20, 30, 40, colour, 0);
        print_new_page(canvas);
    }
    print_new_page(canvas);  // the extra call after the last page
    finish_printing(canvas);
    EXPECT_EQ(printer.documents, 1);
    // Four calls to print_new_page give three sheets, since the last one found an empty page.
    EXPECT_EQ(printer.pages_emitted, 3);
    // finish_printing switches the display back from the printer, so on_paper has to be called
    // again for the second half.
    EXPECT_FALSE(display.print_to_printer);

    // A printing command that drew nothing emits no document.
    on_paper();
    printer.begin_document();
    print_new_page(canvas);
    finish_printing(canvas);
    EXPECT_EQ(printer.documents, 1);
}

}  // namespace
}  // namespace velmorak::testing
