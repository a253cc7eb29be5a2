#pragma once
// The cells of a listing page: a text written within its column, and the width of a
// text in the text font or the symbol font.

#include "display/canvas.h"

#include <string>

namespace velmorak {

// The width of a text at the listing pages' height factor.
float listing_text_width(Canvas& canvas, const std::string& text, bool glyphs);

// Writes a text in a cell from left to right at y, keeping `gap` free before the next
// column. A text too wide for the cell is written smaller, down to `smallest` of
// font_size; what still does not fit is cut by whole characters when may_cut, so no
// text runs into the next column. The font size is font_size again afterwards.
void write_listing_cell(Canvas& canvas, const std::string& text, float left, float right, float y, float font_size,
                        float gap, float smallest, bool may_cut);

}  // namespace velmorak
