#pragma once
// The chart glyph font: the program addresses its symbols by character codes (161
// the Sun ... 209 Aries ... 192 the conjunction). Each code is drawn either as a
// Unicode symbol of the symbol font or, where Unicode has none, as a small drawing
// of our own. Codes not listed are ordinary characters (digits, letters, the
// retrograde mark) drawn in the text font.

#include <span>
#include <string>
#include <string_view>

namespace velmorak {

// Own drawings for codes with no Unicode symbol.
enum class GlyphDrawing {
    None,
    ExtraPoint,      // ring with a cross
    LunarPerigee,    // the apogee crescent turned upside down
    Quaoar,
    Sedna,
    Label,           // letters of the text font, optionally with a small symbol
};

struct ChartGlyph {
    unsigned char code;
    char32_t unicode;       // 0 when drawn by us
    GlyphDrawing drawing;
    std::string_view label;  // Label: the letters; may end with a small symbol (UTF-8)
    std::string_view name;
};

// The size of a drawn chart symbol: every symbol of the glyph font fits a square of
// this part of the font size, centred on the middle of the capital letters of the
// text font, so symbols stand as tall as the figures beside them in a position text,
// stay inside a table row and keep the spacing the wheels lay their glyphs out with.
inline constexpr double kChartSymbolBox = 0.8;

// Every code the glyph tables and the colour table name, in code order; among them the
// chart-star glyphs "a" .. "h" and the fixed-point sigils "i" .. "t", each a symbol of
// its own wherever it is shown.
std::span<const ChartGlyph> chart_glyphs();

// The text of the chart glyph font as Unicode (UTF-8): each code with a symbol as that
// symbol, codes drawn by us as their label letters, other characters as Latin-1.
std::string chart_glyph_text(std::string_view codes);
// The entry of one code; nullptr when the code is an ordinary character.
const ChartGlyph* chart_glyph(unsigned char code);

// Greek star letters: the Latin letter a font of Greek symbols puts the Greek letter
// on (a alpha, b beta, g gamma ...); other characters unchanged.
char32_t greek_letter(char latin);

}  // namespace velmorak
