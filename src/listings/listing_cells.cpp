/*
 * Measures listing text and writes it into page cells, leaving the drawing and fitting to the
 * display functions.
 */
#include "listings/listing_cells.h"

#include "display/fitted_text.h"

namespace velmorak {

float listing_text_width(Canvas& canvas, const std::string& text, bool glyphs) {
    float w = 0.0f, h = 0.0f;
    if (glyphs) {
        display_symbol_text_w_h(canvas, text, 0.75f, w, h);
    } else {
        display_text_w_h(canvas, text, 0.75f, w, h);
    }
    return w;
}

void write_listing_cell(Canvas& canvas, const std::string& text, float left, float right, float y, float font_size,
                        float gap, float smallest, bool may_cut) {
    // The gap comes off the right edge: a cell from 10 to 60 with gap 2 fits its text between 10
    // and 58.
    write_fitted_text(canvas, text, left, right - gap, y, font_size, FitRule{smallest, may_cut});
}

}  // namespace velmorak
