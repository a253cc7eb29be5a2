// The chart-star glyphs "a" .. "h" and the fixed-point sigils "i" .. "t" are symbols of
// their own, told apart from each other and from every other glyph of the chart font,
// and the windows' texts show the same symbols the wheels draw.

#include "display/chart_glyphs.h"

#include <gtest/gtest.h>

#include <set>

namespace velmorak {
namespace {

TEST(StarSymbols, EachChartStarGlyphAndSigilHasASymbolOfItsOwn) {
    std::set<char32_t> others;
    for (const ChartGlyph& g : chart_glyphs())
        if ((g.code < 'a' || g.code > 't') && g.unicode != 0) others.insert(g.unicode);
    std::set<char32_t> seen;
    for (char code = 'a'; code <= 't'; ++code) {
        SCOPED_TRACE(std::string(1, code));
        const ChartGlyph* glyph = chart_glyph(static_cast<unsigned char>(code));
        ASSERT_NE(glyph, nullptr);
        ASSERT_NE(glyph->unicode, 0u);
        EXPECT_TRUE(seen.insert(glyph->unicode).second) << "used twice";
        EXPECT_FALSE(others.count(glyph->unicode)) << "the symbol of another glyph";
    }
}

TEST(StarSymbols, TheWindowsTextOfTheChartFontShowsTheSameSymbols) {
    EXPECT_EQ(chart_glyph_text("a"), "\u2605");
    EXPECT_EQ(chart_glyph_text("t"), "\u2316");
    // Degrees and minutes of a position, a sign, and plain characters.
    EXPECT_EQ(chart_glyph_text(" 12\xF8" "30\xF9" "05\""), " 12\u00B030\u203205\"");
    EXPECT_EQ(chart_glyph_text("\xD1 R"), "\u2648 R");
    EXPECT_EQ(chart_glyph_text("\xF0"), "MC");
    EXPECT_EQ(chart_glyph_text(" "), " ");
}

}  // namespace
}  // namespace velmorak
