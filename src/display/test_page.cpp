/*
 * Draws a single page that exercises the canvas calls: the whole glyph table, a run of glyph text,
 * the line styles at three widths and a small wheel with turned glyphs. The parts are placed
 * downwards by advancing top, and the wheel stands at the right beside the line samples. Sizes
 * derive from the width of the drawing area, so the page scales with the device. Font size, line
 * width and glyph position are canvas state, set before the calls that depend on them.
 */
#include "display/test_page.h"

#include "core/legacy_numeric.h"
#include "display/chart_glyphs.h"

#include <cmath>
#include <string>

namespace velmorak {

void display_test_page(Canvas& canvas) {
    DisplayState& d = canvas.display;
    d.round_page_shape = true;
    set_display_area(canvas);
    const float left = d.drawing_area[area::left];
    const float right = d.drawing_area[area::right];
    float top = d.drawing_area[area::top];
    const float width = right - left;
    const float unit = width / 1100.0f;  // the page is 1100 units wide

    float size = 14.0f * unit / 10.0f;
    float w = 0.0f, h = 0.0f;
    display_font_size(canvas, size);
    display_text_outside(canvas, left, top, "Chart glyph font and line styles");
    display_text_w_h(canvas, "ABC", 1.0f, w, h);
    top += 1.5f * h;

    // Every glyph: code, glyph, name; five columns.
    const auto glyphs = chart_glyphs();
    const int columns = 5;
    // Rounds up so that the last column may be short: 23 glyphs in 5 columns need 5 rows. The
    // glyphs run down the columns, so index 7 then stands in column 1, row 2. An empty table gives
    // 0 rows, but the loop that divides by rows is then not entered.
    const int rows = static_cast<int>((glyphs.size() + columns - 1) / columns);
    const float column_width = width / columns;
    float glyph_size = 16.0f * unit / 10.0f;
    float label_size = 7.0f * unit / 10.0f;
    // A point is 20 twips, so a row is the glyph height and a quarter more, 40 page units.
    const float row_height = glyph_size * 20.0f * 1.25f;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const float x = left + static_cast<float>(i / rows) * column_width;
        const float y = top + static_cast<float>(i % rows) * row_height;
        display_font_size(canvas, label_size);
        display_text_outside(canvas, x, y + row_height * 0.3f, std::to_string(glyphs[i].code));
        display_font_size(canvas, glyph_size);
        display_glyph_outside(canvas, x + 0.16f * column_width, y,
                              std::string(1, static_cast<char>(glyphs[i].code)));
        display_font_size(canvas, label_size);
        display_text_outside(canvas, x + 0.38f * column_width, y + row_height * 0.3f,
                             std::string(glyphs[i].name));
    }
    top += rows * row_height + row_height * 0.5f;

    // A run of glyph text with degree marks, as written beside a planet.
    display_font_size(canvas, glyph_size);
    // The literal is split after \xF8 because a hex escape takes in every hex digit that follows,
    // and would swallow the 34.
    display_glyph_outside(canvas, left, top, "\xA1\xA2\xA3 12\xF8" "34\xF9 \xD1 R");
    top += row_height * 1.4f;

    // Line styles 0..5 at widths 1, 2 and 3.
    static const char* const style_names[6] = {"0 solid", "1 dash", "2 dot", "3 dash-dot",
                                               "4 dash-dot-dot", "5 invisible"};
    const float line_gap = row_height * 0.8f;
    for (int style = 0; style < 6; ++style) {
        const float y = top + style * line_gap;
        display_font_size(canvas, label_size);
        display_text_outside(canvas, left, y - line_gap * 0.3f, style_names[style]);
        for (int widthcode = 1; widthcode <= 3; ++widthcode) {
            display_line_width(canvas, static_cast<float>(widthcode));
            Colour colour = d.print_background;
            const float x1 = left + 0.12f * width + (widthcode - 1) * 0.16f * width;
            display_line(canvas, x1, x1 + 0.14f * width, y, y, colour, style);
        }
    }
    display_line_width(canvas, 1.0f);

    // A small wheel: coloured sectors, rings, and sign glyphs turned to follow it.
    const float radius = 0.16f * width;
    const float cx = right - radius - 0.02f * width;
    const float cy = top + radius;
    for (int sign = 0; sign < 12; ++sign) {
        // Sector angles run clockwise on the page: this is the sector of the sign's glyph.
        double start = (360.0 - (sign + 1) * 30.0) * kDegToRad;
        // Sign 0 gets 330 to 360 degrees clockwise, which is 0 to 30 counter-clockwise, with its
        // glyph in the middle at 15.
        double end = (360.0 - sign * 30.0) * kDegToRad;
        const Colour fill = (sign % 2 == 0) ? rgb_colour(255, 230, 200) : rgb_colour(200, 230, 255);
        display_arc(canvas, cx, cy, radius, start, end, fill);
    }
    Colour ring = d.display_background;
    display_circle(canvas, cx, cy, radius, ring);
    display_circle(canvas, cx, cy, radius * 0.75f, ring);
    display_filled_circle(canvas, cx, cy, radius * 0.2f, rgb_colour(255, 255, 0));
    // At 20 twips a point the glyph is a sixth of the radius high, which fits the ring between
    // 0.75 and 1 of the radius.
    float sign_size = radius / 20.0f / 6.0f;
    display_font_size(canvas, sign_size);
    float gw = 0.0f, gh = 0.0f;
    const float mid = radius * 0.875f;
    for (int sign = 0; sign < 12; ++sign) {
        const double phi = (sign * 30.0 + 15.0) * kDegToRad;
        const std::string glyph(1, static_cast<char>(209 + sign));
        display_symbol_text_w_h(canvas, glyph, 0.8f, gw, gh);
        GlyphPosition& gp = d.glyph_position;
        // Paper centres the glyph on the point itself. A window turns text about its top left
        // corner, so there the point moves outwards by half the glyph height, then left and up by
        // a fifth of it.
        if (d.print_to_printer) {
            gp.x = static_cast<float>(cx + mid * std::cos(phi));
            gp.y = static_cast<float>(cy - mid * std::sin(phi));
            gp.alignment = 2;
        } else {
            gp.x = static_cast<float>(cx + (mid + gh / 2) * std::cos(phi) - 0.2 * gh);
            gp.y = static_cast<float>(cy - (mid + gh / 2) * std::sin(phi) - 0.2 * gh);
        }
        // Upright at the top of the wheel and turned with it elsewhere: 105 degrees gives 15, and
        // 15 gives -75, brought to 285 below.
        int angle = static_cast<int>(round_half_even(phi * kRadToDeg - 90.0));
        while (angle < 0) angle += 360;
        gp.angle = static_cast<std::int16_t>(angle);
        gp.mode = 1;
        display_sign_glyph_inside(canvas, gp.x, gp.y, glyph);
        // The glyph position is shared canvas state, so the turned mode is switched off again for
        // later glyphs.
        gp.mode = 0;
    }
}

}  // namespace velmorak
