// Font size, text extents, the glyph and text primitives, sectors and rotated glyphs.

#include "canvas_fixture.h"

#include "core/legacy_numeric.h"
#include "platform/runtime_error.h"

namespace velmorak::testing {
namespace {

using Text = CanvasFixture;

// The size is passed by reference: a bad value is replaced in the caller's variable as well as on
// the device and in the display state. Each pass clears the messages, so exactly one report per
// bad size is proved.
TEST_F(Text, FontSizeBelowOneHundredthIsReportedAndBecomesSix) {
    for (const float bad : {0.005f, 0.0f, -2.0f}) {
        messages.clear();
        float size = bad;
        display_font_size(canvas, size);
        EXPECT_EQ(size, 6.0f);
        EXPECT_EQ(chart.font_size, 6.0f);
        EXPECT_EQ(display.current_font_size, 6.0f);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.last().title, "FONT SIZE ERROR");
        EXPECT_EQ(messages.last().icon, MessageIcon::None);
        EXPECT_EQ(messages.last().buttons, MessageButtons::Ok);
    }
    // The last message comes from the last bad size of the loop, hence -2, written without
    // decimals.
    EXPECT_EQ(messages.last().text,
              "Font Size = -2\r\nPlease report this error to Wessikar giving full details of the "
              "preceeding steps\r\nClick OK to continue");
    messages.clear();
    // The limit itself is valid: 0.01 is set unchanged and without a message.
    float size = 0.01f;
    display_font_size(canvas, size);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(chart.font_size, 0.01f);
}

// The printer flag goes before the destination name, and the chart window keeps its size of 0.
// With the flag off, an unknown destination is fatal.
TEST_F(Text, FontSizeGoesToTheCurrentDevice) {
    float size = 9;
    display.print_to_printer = true;
    display_font_size(canvas, size);
    EXPECT_EQ(printer.paper.font_size, 9.0f);
    EXPECT_EQ(chart.font_size, 0.0f);
    display.display_destination = "Nowhere";
    display.print_to_printer = false;
    EXPECT_THROW(display_font_size(canvas, size), FatalError);
    EXPECT_EQ(messages.last().text, "QZ56-This is a fatal error. Please contact Wessikar");
}

// The recording device takes 20 units to a point, so size 10 is 200 units. Text gives 4 * 0.5 *
// 200 = 400 wide and 0.8 * 1.15 * 200 = 184 high; symbols give 640 and 250. The factor acts on the
// height alone.
TEST_F(Text, ExtentsScaleTheHeightByTheFactorAndLeaveTheFontSet) {
    float size = 10;
    display_font_size(canvas, size);
    float w = 0, h = 0;
    display_text_w_h(canvas, "ABCD", 0.8f, w, h);
    EXPECT_FLOAT_EQ(w, 4 * 0.5f * 200);
    EXPECT_FLOAT_EQ(h, 0.8f * 1.15f * 200);
    EXPECT_EQ(chart.font, FontKind::Text);
    display_symbol_text_w_h(canvas, "ABCD", 1.0f, w, h);
    EXPECT_FLOAT_EQ(w, 4 * 0.8f * 200);
    EXPECT_FLOAT_EQ(h, 1.25f * 200);
    EXPECT_EQ(chart.font, FontKind::Symbol);
}

// The measurement sets the symbol font at 20 points itself, which gives 1.25 * 400 = 500 whatever
// size was in force before. That font and size stay set on the device afterwards.
TEST_F(Text, LineHeightIsMeasuredOnTheDeviceOfThePage) {
    measure_text_line_height(canvas);
    EXPECT_FLOAT_EQ(display.text_line_height, 1.25f * 400);
    EXPECT_EQ(chart.font_size, 20.0f);
    EXPECT_EQ(chart.font, FontKind::Symbol);
    RecordingPrintControl other(1000, 1500);
    display.surfaces.printer = &other;
    display.print_to_printer = true;
    // Both devices give the same height, so the value is cleared first; otherwise the result of
    // the chart window would pass for that of the printer.
    display.text_line_height = 0;
    measure_text_line_height(canvas);
    EXPECT_FLOAT_EQ(display.text_line_height, 1.25f * 400);
    EXPECT_EQ(other.paper.font_size, 20.0f);
}

// The detail in effect is the smaller of the stored one and the one asked for: stored 1 with 2
// asked gives 1, with 0 asked gives 0. A centre of -1 keeps the stored centre, and the other
// values here replace it, 0 included.
TEST_F(Text, EffectiveOptionsMayLowerTheDetailAndReplaceTheCentre) {
    struct Case { int plan_degs, keldra, detail, centre, want_detail, want_centre; };
    const Case cases[] = {{1, 2, 2, -1, 1, 2}, {1, 2, 0, 0, 0, 0}, {2, 0, 1, 2, 1, 2},
                          {0, 1, 2, -1, 0, 1}};
    for (const Case& c : cases) {
        sources.plan_degs = c.plan_degs;
        sources.keldra = c.keldra;
        set_effective_display_options(canvas, c.detail, c.centre);
        EXPECT_EQ(display.effective_plan_degs, c.want_detail);
        EXPECT_EQ(display.effective_chart_centre, c.want_centre);
    }
}

// At size 10 a symbol is 0.8 * 200 = 160 units wide, so the three glyphs start at 100, 260 and
// 420. Each needs its own call because each has its own colour, and the last colour used stays in
// glyph_colour.
TEST_F(Text, GlyphTextInColourDrawsEachCharacterInItsOwnColourByItsWidth) {
    use_colours();
    float size = 10;
    display_font_size(canvas, size);
    display_glyph_inside(canvas, 100, 50, glyph(161) + glyph(162) + glyph(209));
    const auto texts = chart.of("text");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].args, (std::vector<double>{100, 50}));
    EXPECT_EQ(texts[1].args, (std::vector<double>{100 + 160, 50}));
    EXPECT_EQ(texts[2].args, (std::vector<double>{100 + 320, 50}));
    EXPECT_EQ(texts[0].fore, field("sun"));
    EXPECT_EQ(texts[1].fore, field("moon"));
    EXPECT_EQ(texts[2].fore, field("aries_i"));  // a sign among glyphs: inside sign colour
    EXPECT_EQ(texts[0].font, FontKind::Symbol);
    EXPECT_EQ(display.glyph_colour, field("aries_i"));
}

// Without colours the string goes out in a single call, white on the chart window and black on
// paper. The 42 is a marker that shows which of the two routines writes glyph_colour.
TEST_F(Text, GlyphTextInMonochromeIsDrawnOnceInTheDeviceColour) {
    sources.print_colour = false;
    use_colours();
    display.glyph_colour = 42;
    display_glyph_outside(canvas, 1, 2, glyph(161) + glyph(162));
    EXPECT_EQ(display.glyph_colour, 42);  // the outside glyphs leave it in monochrome
    display_glyph_inside(canvas, 1, 2, glyph(161) + glyph(162));
    EXPECT_EQ(display.glyph_colour, kWhite);
    const auto texts = chart.of("text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].text, glyph(161) + glyph(162));
    EXPECT_EQ(texts[1].fore, kWhite);
    display.print_to_printer = true;
    display_glyph_inside(canvas, 1, 2, glyph(161));
    EXPECT_EQ(printer.paper.of("text").at(0).fore, kBlack);
}

// With no character to take a colour from, the stored glyph colour must also stay as it was.
TEST_F(Text, EmptyGlyphTextInColourDrawsNothing) {
    use_colours();
    display.glyph_colour = 42;
    display_glyph_inside(canvas, 1, 2, "");
    EXPECT_TRUE(chart.of("text").empty());
    EXPECT_EQ(display.glyph_colour, 42);
}

// Seven calls make nine texts, because the sign routine draws its three characters one by one. Its
// "x" is no sign and falls back to the inside text colour, while the symbol text stays whole in
// the colour it was given.
TEST_F(Text, EachPrimitiveTakesItsFontAndColour) {
    use_colours();
    display_name_outside(canvas, 1, 1, "Name");
    display_text_outside(canvas, 1, 1, "Out");
    display_text_inside(canvas, 1, 1, "In");
    display_greek_text_outside(canvas, 1, 1, "a");
    display_symbol_text_inside(canvas, 1, 1, "12" + glyph(248), 4321);
    display_sign_glyph_inside(canvas, 1, 1, glyph(209) + "x" + glyph(220));
    display_glyph_outside(canvas, 1, 1, glyph(161));
    const auto texts = chart.of("text");
    ASSERT_EQ(texts.size(), 9u);
    const std::pair<FontKind, Colour> want[] = {
        {FontKind::Text, field("name_outside")}, {FontKind::Text, field("text_outside")},
        {FontKind::Text, field("text_inside")},  {FontKind::Greek, field("text_outside")},
        {FontKind::Symbol, 4321},                {FontKind::Symbol, field("aries_g")},
        {FontKind::Symbol, field("text_inside")}, {FontKind::Symbol, field("Pisces_g")},
        {FontKind::Symbol, field("sun_o")}};
    // Order matters here: want lists the fonts and colours in the order of the calls above, with
    // three entries for the sign routine.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].font, want[i].first) << i;
        EXPECT_EQ(texts[i].fore, want[i].second) << i;
    }
    EXPECT_EQ(display.glyph_colour, field("sun_o"));
}

// The colour passed in wins even here, where the inside glyphs would turn white.
TEST_F(Text, SymbolTextKeepsTheCallersColourInMonochrome) {
    sources.print_colour = false;
    use_colours();
    display_symbol_text_inside(canvas, 1, 1, "12", 4321);
    EXPECT_EQ(chart.of("text").at(0).fore, 4321);
}

// In the AB window plain text leaves bold as it is and a glyph switches it off. On the printer the
// outside text switches it off too.
TEST_F(Text, BiographyWindowGlyphsAreNeverBold) {
    display.display_destination = "AB";
    ab.set_bold(true);
    display_text_inside(canvas, 1, 1, "x");
    EXPECT_TRUE(ab.bold);
    display_glyph_outside(canvas, 1, 1, glyph(161));
    EXPECT_FALSE(ab.bold);
    printer.paper.set_bold(true);
    display.print_to_printer = true;
    display_text_outside(canvas, 1, 1, "x");
    EXPECT_FALSE(printer.paper.bold);
}

// The window ab takes the colour before the destination is found to be unknown, so it ends up
// white although nothing is drawn in it. Each routine reports its own title or code, which tells a
// maintainer which one stopped.
TEST_F(Text, OtherDestinationsColourTheBiographyWindowThenEndTheProgram) {
    sources.print_colour = false;
    use_colours();
    display.display_destination = "Nowhere";
    try {
        display_glyph_inside(canvas, 1, 1, glyph(161));
        // FAIL returns from the test, so a call that does not throw cannot slip through to the
        // checks below the try block.
        FAIL();
    } catch (const FatalError& e) {
        EXPECT_EQ(e.title(), "Fatal Error in DISPLAY GLYPH INSIDE");
        EXPECT_EQ(e.text(), "QZ43-This is a fatal error. Please contact Wessikar");
    }
    EXPECT_EQ(ab.fore, kWhite);
    sources.print_colour = true;
    try {
        display_glyph_outside(canvas, 1, 1, glyph(161));
        FAIL();
    } catch (const FatalError& e) {
        EXPECT_EQ(e.title(), "Fatal Error in DISPLAY GLYPH outside");
        EXPECT_EQ(e.text(), "QZ46-This is a fatal error. Please contact Wessikar");
    }
    EXPECT_THROW(display_symbol_text_inside(canvas, 1, 1, "1", 1), FatalError);
    EXPECT_EQ(messages.last().text, "QZ53-This is a fatal error. Please contact Wessikar");
}

// The offset grows in proportion to the size: 22 points at angle 0 gives twice the 11-point
// result, -142 and 156 against -71 and 78. The other rows cover the quarter turns.
TEST(RotatedOffset, MovesThePrintPositionByTheGlyphSize) {
    struct Case { float size; int angle; float dx, dy; };
    const Case cases[] = {{11, 0, -71, 78}, {11, 90, 78, 149}, {11, 180, 149, 78},
                          {11, 270, 78, -71}, {22, 0, -142, 156}};
    for (const Case& c : cases) {
        const RotatedOffset offset = rotated_text_offset(c.size, c.angle);
        EXPECT_FLOAT_EQ(offset.dx, c.dx) << c.size << " " << c.angle;
        EXPECT_FLOAT_EQ(offset.dy, c.dy) << c.size << " " << c.angle;
    }
}

// The coordinates passed to the calls are ignored in this mode. The place is glyph_position plus
// the offset for size 11 at 90 degrees: 500 + 78 = 578 and 400 + 149 = 549.
TEST_F(Text, RotatedModePlacesGlyphsByTheGlyphPositionOnTheChartWindow) {
    use_colours();
    float size = 11;
    display_font_size(canvas, size);
    display.glyph_position = {500, 400, 90, 2, 1};
    display_glyph_inside(canvas, 10, 20, glyph(161) + glyph(162));
    display_text_outside(canvas, 10, 20, "x");
    const auto turned = chart.of("turned_text");
    // Two glyphs, each drawn in its own colour, and one outside text make three calls, all at the
    // same place.
    ASSERT_EQ(turned.size(), 3u);
    for (const auto& call : turned) {
        EXPECT_EQ(call.args, (std::vector<double>{578, 549, 90}));
    }
    EXPECT_TRUE(chart.of("text").empty());

    // Other windows never turn text.
    display.display_destination = "Similars";
    display_glyph_inside(canvas, 10, 20, glyph(161));
    EXPECT_EQ(similars.of("text").at(0).args, (std::vector<double>{10, 20}));
}

// On paper the printer gets the position, the angle and the fourth value of glyph_position as they
// stand, with no offset added. The two outside routines ignore the position and print level at
// their own coordinates.
TEST_F(Text, OnPaperOnlyTheInsideGlyphsTurn) {
    on_paper();
    display.glyph_position = {500, 400, 30, 2, 1};
    display_glyph_inside(canvas, 10, 20, glyph(161));
    display_sign_glyph_inside(canvas, 10, 20, glyph(209));
    display_symbol_text_inside(canvas, 10, 20, "5", 1);
    display_text_outside(canvas, 10, 20, "x");
    display_glyph_outside(canvas, 10, 20, glyph(161));
    const auto rotated = printer.paper.of("rotated_text");
    ASSERT_EQ(rotated.size(), 3u);
    for (const auto& call : rotated) {
        EXPECT_EQ(call.args, (std::vector<double>{500, 400, 30, 2}));
    }
    const auto level = printer.paper.of("text");
    ASSERT_EQ(level.size(), 2u);
    EXPECT_EQ(level[0].args, (std::vector<double>{10, 20}));
}

// With the position at the origin the recorded x is the bare offset, -71 at size 11 and -142 at
// size 22. An offset kept from the first call would give -71 twice.
TEST_F(Text, TurnedGlyphsUseTheFontSizeInForceAtTheirCall) {
    use_colours();
    display.glyph_position = {0, 0, 0, 0, 1};
    float size = 11;
    display_font_size(canvas, size);
    display_glyph_inside(canvas, 0, 0, glyph(161));
    size = 22;
    display_font_size(canvas, size);
    display_glyph_inside(canvas, 0, 0, glyph(161));
    const auto turned = chart.of("turned_text");
    ASSERT_EQ(turned.size(), 2u);
    EXPECT_EQ(turned[0].args[0], -71);
    EXPECT_EQ(turned[1].args[0], -142);
}

// Both angles are rewritten in the caller's variables as negative radians. They are mirrored and
// change places: 60 degrees becomes 300, moved on by 0.05, and is now the start, while 30 becomes
// 330 and is the end.
TEST_F(Text, SectorOfThirtyToSixtyDegrees) {
    use_colours();
    double start = 30 * kDegToRad, end = 60 * kDegToRad;
    display_arc(canvas, 100, 200, 50, start, end, 77);
    EXPECT_NEAR(start, -5.2369, 1e-4);
    EXPECT_NEAR(end, -5.7596, 1e-4);
    const auto pies = chart.of("pie");
    ASSERT_EQ(pies.size(), 1u);
    EXPECT_EQ(pies[0].args[0], 100);
    EXPECT_EQ(pies[0].args[2], 50);
    EXPECT_NEAR(pies[0].args[3], 300.05, 1e-3);
    EXPECT_NEAR(pies[0].args[4], 330.0, 1e-3);
    EXPECT_EQ(pies[0].fill, 77);
    EXPECT_EQ(pies[0].colour, 77);  // the chart window outlines in the colour given

    on_paper();
    // The first call has overwritten both angles, so they are set again; the second call would
    // otherwise start from the converted values.
    start = 30 * kDegToRad;
    end = 60 * kDegToRad;
    display_arc(canvas, 100, 200, 50, start, end, 77);
    const auto paper_pies = printer.paper.of("pie");
    ASSERT_EQ(paper_pies.size(), 1u);
    EXPECT_NEAR(paper_pies[0].args[3], 300.05, 1e-3);
    EXPECT_NEAR(paper_pies[0].args[4], 330.0, 1e-3);
}

// From 0 to 270 degrees the sector drawn is the remaining 90. The tolerance of 0.06 leaves room
// for the shift of 0.05 degrees seen in the sector test above.
TEST_F(Text, SectorsTakeTheShorterWayAndOtherWindowsOutlineInTheForeColour) {
    display.display_destination = "AB";
    ab.set_fore_colour(5);
    double start = 0, end = 270 * kDegToRad;
    display_arc(canvas, 0, 0, 10, start, end, 77);
    const auto pie = ab.of("pie").at(0);
    double span = pie.args[4] - pie.args[3];
    // A sector that passes through 0 degrees has an end smaller than its start, so a full turn is
    // added before the span is compared.
    if (span < 0) span += 360;
    EXPECT_NEAR(span, 90.0, 0.06);
    // No outline colour is handed over outside the chart window, so the window's own fore colour,
    // 5, applies.
    EXPECT_FALSE(pie.colour.has_value());
    EXPECT_EQ(pie.fore, 5);
}

// A missing chart window raises a RuntimeError that passes straight through to the caller. The
// window is then put back, so that the second failure can come only from the unknown destination,
// which does leave a message.
TEST_F(Text, SectorHasNoErrorTrap) {
    display.surfaces.chart_display = nullptr;
    double start = 0, end = 1;
    EXPECT_THROW(display_arc(canvas, 0, 0, 10, start, end, 1), RuntimeError);
    display.surfaces.chart_display = &chart;
    display.display_destination = "Nowhere";
    EXPECT_THROW(display_arc(canvas, 0, 0, 10, start, end, 1), FatalError);
    EXPECT_EQ(messages.last().title, "Fatal Error in DISPLAY ARC");
}

}  // namespace
}  // namespace velmorak::testing
