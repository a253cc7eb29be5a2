#pragma once
// The drawing primitives every chart, table and listing draws through. Each call
// chooses its surface afresh: the printer while the printer flag is on, else the
// window named by the display destination. Positions are in the surface's units
// (twips) and name the top left corner of a text.

#include "core/messages.h"
#include "display/canvas_sources.h"
#include "display/display_state.h"
#include "display/surface.h"

#include <string>

namespace velmorak {

// What a primitive needs: the display state, the option and colour sources, and
// the message boxes for the font-size box and the fatal messages.
struct Canvas {
    DisplayState& display;
    CanvasSources& sources;
    Messages& messages;
};

// The window of a display destination; nullptr for a name that is none of the five.
// Raises run-time error 91 when the window has no surface attached.
Surface* window_surface(const DisplayState& display, const std::string& destination);

// ---- Display state, drawing area and page geometry -------------------------------

void initialise_display(Canvas& canvas, float& width, float& height);
void set_display_area(Canvas& canvas);
// Ends the current printed page.
void print_new_page(Canvas& canvas);
// Ends the printing command: the document is finished and the printer flag goes off.
void finish_printing(Canvas& canvas);
// The owner's title line at the foot of a printed page.
void display_chart_title(Canvas& canvas);

// ---- Lines, circles and line width -------------------------------------------------

void display_line(Canvas& canvas, float x1, float x2, float y1, float y2, Colour& colour,
                  int style);
void display_circle(Canvas& canvas, float x, float y, float radius, Colour& colour);
void display_filled_circle(Canvas& canvas, float x, float y, float radius, Colour colour);
void display_line_width(Canvas& canvas, float factor);

// ---- Font size, text extents, line height, effective display options ---------------

void display_font_size(Canvas& canvas, float& size);
void display_text_w_h(Canvas& canvas, const std::string& text, float factor, float& width,
                      float& height);
void display_symbol_text_w_h(Canvas& canvas, const std::string& text, float factor,
                             float& width, float& height);
// The extent of a text in the Greek font (Bayer letters).
void display_greek_text_w_h(Canvas& canvas, const std::string& text, float factor, float& width,
                            float& height);
void measure_text_line_height(Canvas& canvas);
// The font size whose line is `row` high on the device text_line_height was measured
// on: the size tables and pages write their rows in, so that a row holds a whole line
// of text and glyphs and nothing reaches over its rules or into the next row.
float row_font_size(const DisplayState& display, float row);
void set_effective_display_options(Canvas& canvas, int detail, int centre);

// ---- Colour rule and device colour sets --------------------------------------------

// True when everything is drawn in the monochrome colour.
bool monochrome(const Canvas& canvas);
// White on the screen, black on paper.
Colour monochrome_colour(const Canvas& canvas);
void load_colour_sets(Canvas& canvas);
void get_glyph_colour(Canvas& canvas, const std::string& glyph, Colour& colour);
void get_line_colour(Canvas& canvas, Colour& colour);

// Which colour column of the glyph table a lookup uses.
enum class GlyphColumn { Lookup, Inside, Outside };
// The colour-set field of one glyph character; empty when the character is none of
// the fixed glyphs (stars, sigils and the text colours decide then).
std::string fixed_glyph_colour_field(unsigned char code, GlyphColumn column);
// The field for any character, chart stars and fixed-point sigils included.
std::string glyph_colour_field(const Canvas& canvas, unsigned char code, GlyphColumn column);

// ---- Glyph and text primitives -----------------------------------------------------

void display_glyph_inside(Canvas& canvas, float x, float y, const std::string& glyph);
void display_glyph_outside(Canvas& canvas, float x, float y, const std::string& glyph);
void display_sign_glyph_inside(Canvas& canvas, float x, float y, const std::string& glyph);
void display_name_outside(Canvas& canvas, float x, float y, const std::string& text);
void display_greek_text_outside(Canvas& canvas, float x, float y, const std::string& text);
void display_text_outside(Canvas& canvas, float x, float y, const std::string& text);
void display_text_inside(Canvas& canvas, float x, float y, const std::string& text);
void display_symbol_text_inside(Canvas& canvas, float x, float y, const std::string& text,
                                Colour colour);
// Filled sector from the centre (x, y); start and end in radians, written back.
void display_arc(Canvas& canvas, float x, float y, float radius, double& start, double& end,
                 Colour colour);

// ---- Rotated glyph output ----------------------------------------------------------

struct RotatedOffset {
    float dx;
    float dy;
};
// The shift of the print position of a glyph turned by angle degrees at the current
// font size.
RotatedOffset rotated_text_offset(float font_size, int angle);
void display_rotated_text(Canvas& canvas, const std::string& text, float x, float y, int angle);

}  // namespace velmorak
