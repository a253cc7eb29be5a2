#include "listings/listing_cells.h"

#include <algorithm>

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
    const float room = right - left - gap;
    const float wide = listing_text_width(canvas, text, false);
    if (wide <= room || room <= 0.0f) {
        display_text_outside(canvas, left, y, text);
        return;
    }
    const float least = font_size * smallest;
    float size = std::max(least, font_size * room / wide);
    for (;;) {
        display_font_size(canvas, size);
        // Font sizes are not taken to the fraction: step down until it fits.
        if (size <= least || listing_text_width(canvas, text, false) <= room) break;
        size = std::max(least, size * 0.95f);
    }
    std::string shown = text;
    while (may_cut && !shown.empty() && listing_text_width(canvas, shown, false) > room) {
        // Drop the last character (not a byte of it).
        std::size_t end = shown.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80) --end;
        shown.erase(end);
    }
    display_text_outside(canvas, left, y, shown);
    display_font_size(canvas, font_size);
}

}  // namespace velmorak
