#pragma once
// Texts that keep to the room they are given on a page: a line of pieces in the
// text, symbol and Greek fonts (a heading before "Page N", a cell of a listing row)
// is drawn smaller when at the page's size it would run past the x where the next
// text begins, and as a last resort loses its last characters, so that nothing on
// a page is written over anything else.

#include "display/canvas.h"

#include <string>
#include <vector>

namespace velmorak {

// Name: the text font in the colour of names.
enum class PieceFont { Text, Glyph, Greek, Name };

// A run of a line in one font.
struct TextPiece {
    std::string text;
    PieceFont font = PieceFont::Text;
};

// The width of the pieces written one after another at the current font size.
float pieces_width(Canvas& canvas, const std::vector<TextPiece>& pieces);

// How a line is fitted: the least size it is drawn at (a share of the page's font
// size), and whether what still does not fit at that size is cut by whole characters.
struct FitRule {
    float smallest = 0.5f;
    bool may_cut = false;
};

// Writes the pieces one after another from left at y so that they end at or before
// right: at font_size when they fit, else at the largest size down to
// rule.smallest * font_size that fits; when even that is too wide and the rule
// allows, the last characters are dropped. A line that fits in no room (right at or
// before left) is written as it stands. The font size is font_size again afterwards.
// Returns the size the line was drawn at.
float write_fitted_line(Canvas& canvas, const std::vector<TextPiece>& pieces, float left, float right, float y,
                        float font_size, FitRule rule);

// One text in the text font.
float write_fitted_text(Canvas& canvas, const std::string& text, float left, float right, float y, float font_size,
                        FitRule rule);

}  // namespace velmorak
