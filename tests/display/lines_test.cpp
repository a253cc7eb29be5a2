// Lines, circles and the pen width.

#include "canvas_fixture.h"

#include "platform/runtime_error.h"

namespace velmorak::testing {
namespace {

using Lines = CanvasFixture;

// The routine takes both x values before both y values, while the device records point by point,
// so 10, 20, 30, 40 must arrive as 10, 30, 20, 40. Four different numbers make any swap show.
TEST_F(Lines, ArgumentsComeXFirstThenY) {
    use_colours();
    Colour colour = 255;
    display_line(canvas, 10, 20, 30, 40, colour, 0);
    const auto lines = chart.of("line");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].args, (std::vector<double>{10, 30, 20, 40}));
    EXPECT_EQ(lines[0].colour, 255);
    EXPECT_EQ(colour, 255);
}

// One row of the style table: the code handed to display_line, the device it is drawn on, and the
// style that device must record.
struct StyleCase {
    int code;
    bool paper;
    std::optional<LineStyle> drawn;  // nullopt: nothing reaches the device
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StyleCase. It makes a failing row read as "code 7 on screen" instead of a dump of bytes.
void PrintTo(const StyleCase& c, std::ostream* os) {
    *os << "code " << c.code << (c.paper ? " on paper" : " on screen");
}

class LineStyles : public CanvasFixture, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(LineStyles, CodesMapToTheDeviceStyle) {
    const StyleCase& c = GetParam();
    if (c.paper) on_paper(); else use_colours();
    Colour colour = 1;
    display_line(canvas, 0, 1, 0, 1, colour, c.code);
    const auto lines = (c.paper ? printer.paper : chart).of("line");
    // A refused code is checked by the absence of a line, and the test returns here because there
    // is no style to dereference further down.
    if (!c.drawn) {
        EXPECT_TRUE(lines.empty());
        return;
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].style, *c.drawn);
}

// Code 7 stands here twice because the devices differ: the window records nothing, while the paper
// gets a solid line. Codes 0, 3 and 5 give the same style on both.
INSTANTIATE_TEST_SUITE_P(
    Codes, LineStyles,
    ::testing::Values(StyleCase{0, false, LineStyle::Solid}, StyleCase{1, false, LineStyle::Dash},
                      StyleCase{2, false, LineStyle::Dot}, StyleCase{3, false, LineStyle::DashDot},
                      StyleCase{4, false, LineStyle::DashDotDot},
                      StyleCase{5, false, LineStyle::Invisible},
                      // the window refuses other codes; the call is abandoned quietly
                      StyleCase{7, false, std::nullopt}, StyleCase{-1, false, std::nullopt},
                      StyleCase{0, true, LineStyle::Solid}, StyleCase{3, true, LineStyle::DashDot},
                      StyleCase{5, true, LineStyle::Invisible}, StyleCase{7, true, LineStyle::Solid}));

// The colour goes in by reference and the routine overwrites the caller's variable. Here 123 and
// 456 both become white on screen.
TEST_F(Lines, MonochromeRewritesTheCallersColourPerDevice) {
    sources.print_colour = false;
    use_colours();
    Colour line = 123, ring = 456;
    display_line(canvas, 0, 1, 0, 1, line, 0);
    display_circle(canvas, 50, 60, 70, ring);
    display_filled_circle(canvas, 50, 60, 70, 789);
    EXPECT_EQ(line, kWhite);
    EXPECT_EQ(ring, kWhite);
    ASSERT_EQ(chart.of("circle").size(), 1u);  // the filled circle draws nothing
    EXPECT_EQ(chart.of("circle")[0].colour, kWhite);

    // The same variables, now white, go to the printer. Finding them black shows that the colour
    // is set anew for each device and not kept from the first call.
    display.print_to_printer = true;
    display_line(canvas, 0, 1, 0, 1, line, 0);
    display_circle(canvas, 50, 60, 70, ring);
    EXPECT_EQ(line, kBlack);
    EXPECT_EQ(ring, kBlack);
}

// An option without a value must not be treated like false: the caller's 123 survives, where false
// would have turned it white.
TEST_F(Lines, NullPrintColourOptionCountsAsColour) {
    sources.print_colour = std::nullopt;
    use_colours();
    Colour line = 123;
    display_line(canvas, 0, 1, 0, 1, line, 0);
    EXPECT_EQ(line, 123);
}

TEST_F(Lines, CirclesAreTransparentOrFilledWithOutlineInTheForeColour) {
    use_colours();
    Colour ring = 11;
    // Set before the filled circle is drawn, since that call passes no outline colour and the
    // device falls back on its fore colour.
    chart.set_fore_colour(99);
    display_circle(canvas, 1, 2, 3, ring);
    display_filled_circle(canvas, 4, 5, 6, 22);
    const auto circles = chart.of("circle");
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_EQ(circles[0].args, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(circles[0].colour, 11);
    EXPECT_FALSE(circles[0].fill.has_value());
    EXPECT_FALSE(circles[1].colour.has_value());  // the fore colour (99) outlines it
    EXPECT_EQ(circles[1].fore, 99);
    EXPECT_EQ(circles[1].fill, 22);
}

// The two device options differ in each row but the last, so reading the wrong one changes the
// width. The ties are 1 x 2.5 = 2.5, which gives 2, and 3 x 0.5 = 1.5, which also gives 2. An
// option of 0 with factor 2 still gives 2, the width an option of 1 would give.
TEST_F(Lines, PenWidthIsTheDeviceOptionTimesTheFactorRoundedHalfToEven) {
    struct Case { int screen, printer; float factor; bool paper; int width; };
    const Case cases[] = {{3, 9, 2, false, 6}, {1, 9, 2, false, 2}, {1, 9, 2.5f, false, 2},
                          {3, 9, 0.5f, false, 2}, {1, 3, 2, true, 6}, {0, 0, 2, true, 2}};
    for (const Case& c : cases) {
        sources.screen_line_width = c.screen;
        sources.printer_line_width = c.printer;
        display.print_to_printer = c.paper;
        display_line_width(canvas, c.factor);
        const RecordingSurface& surface = c.paper ? printer.paper : chart;
        EXPECT_EQ(surface.line_width, c.width) << c.screen << " " << c.printer << " " << c.factor;
    }
}

TEST_F(Lines, OtherDestinationsEndTheProgramWithEachRoutinesMessage) {
    display.display_destination = "Elsewhere";
    Colour colour = 1;
    // Both circle routines share one title, so only the codes QZ54 and QZ55 tell which of them
    // raised the error.
    struct Case { std::function<void()> call; const char* title; const char* code; };
    const Case cases[] = {
        {[&] { display_line(canvas, 0, 1, 0, 1, colour, 0); }, "Fatal Error in DISPLAY LINE", "QZ57"},
        {[&] { display_circle(canvas, 0, 1, 2, colour); }, "Fatal Error in DISPLAY CIRCLE", "QZ54"},
        {[&] { display_filled_circle(canvas, 0, 1, 2, colour); }, "Fatal Error in DISPLAY CIRCLE", "QZ55"},
        {[&] { display_line_width(canvas, 1); }, "Fatal Error in DISPLAY LINE WIDTH", "QZ58"},
    };
    use_colours();
    // Set after use_colours so that the calls below run with this destination, whatever that
    // helper leaves in the field.
    display.display_destination = "Elsewhere";
    for (const Case& c : cases) {
        try {
            c.call();
            // Reached only when the call returns without throwing. The failure is not fatal, so
            // the remaining routines are still tried.
            ADD_FAILURE() << c.code;
        } catch (const FatalError& e) {
            EXPECT_EQ(e.title(), c.title);
            EXPECT_EQ(e.text(), std::string(c.code) + "-This is a fatal error. Please contact Wessikar");
        }
    }
}

// A missing chart surface is handled differently from an unknown destination: the call returns
// normally, throws no FatalError and leaves the message list empty.
TEST_F(Lines, SurfaceFailureAbandonsTheCallWithoutAMessage) {
    display.surfaces.chart_display = nullptr;
    Colour colour = 1;
    EXPECT_NO_THROW(display_line(canvas, 0, 1, 0, 1, colour, 0));
    EXPECT_NO_THROW(display_circle(canvas, 0, 1, 2, colour));
    EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace velmorak::testing
