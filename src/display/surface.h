#pragma once
// One drawing interface for every device the program draws on: the display
// windows, the printer (or a PDF file) and, in tests, a recorder.
//
// Coordinates are logical twips (1/1440 inch), origin at the top left, y growing
// downwards; a glyph or text at font size f (points) is 20·f twips high. Colours
// are the runtime's Long values in blue-green-red order (255 is pure red).

#include "data/colour_set.h"  // kWhite, kBlack

#include <cstdint>
#include <optional>
#include <string>

namespace velmorak {

using Colour = std::int32_t;

constexpr int colour_red(Colour c) { return c & 0xFF; }
constexpr int colour_green(Colour c) { return (c >> 8) & 0xFF; }
constexpr int colour_blue(Colour c) { return (c >> 16) & 0xFF; }
constexpr Colour rgb_colour(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }

// The three fonts the drawings name: text ("ARIAL"), the chart glyph font and the
// Greek letters of star names.
enum class FontKind { Text, Symbol, Greek };

// Window line style codes 0..5, in that order.
enum class LineStyle { Solid, Dash, Dot, DashDot, DashDotDot, Invisible };

enum class SurfaceKind { Window, Paper };

class Surface {
public:
    virtual ~Surface() = default;

    virtual SurfaceKind kind() const = 0;

    // Window: shows the window and erases everything drawn on it. Paper: nothing.
    virtual void show_and_clear() = 0;
    // Window: the inner drawing size. Paper: the printable size of the page.
    virtual float scale_width() const = 0;
    virtual float scale_height() const = 0;
    // Paper: the top left corner of the printable area in page coordinates.
    virtual float left_offset() const { return 0.0f; }
    virtual float top_offset() const { return 0.0f; }
    virtual void set_background(Colour colour) = 0;

    // Font state, kept until changed.
    virtual void set_font(FontKind font) = 0;
    virtual void set_font_size(float points) = 0;
    virtual void set_bold(bool bold) = 0;
    virtual void set_fore_colour(Colour colour) = 0;

    // Text with its top left corner at (x, y) in the current font and fore colour.
    virtual void print_text(float x, float y, const std::string& text) = 0;
    // Text turned by angle degrees counter-clockwise about its top left corner at
    // (x, y): what a font created at an angle does on a window.
    virtual void print_turned_text(float x, float y, int angle, const std::string& text) = 0;
    // The printer's rotated text: turned by angle degrees about the reference point
    // (x, y); alignment 0 puts the text's start there, 1 its end, 2 its centre (0 and
    // 1 stand the text on the point with its baseline, 2 centres it on the point). The
    // wheels move the point by a part of the text's width across the baseline, which
    // with the baseline on the point centres a glyph on its place.
    virtual void print_rotated_text(float x, float y, const std::string& text, int angle,
                                    int alignment) = 0;
    // Extents of a text in the current font and size; the height of one line of text
    // is the line height of the font.
    virtual float text_width(const std::string& text) = 0;
    virtual float text_height(const std::string& text) = 0;

    // Pen width in device pixels for later lines and outlines.
    virtual void set_line_width(int width) = 0;
    virtual void line(float x1, float y1, float x2, float y2, Colour colour, LineStyle style) = 0;
    // Circle of centre (x, y); outline in the colour given, else in the fore colour;
    // filled when a fill colour is given.
    virtual void circle(float x, float y, float radius, std::optional<Colour> outline,
                        std::optional<Colour> fill) = 0;
    // Filled sector of the circle of centre (x, y) from start to end degrees,
    // counter-clockwise as seen on the page, with its two radii; outline in the colour
    // given, else in the fore colour.
    virtual void pie(float x, float y, float radius, double start_degrees, double end_degrees,
                     Colour fill, std::optional<Colour> outline) = 0;
};

}  // namespace velmorak
