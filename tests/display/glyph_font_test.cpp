// The chart glyph font as drawn on a Qt device: its symbols fit their box, stand on
// the middle of the capitals like the figures beside them, and share one width.

#include "ink_surface.h"

#include "display/chart_glyphs.h"

#include <gtest/gtest.h>

namespace velmorak::testing {
namespace {

TEST(GlyphFont, SymbolsFitTheirBoxOnTheMiddleOfTheCapitals) {
    // At 50 points an em is 1000 twips: 66.7 pixels at 96 dots per inch.
    InkSurface surface(SurfaceKind::Window, QSize(400, 300));
    surface.set_font_size(50);
    const double em = surface.em_pixels(50);
    surface.set_font(FontKind::Text);
    surface.print_text(1500, 1500, "H");
    const InkBox capital = surface.boxes.back();
    const double middle = (capital.v_min + capital.v_max) / 2.0;

    surface.set_font(FontKind::Symbol);
    const float cell = surface.text_width(std::string(1, static_cast<char>(161)));
    for (const ChartGlyph& glyph : chart_glyphs()) {
        const bool symbol = glyph.unicode != 0 && glyph.code != 248 && glyph.code != 249;
        if (!symbol) continue;
        const std::string text(1, static_cast<char>(glyph.code));
        surface.print_text(1500, 1500, text);
        const InkBox& ink = surface.boxes.back();
        ASSERT_FALSE(ink.empty()) << glyph.name;
        // One pixel for the edges the device shades.
        EXPECT_LE(ink.u_max - ink.u_min, kChartSymbolBox * em + 1.0) << glyph.name;
        EXPECT_LE(ink.v_max - ink.v_min, kChartSymbolBox * em + 1.0) << glyph.name;
        EXPECT_NEAR((ink.v_min + ink.v_max) / 2.0, middle, 1.0) << glyph.name;
        EXPECT_FLOAT_EQ(surface.text_width(text), cell) << glyph.name;
        // Inside its cell.
        EXPECT_GE(ink.u_min, 1500 / 15.0 - 1.0) << glyph.name;
        EXPECT_LE(ink.u_max, (1500 + cell) / 15.0 + 1.0) << glyph.name;
    }
    // The degree and minute marks keep their raised place above the middle.
    for (const int mark : {248, 249}) {
        surface.print_text(1500, 1500, std::string(1, static_cast<char>(mark)));
        EXPECT_LT(surface.boxes.back().v_max, middle) << mark;
    }
}

TEST(GlyphFont, OneLineOfTheGlyphFontHoldsItsSymbolsAndFigures) {
    // A table row is one line of its font: what a cell writes must not reach out of it.
    InkSurface surface(SurfaceKind::Window, QSize(400, 300));
    surface.set_font_size(50);
    surface.set_font(FontKind::Symbol);
    const double top = 1500 / 15.0;
    const double bottom = top + surface.text_height("ABC") / 15.0;
    std::vector<std::string> texts = {"0123456789", "Position", "Houses", "Decl.", "(Wj)"};
    for (const ChartGlyph& glyph : chart_glyphs()) texts.emplace_back(1, static_cast<char>(glyph.code));
    for (const std::string& text : texts) {
        surface.print_text(1500, 1500, text);
        const InkBox& ink = surface.boxes.back();
        if (ink.empty()) continue;
        EXPECT_GE(ink.v_min, top) << text;
        EXPECT_LE(ink.v_max, bottom) << text;
    }
    // The text font's line is the same height.
    surface.set_font(FontKind::Text);
    EXPECT_NEAR(surface.text_height("ABC") / 15.0, bottom - top, 1e-3);
}

}  // namespace
}  // namespace velmorak::testing
