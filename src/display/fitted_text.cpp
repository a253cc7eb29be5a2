/*
 * Measures a line of mixed-font pieces, shrinks the font until the line fits between two x
 * positions, and draws it. Widths are taken at the font size last set on the canvas, so a size has
 * to be set before the pieces are measured or drawn with it. A single text takes the same path as
 * a line of one piece.
 */
#include "display/fitted_text.h"

#include <algorithm>

namespace velmorak {

namespace {

float piece_width(Canvas& canvas, const TextPiece& piece) {
    float w = 0.0f, h = 0.0f;
    switch (piece.font) {
    case PieceFont::Text:
    case PieceFont::Name: display_text_w_h(canvas, piece.text, 0.75f, w, h); break;
    case PieceFont::Glyph: display_symbol_text_w_h(canvas, piece.text, 0.75f, w, h); break;
    case PieceFont::Greek: display_greek_text_w_h(canvas, piece.text, 0.75f, w, h); break;
    }
    return w;
}

void draw_pieces(Canvas& canvas, const std::vector<TextPiece>& pieces, float x, float y) {
    for (const TextPiece& piece : pieces) {
        if (piece.text.empty()) continue;
        switch (piece.font) {
        case PieceFont::Text: display_text_outside(canvas, x, y, piece.text); break;
        case PieceFont::Glyph: display_glyph_outside(canvas, x, y, piece.text); break;
        case PieceFont::Greek: display_greek_text_outside(canvas, x, y, piece.text); break;
        case PieceFont::Name: display_name_outside(canvas, x, y, piece.text); break;
        }
        x += piece_width(canvas, piece);
    }
}

// Drops the line's last character (not a byte of it); false when nothing is left.
bool drop_last_character(std::vector<TextPiece>& pieces) {
    while (!pieces.empty() && pieces.back().text.empty()) pieces.pop_back();
    if (pieces.empty()) return false;
    std::string& text = pieces.back().text;
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx, so the search
    // steps back over them to the lead byte and a two-byte letter goes as a whole.
    std::size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.erase(end);
    return true;
}

}  // namespace

float pieces_width(Canvas& canvas, const std::vector<TextPiece>& pieces) {
    float w = 0.0f;
    for (const TextPiece& piece : pieces) w += piece_width(canvas, piece);
    return w;
}

float write_fitted_line(Canvas& canvas, const std::vector<TextPiece>& pieces, float left, float right, float y,
                        float font_size, FitRule rule) {
    const float room = right - left;
    const float wide = pieces_width(canvas, pieces);
    // This first width is right only if the canvas already stands at font_size, as no size has
    // been set here yet.
    if (wide <= room || room <= 0.0f) {
        draw_pieces(canvas, pieces, left, y);
        return font_size;
    }
    const float least = font_size * rule.smallest;
    float size = std::max(least, font_size * room / wide);
    for (;;) {
        display_font_size(canvas, size);
        // A surface may not take a size to the fraction: step down until it fits.
        if (size <= least || pieces_width(canvas, pieces) <= room) break;
        // The clamp to least is what ends the loop when the line fits at no size.
        size = std::max(least, size * 0.95f);
    }
    std::vector<TextPiece> shown = pieces;
    if (rule.may_cut) {
        while (pieces_width(canvas, shown) > room && drop_last_character(shown)) {
        }
    }
    draw_pieces(canvas, shown, left, y);
    display_font_size(canvas, font_size);
    return size;
}

float write_fitted_text(Canvas& canvas, const std::string& text, float left, float right, float y, float font_size,
                        FitRule rule) {
    return write_fitted_line(canvas, {TextPiece{text}}, left, right, y, font_size, rule);
}

}  // namespace velmorak
