/*
 * Draws text, glyphs, lines, circles and arcs on the printer or on one of five named windows,
 * choosing the device on each call from the display state. set_display_area starts a page: it
 * takes the device's size, trims it to the page shape and, on paper, prints the owner's title and
 * keeps the drawing above it. Colours are looked up by field name in the canvas's sources, or
 * replaced by a single colour in monochrome. Most primitives swallow run-time errors of the
 * surface, so a failed call draws nothing further and leaves its outputs as they were at that
 * point. The font size and glyph position kept in the display state carry over from call to call,
 * so they must be set before the text that depends on them.
 */
#include "display/canvas.h"

#include "core/angles.h"
#include "core/legacy_numeric.h"
#include "display/print_control.h"
#include "platform/runtime_error.h"

#include <charconv>
#include <cstdlib>
#include <cmath>
#include <utility>

namespace velmorak {
namespace {

constexpr int kObjectNotSet = 91;
constexpr int kInvalidPropertyValue = 380;
constexpr double kDegPerRad = 57.29577951308238;
constexpr double kRadPerDeg = 0.017453292519943278;
constexpr Colour kChartBackground = 4194304;  // dark blue

[[noreturn]] void fatal(Canvas& canvas, std::string_view routine, std::string_view code) {
    fatal_error(canvas.messages, routine, fatal_code_text(code));
}

// A missing printer raises run-time error 91. Primitives that run under trapped abandon their
// drawing quietly, while set_display_area, display_arc and print_new_page let the error through to
// their caller.
PrintControl& printer(const Canvas& canvas) {
    if (canvas.display.surfaces.printer == nullptr) {
        throw RuntimeError(kObjectNotSet, "Object variable or With block variable not set");
    }
    return *canvas.display.surfaces.printer;
}

Surface& paper(const Canvas& canvas) { return printer(canvas).surface(); }

// The surface of the current device, or the routine's fatal message.
Surface& current_surface(Canvas& canvas, std::string_view routine, std::string_view code) {
    // Printing takes precedence: while it is on, the window name is not looked at. For a window,
    // an unknown name ends in the fatal message, but a known name whose window is missing raises
    // error 91 inside window_surface instead.
    if (canvas.display.print_to_printer) return paper(canvas);
    Surface* window = window_surface(canvas.display, canvas.display.display_destination);
    if (window == nullptr) fatal(canvas, routine, code);
    return *window;
}

bool is_chart_window(const Canvas& canvas) {
    return canvas.display.display_destination == "Chart";
}

// Runs one primitive under its error trap: a run-time error raised by the surface
// abandons the call without a message.
template <typename F>
void trapped(F&& body) {
    // Only RuntimeError is caught; any other exception passes through. What the body wrote before
    // the error stays written, so output parameters may be partly updated.
    try {
        body();
    } catch (const RuntimeError&) {
    }
}

// True for an empty field as well as for one made of spaces, since both find no other character. A
// tab counts as content.
bool blank(const std::string& field) {
    return field.find_first_not_of(' ') == std::string::npos;
}

// ---- Text primitives -------------------------------------------------------------

enum class Family {
    GlyphInside,
    GlyphOutside,
    SignGlyphInside,
    NameOutside,
    GreekTextOutside,
    TextOutside,
    TextInside,
    SymbolTextInside
};

struct FamilyInfo {
    FontKind font;
    // Applies to the printer alone. On the Chart window every family is turned when the glyph
    // position's mode is 1, whatever this flag says.
    bool rotates_on_paper;
    bool printer_not_bold;
    std::string_view title;  // full title of the fatal message
    // Only glyph_family tells the two codes apart; text_family passes code_colour in monochrome as
    // well, which is why the text families carry the same code twice.
    std::string_view code_monochrome;
    std::string_view code_colour;
};

FamilyInfo info(Family family) {
    switch (family) {
        case Family::GlyphInside:
            return {FontKind::Symbol, true, false, "Fatal Error in DISPLAY GLYPH INSIDE", "QZ43", "QZ44"};
        case Family::GlyphOutside:
            return {FontKind::Symbol, false, false, "Fatal Error in DISPLAY GLYPH outside", "QZ45", "QZ46"};
        case Family::SignGlyphInside:
            return {FontKind::Symbol, true, false, "Fatal Error in DISPLAY GLYPH INSIDE", "QZ47", "QZ48"};
        case Family::NameOutside:
            return {FontKind::Text, false, false, "Fatal Error in DISPLAY NAME OUTSIDE", "QZ49", "QZ49"};
        case Family::GreekTextOutside:
            return {FontKind::Greek, false, true, "Fatal Error in DISPLAY TEXT OUTSIDE", "QZ50", "QZ50"};
        case Family::TextOutside:
            return {FontKind::Text, false, true, "Fatal Error in DISPLAY TEXT OUTSIDE", "QZ51", "QZ51"};
        case Family::TextInside:
            return {FontKind::Text, false, false, "Fatal Error in DISPLAY TEXT INSIDE", "QZ52", "QZ52"};
        case Family::SymbolTextInside:
            return {FontKind::Symbol, true, false, "Fatal Error in DISPLAY TEXT INSIDE", "QZ53", "QZ53"};
    }
    // Reached only by a value outside the enumeration, as every family returns above.
    return {};
}

[[noreturn]] void family_fatal(Canvas& canvas, std::string_view title, std::string_view code) {
    Message message{std::string(title), fatal_code_text(code), MessageIcon::Information,
                    MessageButtons::Ok};
    canvas.messages.show(message);
    canvas.messages.end_program(message);
    std::abort();  // end_program never returns
}

// Sets the drawing colour: the printer's, else the window of the destination, where
// a name that is none of the five selects the biography window.
void set_drawing_colour(Canvas& canvas, Colour colour) {
    if (canvas.display.print_to_printer) {
        paper(canvas).set_fore_colour(colour);
        return;
    }
    Surface* window = window_surface(canvas.display, canvas.display.display_destination);
    if (window == nullptr) window = window_surface(canvas.display, "AB");
    // The pointer cannot be null here: "AB" is a known name, and for a known name window_surface
    // throws rather than returning null.
    window->set_fore_colour(colour);
}

// Draws text at (x, y) on the current device, turned by the glyph position where
// this primitive turns on that device.
void output_text(Canvas& canvas, Family family, float x, float y, const std::string& text,
                 std::string_view code, const Colour* colour = nullptr) {
    const FamilyInfo fi = info(family);
    const GlyphPosition& gp = canvas.display.glyph_position;
    if (canvas.display.print_to_printer) {
        Surface& surface = paper(canvas);
        if (colour != nullptr) surface.set_fore_colour(*colour);
        surface.set_font(fi.font);
        // Done after set_font, so that the text is printed without bold whatever weight the
        // surface had before.
        if (fi.printer_not_bold) surface.set_bold(false);
        // In turned mode the stored glyph position replaces x and y, so the advance that
        // glyph_family adds for each character has no effect on where the text lands. The
        // alignment is used on paper only; the window's turned text below is given none.
        if (gp.mode == 1 && fi.rotates_on_paper) {
            surface.print_rotated_text(gp.x, gp.y, text, gp.angle, gp.alignment);
        } else {
            surface.print_text(x, y, text);
        }
        return;
    }
    Surface* window = window_surface(canvas.display, canvas.display.display_destination);
    // An unknown destination ends the program here; the fallback to the biography window in
    // set_drawing_colour covers the colour only.
    if (window == nullptr) family_fatal(canvas, fi.title, code);
    if (colour != nullptr) window->set_fore_colour(*colour);
    if (family == Family::GlyphOutside && canvas.display.display_destination == "AB") {
        window->set_bold(false);
    }
    window->set_font(fi.font);
    if (is_chart_window(canvas) && gp.mode == 1) {
        display_rotated_text(canvas, text, gp.x, gp.y, gp.angle);
    } else {
        window->print_text(x, y, text);
    }
}

Colour sign_ring_colour(const Canvas& canvas, unsigned char code) {
    static constexpr std::string_view fields[12] = {
        "aries_g", "Taurus_g", "Gemini_g", "Cancer_g", "Leo_g", "Virgo_g", "Libra_g",
        "Scorpio_g", "Sagitarius_g", "Capricorn_g", "Aquarius_g", "Pisces_g"};
    // The codes 209 to 220 index the twelve fields in zodiac order: code 213 gives index 4,
    // "Leo_g". Any other code is coloured like inside text.
    if (code >= 209 && code <= 220) return canvas.sources.colour(fields[code - 209]);
    return canvas.sources.colour("text_inside");
}

// The glyph primitives: one colour per character, each character after the last
// by its measured width; in monochrome the whole text at once.
void glyph_family(Canvas& canvas, Family family, float x, float y, const std::string& glyph) {
    const FamilyInfo fi = info(family);
    trapped([&] {
        float cx = x;
        // One colour serves all characters, so the text goes out in a single call and no widths
        // are measured.
        if (monochrome(canvas)) {
            const Colour colour = monochrome_colour(canvas);
            set_drawing_colour(canvas, colour);
            // In monochrome only GlyphInside records its colour in the display state. In colour,
            // inside and outside glyphs both do, leaving the colour of the last character, and
            // sign glyphs leave the record untouched.
            if (family == Family::GlyphInside) canvas.display.glyph_colour = colour;
            output_text(canvas, family, cx, y, glyph, fi.code_monochrome);
            return;
        }
        float width = 0.0f;
        float height = 0.0f;
        for (const char ch : glyph) {
            // The cast keeps codes above 127 positive where char is signed; the colour tables are
            // keyed by 0 to 255.
            const auto code = static_cast<unsigned char>(ch);
            Colour colour;
            if (family == Family::SignGlyphInside) {
                colour = sign_ring_colour(canvas, code);
            } else {
                const GlyphColumn column =
                    family == Family::GlyphInside ? GlyphColumn::Inside : GlyphColumn::Outside;
                colour = canvas.sources.colour(glyph_colour_field(canvas, code, column));
                canvas.display.glyph_colour = colour;
            }
            set_drawing_colour(canvas, colour);
            const std::string one(1, ch);
            output_text(canvas, family, cx, y, one, fi.code_colour);
            // The width is taken in the symbol font, which is the font of all three glyph
            // families, so the advance fits what was drawn. Two glyphs 10 and 12 wide from x = 100
            // are drawn at 100 and 110, and a third would start at 122. A failed measurement keeps
            // the previous character's width, or 0 for the first.
            display_symbol_text_w_h(canvas, one, 1.0f, width, height);
            cx += width;
        }
    });
}

// Draws the whole string in one colour taken from the named field. In monochrome the field is not
// looked up at all, so its name then has no influence.
void text_family(Canvas& canvas, Family family, float x, float y, const std::string& text,
                 std::string_view field) {
    const FamilyInfo fi = info(family);
    trapped([&] {
        const Colour colour =
            monochrome(canvas) ? monochrome_colour(canvas) : canvas.sources.colour(field);
        set_drawing_colour(canvas, colour);
        output_text(canvas, family, x, y, text, fi.code_colour);
    });
}

// Measures at the font size last set on the surface, and leaves the measured font selected. If the
// surface fails, the caller's width and height may keep their former values, so they should be
// initialised before the call.
void text_extent(Canvas& canvas, FontKind font, std::string_view code, const std::string& text,
                 float factor, float& width, float& height) {
    trapped([&] {
        Surface& surface = current_surface(canvas, "DISPLAY TEXT W H", code);
        surface.set_font(font);
        // The factor stretches the height alone, as line spacing: a height of 10 with factor 1.5
        // gives 15, while the width stays as measured.
        height = surface.text_height(text) * factor;
        width = surface.text_width(text);
    });
}

// Gives the shortest digits that read back as the same float, so 0.005f becomes "0.005" rather
// than its longer double expansion. to_chars writes no terminator, hence the length comes from
// result.ptr; 32 characters are enough for any float.
std::string single_text(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

// Has two different failures that callers rely on: a name that is none of the five returns null,
// so each caller can choose its own message or fallback, while a known name without a window
// throws error 91. The comparison is case-sensitive.
Surface* window_surface(const DisplayState& display, const std::string& destination) {
    Surface* const* slot = nullptr;
    if (destination == "Chart") slot = &display.surfaces.chart_display;
    else if (destination == "AB") slot = &display.surfaces.ab_display;
    else if (destination == "Listings") slot = &display.surfaces.listings_display;
    else if (destination == "Similars") slot = &display.surfaces.similars_display;
    else if (destination == "Phenomena") slot = &display.surfaces.phenomena_display;
    else return nullptr;
    if (*slot == nullptr) {
        throw RuntimeError(kObjectNotSet, "Object variable or With block variable not set");
    }
    return *slot;
}

// ---- Display state, drawing area and page geometry -------------------------------

void initialise_display(Canvas& canvas, float& width, float& height) {
    // Checked ahead of the trap, so an unknown name is reported instead of being abandoned
    // silently, and the window pointer below can be used without a test for null.
    if (!canvas.display.print_to_printer &&
        (canvas.display.display_destination != "Chart" &&
         canvas.display.display_destination != "AB" &&
         canvas.display.display_destination != "Listings" &&
         canvas.display.display_destination != "Similars" &&
         canvas.display.display_destination != "Phenomena")) {
        fatal_error(canvas.messages, "INITIALISE DISPLAY",
                    fatal_error_number_text("QZ62-Error ", 0, ""));
    }
    // If the device fails, width and height may keep what the caller passed in; set_display_area
    // then goes on with the size of an earlier call.
    trapped([&] {
        if (canvas.display.print_to_printer) {
            Surface& surface = paper(canvas);
            height = surface.scale_height();
            width = surface.scale_width();
            return;
        }
        Surface* window = window_surface(canvas.display, canvas.display.display_destination);
        window->show_and_clear();
        height = window->scale_height();
        width = window->scale_width();
        // The Chart window gives up the lowest twentieth of its height: 800 units become 760.
        if (is_chart_window(canvas)) height = static_cast<float>(height * 0.95);
    });
}

// Must run again whenever the device or the page shape changes, since the title and the layout
// read the edges stored here. The window branch leaves a margin of one hundredth on each side: a
// width of 1000 gives edges at 10 and 990.
void set_display_area(Canvas& canvas) {
    DisplayState& d = canvas.display;
    initialise_display(canvas, d.drawable_width, d.drawable_height);
    float left, right, top, bottom;
    if (d.print_to_printer) {
        Surface& surface = paper(canvas);
        left = surface.left_offset() + 10.0f;
        right = left + d.drawable_width - 10.0f;
        top = surface.top_offset() + 10.0f;
        bottom = top + d.drawable_height;
        // The longer side of the page is held to 1.4 times the shorter one, upright for the round
        // shape and lying otherwise. The page is only ever cut down to that ratio, by moving the
        // bottom or the right edge.
        constexpr float k = 1.4f;
        const double w = static_cast<double>(right) - left;
        const double h = static_cast<double>(bottom) - top;
        if (d.round_page_shape) {
            // With a width of 1000, a height of 1500 is over 1400, so the bottom moves up to top +
            // 1400. A height of 1300 is not, so the right edge moves in to left + 928.6.
            if (to_single(h) >= to_single(k * w)) {
                bottom = static_cast<float>(top + k * w);
            } else {
                right = static_cast<float>(left + h / k);
            }
        } else {
            // With a width of 1000, a height of 800 allows 1120, so the bottom moves up to top +
            // 714.3. A height of 500 allows only 700, so the right edge moves in to left + 700.
            if (to_single(k * h) >= to_single(w)) {
                bottom = static_cast<float>(top + w / k);
            } else {
                right = static_cast<float>(left + k * h);
            }
        }
    } else {
        left = d.drawable_width / 100.0f;
        right = d.drawable_width - left;
        top = d.drawable_height / 100.0f;
        bottom = d.drawable_height - top;
        if (is_chart_window(canvas)) {
            window_surface(d, "Chart")->set_background(kChartBackground);
        }
    }
    d.drawing_area[area::left] = left;
    d.drawing_area[area::right] = right;
    d.drawing_area[area::top] = top;
    d.drawing_area[area::bottom] = bottom;
    d.drawing_area[area::page_right] = right;
    d.drawing_area[area::page_top] = top;
    d.drawing_area[area::page_bottom] = bottom;
    // The title reads the page's left edge, so it is set before the title is printed.
    d.drawing_area[area::page_left] = left;
    if (d.print_to_printer) {
        if (d.chart_key == "star calender") {
            // The star calender gets no title but a wider left margin, a tenth of the drawable
            // width: a left of 10 on a width of 1000 becomes 110. The two listings get neither.
            d.drawing_area[area::left] = left + d.drawable_width / 10.0f;
        } else if (d.chart_key != "planetary listing" && d.chart_key != "aspects listing") {
            display_chart_title(canvas);
        }
        // display_chart_title raises page_bottom to make room for its lines; copying it back keeps
        // the chart above them. Without a title the value is unchanged.
        d.drawing_area[area::bottom] = d.drawing_area[area::page_bottom];
    }
    // Takes over the shifted left edge of the star calender; for all other charts the two are
    // already equal.
    d.drawing_area[area::page_left] = d.drawing_area[area::left];
}

// Ends the page only. The drawing area and the font stay as stored, and a missing printer raises
// an error here instead of being ignored.
void print_new_page(Canvas& canvas) { printer(canvas).end_page(); }

// May be called when there is no printer. The flag is cleared last, and from then on the
// primitives draw on the window of the destination again; if end_document throws, the flag stays
// set.
void finish_printing(Canvas& canvas) {
    if (canvas.display.surfaces.printer != nullptr) canvas.display.surfaces.printer->end_document();
    canvas.display.print_to_printer = false;
}

// Prints the owner's line at the foot of a printed page and raises page_bottom by the room it
// takes. Each call takes that room again, so it belongs once after the page edges are set, as in
// set_display_area. On a window it does nothing.
void display_chart_title(Canvas& canvas) {
    DisplayState& d = canvas.display;
    if (!d.print_to_printer) return;
    const OwnerFields owner = canvas.sources.owner();
    const float page_left = d.drawing_area[area::page_left];
    const float page_width = d.drawing_area[area::page_right] - page_left;
    float w = 0.0f;
    float h = 0.0f;
    if (d.round_page_shape) {
        // The size follows the page width, so the title keeps its proportion on any paper: a width
        // of 18000 gives 10 points here, and 21000 gives 10 in the other layout.
        float size = page_width / 1800.0f;
        display_font_size(canvas, size);
        display_text_w_h(canvas, "ABC", 1.0f, w, h);
        const float half = page_width / 2.0f;
        // Two lines of text and half a line of space: with a line height of 200 the bottom rises
        // by 500, the first line starts at the new bottom and the second 200 below it. The font
        // size must already be set, as h is measured with it.
        d.drawing_area[area::page_bottom] -= 2.5f * h;
        std::string line1 = "VelMorak Chart";
        if (!blank(owner.user_name)) line1 += " by: " + owner.user_name;
        if (!blank(owner.telephone)) line1 += " - T:" + owner.telephone;
        // Measured again because centring needs the width of the finished line, not that of the
        // sample.
        display_text_w_h(canvas, line1, 1.0f, w, h);
        display_text_outside(canvas, page_left + half - w / 2.0f, d.drawing_area[area::page_bottom],
                             line1);
        std::string line2 = blank(owner.address[0]) ? std::string() : owner.address[0];
        for (int i = 1; i < 4; ++i) {
            if (!blank(owner.address[i])) line2 += ", " + owner.address[i];
        }
        display_text_w_h(canvas, line2, 1.0f, w, h);
        display_text_outside(canvas, page_left + half - w / 2.0f,
                             d.drawing_area[area::page_bottom] + h, line2);
    } else {
        float size = page_width / 2100.0f;
        display_font_size(canvas, size);
        display_text_w_h(canvas, "ABC", 1.0f, w, h);
        // A single line needs only one and a half line heights. It starts at the left edge, so its
        // width is not measured.
        d.drawing_area[area::page_bottom] -= 1.5f * h;
        std::string line = "Velmorak Chart";
        if (!blank(owner.user_name)) line += " by: " + owner.user_name;
        for (const std::string& address : owner.address) {
            if (!blank(address)) line += ", " + address;
        }
        if (!blank(owner.telephone)) line += " - T:" + owner.telephone;
        display_text_outside(canvas, page_left, d.drawing_area[area::page_bottom], line);
    }
}

// ---- Lines, circles and line width -------------------------------------------------

void display_line(Canvas& canvas, float x1, float x2, float y1, float y2, Colour& colour,
                  int style) {
    trapped([&] {
        if (monochrome(canvas)) colour = monochrome_colour(canvas);
        Surface& surface = current_surface(canvas, "DISPLAY LINE", "QZ57");
        LineStyle line_style = LineStyle::Solid;
        if (style >= 0 && style <= 5) {
            line_style = static_cast<LineStyle>(style);
        } else if (surface.kind() == SurfaceKind::Window) {
            // The window takes the codes 0 to 5 only; the printer draws any other solid.
            throw RuntimeError(kInvalidPropertyValue, "Invalid property value");
        }
        surface.line(x1, y1, x2, y2, colour, line_style);
    });
}

// Draws the outline only, leaving the inside as it is. Like display_line, it changes the caller's
// colour variable in monochrome.
void display_circle(Canvas& canvas, float x, float y, float radius, Colour& colour) {
    trapped([&] {
        if (monochrome(canvas)) colour = monochrome_colour(canvas);
        Surface& surface = current_surface(canvas, "DISPLAY CIRCLE", "QZ54");
        surface.circle(x, y, radius, colour, std::nullopt);
    });
}

void display_filled_circle(Canvas& canvas, float x, float y, float radius, Colour colour) {
    trapped([&] {
        // No disc is filled in monochrome, since whatever is drawn over it in the same single
        // colour could not be seen.
        if (monochrome(canvas)) return;
        Surface& surface = current_surface(canvas, "DISPLAY CIRCLE", "QZ55");
        surface.circle(x, y, radius, std::nullopt, colour);
    });
}

void display_line_width(Canvas& canvas, float factor) {
    trapped([&] {
        const bool on_paper = canvas.display.print_to_printer;
        int option = on_paper ? canvas.sources.option_printer_line_width()
                              : canvas.sources.option_screen_line_width();
        if (option < 1) option = 1;  // a missing or nonsensical option draws hairlines
        // Halves round to the even neighbour: option 3 with factor 0.5 is 1.5 and gives 2, option
        // 5 gives 2.5 and also 2, and option 1 gives 0.
        const int width = static_cast<int>(round_half_even(option * static_cast<double>(factor)));
        Surface& surface = current_surface(canvas, "DISPLAY LINE WIDTH", "QZ58");
        surface.set_line_width(width);
    });
}

// ---- Font size, text extents, line height, effective display options ---------------

void display_font_size(Canvas& canvas, float& size) {
    if (size < 0.01f) {
        canvas.messages.show("FONT SIZE ERROR",
                             "Font Size = " + single_text(size) + "\r\n" +
                                 "Please report this error to Wessikar giving full details of "
                                 "the preceeding steps\r\n"
                                 "Click OK to continue",
                             MessageIcon::None, MessageButtons::Ok);
        size = 6.0f;
    }
    trapped([&] {
        // Stored before the surface is looked up, so the record changes even if the device fails.
        // rotated_text_offset works from this record, not from the surface.
        canvas.display.current_font_size = size;
        Surface& surface = current_surface(canvas, "DISPLAY FONT SIZE", "QZ56");
        surface.set_font_size(size);
    });
}

void display_text_w_h(Canvas& canvas, const std::string& text, float factor, float& width,
                      float& height) {
    text_extent(canvas, FontKind::Text, "QZ59", text, factor, width, height);
}

void display_symbol_text_w_h(Canvas& canvas, const std::string& text, float factor,
                             float& width, float& height) {
    text_extent(canvas, FontKind::Symbol, "QZ60", text, factor, width, height);
}

void display_greek_text_w_h(Canvas& canvas, const std::string& text, float factor, float& width,
                            float& height) {
    text_extent(canvas, FontKind::Greek, "QZ59", text, factor, width, height);
}

// Leaves the font size at 20 and the symbol font selected, so callers have to set their own size
// afterwards.
void measure_text_line_height(Canvas& canvas) {
    float size = 20.0f;
    display_font_size(canvas, size);
    float width = 0.0f;
    float height = 0.0f;
    display_symbol_text_w_h(canvas, "ABC", 1.0f, width, height);
    canvas.display.text_line_height = height;
}

// Turns a row height into the font size that fills it, by proportion: if 20 points make a line of
// 400, a row of 200 gets 10 points. measure_text_line_height must have stored a height other than
// zero first, and for the same device.
float row_font_size(const DisplayState& display, float row) {
    // text_line_height is the line of the glyph font at 20 points.
    return row * 20.0f / display.text_line_height;
}

// Works out the options for one chart without changing the user's settings. The detail can only
// lower the plan degrees: a setting of 3 with detail 1 gives 1, with detail 5 it stays 3. A centre
// of 0 or more replaces the user's choice, and a negative one keeps it.
void set_effective_display_options(Canvas& canvas, int detail, int centre) {
    int plan_degs = canvas.sources.display_plan_degs();
    if (detail < plan_degs) plan_degs = detail;
    canvas.display.effective_plan_degs = plan_degs;
    int chart_centre = canvas.sources.display_keldra();
    if (centre >= 0) chart_centre = centre;
    canvas.display.effective_chart_centre = chart_centre;
}

// ---- Colour rule and device colour sets --------------------------------------------

bool monochrome(const Canvas& canvas) {
    const std::optional<bool> print_colour = canvas.sources.option_print_colour();
    return (print_colour.has_value() && !*print_colour) ||
           canvas.sources.active_colour_set() == "None";
}

Colour monochrome_colour(const Canvas& canvas) {
    return canvas.display.print_to_printer ? kBlack : kWhite;
}

void load_colour_sets(Canvas& canvas) {
    DisplayState& d = canvas.display;
    d.display_colour_set = canvas.sources.display_colour_set();
    d.print_colour_set = canvas.sources.print_colour_set();
    const std::string& name = d.print_to_printer ? d.print_colour_set : d.display_colour_set;
    // When the set is already active nothing is read, and the two backgrounds keep their values as
    // well.
    if (name == canvas.sources.active_colour_set()) return;
    // The questions below go to the sources, so the new set has to be read before them.
    canvas.sources.read_colour_set(name);
    if (monochrome(canvas)) {
        d.display_background = monochrome_colour(canvas);
        d.print_background = monochrome_colour(canvas);
    } else {
        d.display_background = canvas.sources.colour("Lines_inside");
        d.print_background = canvas.sources.colour("lines_outside");
    }
}

// Looks up a colour without drawing, from the first character alone; an empty glyph is coloured
// like inside text. The Lookup column can differ from what the drawing primitives use: code 119
// gives "text_inside" here, but "sun" when drawn inside and "sun_o" outside.
void get_glyph_colour(Canvas& canvas, const std::string& glyph, Colour& colour) {
    if (monochrome(canvas)) {
        colour = monochrome_colour(canvas);
        return;
    }
    const unsigned char code = glyph.empty() ? 0 : static_cast<unsigned char>(glyph[0]);
    const std::string field =
        glyph.empty() ? std::string("text_inside") : glyph_colour_field(canvas, code, GlyphColumn::Lookup);
    colour = canvas.sources.colour(field);
}

void get_line_colour(Canvas& canvas, Colour& colour) {
    colour = monochrome(canvas) ? monochrome_colour(canvas) : canvas.sources.colour("text_inside");
}

// Maps a glyph code to its colour field by table. An empty result means that the code has no fixed
// entry, and glyph_colour_field relies on that to go on to the stars and sigils.
std::string fixed_glyph_colour_field(unsigned char code, GlyphColumn column) {
    static constexpr std::string_view bodies[10] = {"sun",     "moon",   "mercury", "venus",
                                                    "mars",    "jupiter", "saturn", "uranus",
                                                    "neptune", "pluto"};
    static constexpr std::string_view signs[12] = {
        "aries", "taurus", "gemini", "cancer", "leo", "virgo", "libra", "scorpio",
        "sagitarius", "capricorn", "aquarius", "pisces"};
    static constexpr std::string_view aspects_in[11] = {
        "conjunction", "Semisextile", "semisquare", "sextile", "quintile", "Square",
        "trine", "sesquiquadrate", "biquintile", "quincunx", "opposition"};
    static constexpr std::string_view aspects_out[11] = {
        "conjunction_o", "semisextile_o", "semisquare_o", "sextile_o", "quintile_o", "square_o",
        "trine_o", "sesquiquadrate_o", "biquintile_o", "quincunx_o", "opposition_o"};
    const bool out = column == GlyphColumn::Outside;
    const bool lookup = column == GlyphColumn::Lookup;
    // One row of the table: the field inside (lookup and display) and outside.
    auto row = [&](std::string_view inside, std::string_view outside) {
        return std::string(out ? outside : inside);
    };
    // For the codes whose lookup field differs from the one used when drawing inside; row gives
    // both the same.
    auto row3 = [&](std::string_view get, std::string_view inside, std::string_view outside) {
        return std::string(lookup ? get : out ? outside : inside);
    };
    if (code >= 161 && code <= 170) {
        // The code minus 161 is the index: 163 gives "mercury", and "mercury_o" outside.
        const std::string name(bodies[code - 161]);
        return out ? name + "_o" : name;
    }
    if (code >= 209 && code <= 220) {
        // These fields end in "_i" or "_o", separate from the "_g" fields that sign_ring_colour
        // uses, so the same sign can have another colour in the ring.
        return std::string(signs[code - 209]) + (out ? "_o" : "_i");
    }
    // Both tables must keep the same order, as one index serves both: code 195 gives "sextile"
    // inside and "sextile_o" outside.
    if (code >= 192 && code <= 202) return row(aspects_in[code - 192], aspects_out[code - 192]);
    switch (code) {
        case 171: return row("earth", "earth_o");
        case 172:
        case 173: return row("chiron", "chiron_o");
        case 223: return row("quaoar", "quaoar_o");
        case 224: return row("sedna", "sedna_o");
        case 225: return row("moon", "moon_o");
        case 226: case 227: case 228: case 229: return row("asteroids", "asteroids_outside");
        case 176: case 177: case 244: case 245: return row("node", "node_o");
        case 180: case 181: case 246: case 247: return row("Perigee", "perigee_o");
        case 242: case 243: return row("Perigee", "text_outside");
        case 117: case 118: case 121: case 122: return row3("text_inside", "node", "node_o");
        case 119: case 123: case 124: case 190: return row3("text_inside", "sun", "sun_o");
        case 120: case 191: return row3("text_inside", "moon", "moon_o");
        case 238: case 239: return row("ascendant", "ascendant_o");
        case 240: case 241: return row("mc", "mc_o");
        case 203: case 204: case 205: return row("septile", "septile_o");
        case 206: case 207: case 208: return row("Nonile", "nonile_o");
        case 230: case 231: return row("conjunction", "text_outside");
        case 232: case 233: return row("Square", "text_outside");
        case 234: case 235: case 236: case 237: return row("text_inside", "text_outside");
        default: return {};
    }
}

// The first match decides: fixed table, chart stars, fixed point sigils, then the plain text
// field. A star that shares a code with the fixed table therefore gets the table's colour.
std::string glyph_colour_field(const Canvas& canvas, unsigned char code, GlyphColumn column) {
    std::string field = fixed_glyph_colour_field(code, column);
    if (!field.empty()) return field;
    const std::string one(1, static_cast<char>(code));
    const bool out = column == GlyphColumn::Outside;
    for (const std::string& star : canvas.sources.chart_star_glyphs()) {
        // The whole entry is compared with one character, so an empty or longer entry cannot
        // match.
        if (star == one) return out ? "stars_in_charts_outside" : "stars_in_charts";
    }
    // A plain lookup passes over the sigils, so get_glyph_colour returns the text colour for a
    // glyph that display_glyph_inside draws in the star colour.
    if (column != GlyphColumn::Lookup) {
        for (const std::string& sigil : canvas.sources.fixed_point_sigils()) {
            if (sigil == one) return out ? "stars_in_charts_outside" : "stars_in_charts";
        }
    }
    return out ? "text_outside" : "text_inside";
}

// ---- Glyph and text primitives -----------------------------------------------------

void display_glyph_inside(Canvas& canvas, float x, float y, const std::string& glyph) {
    glyph_family(canvas, Family::GlyphInside, x, y, glyph);
}

void display_glyph_outside(Canvas& canvas, float x, float y, const std::string& glyph) {
    glyph_family(canvas, Family::GlyphOutside, x, y, glyph);
}

// Colours the twelve signs by their ring fields and every other character like inside text,
// without consulting the star or sigil lists.
void display_sign_glyph_inside(Canvas& canvas, float x, float y, const std::string& glyph) {
    glyph_family(canvas, Family::SignGlyphInside, x, y, glyph);
}

void display_name_outside(Canvas& canvas, float x, float y, const std::string& text) {
    text_family(canvas, Family::NameOutside, x, y, text, "name_outside");
}

void display_greek_text_outside(Canvas& canvas, float x, float y, const std::string& text) {
    text_family(canvas, Family::GreekTextOutside, x, y, text, "text_outside");
}

void display_text_outside(Canvas& canvas, float x, float y, const std::string& text) {
    text_family(canvas, Family::TextOutside, x, y, text, "text_outside");
}

void display_text_inside(Canvas& canvas, float x, float y, const std::string& text) {
    text_family(canvas, Family::TextInside, x, y, text, "text_inside");
}

// Uses the caller's colour as it is, in monochrome too, unlike the other text primitives; a caller
// that wants the monochrome rule has to apply it first.
void display_symbol_text_inside(Canvas& canvas, float x, float y, const std::string& text,
                                Colour colour) {
    trapped([&] {
        output_text(canvas, Family::SymbolTextInside, x, y, text, "QZ53", &colour);
    });
}

// Draws a sector between two angles in radians, the shorter way round. start and end are rewritten
// on the way, so a caller that needs them again must keep copies. There is no trap here, so
// surface errors reach the caller, and the colour is used unchanged in monochrome.
void display_arc(Canvas& canvas, float x, float y, float radius, double& start, double& end,
                 Colour colour) {
    start = modulo_two_pi_single(static_cast<float>(start));
    // The end is drawn back by 0.05 degrees: 60.05 becomes 60. An end at 0 turns slightly
    // negative, which the modulo for b and the signed difference below both take up.
    end = modulo_two_pi_single(static_cast<float>(end)) - 0.05 * kRadPerDeg;
    // a and b are the same two directions counted the opposite way round, in degrees, for the
    // printer: 30 and 60 become 330 and 300.
    float a = modulo_360_single(static_cast<float>(360.0 - start * kDegPerRad));
    float b = modulo_360_single(static_cast<float>(360.0 - end * kDegPerRad));
    const float span = signed_difference_rad_single(static_cast<float>(end), static_cast<float>(start));
    end = start + span;
    // From here start is the larger angle. The window gets both negated, which puts them in rising
    // order: for 30 and 60 degrees, start becomes 60 and end 30.
    if (end > start) std::swap(start, end);
    // Two turns are enough, since start is below one turn and the span adds at most half a turn.
    // In the example, start becomes -300 and end -330 degrees, so the window's pie runs from 300
    // to 330.
    for (int i = 0; i < 2; ++i) {
        if (start > 0) start -= kTwoPi;
    }
    for (int i = 0; i < 2; ++i) {
        if (end > 0) end -= kTwoPi;
    }
    if (canvas.display.print_to_printer) {
        // One step is enough, as adding the span takes the angle less than a turn out of range.
        // Exactly 360 is left alone.
        auto in_range = [](float& angle) {
            if (angle < 0) angle += 360.0f;
            if (angle > 360) angle -= 360.0f;
        };
        in_range(a);
        const double span_degrees = signed_difference_deg_from_single(b, a);
        // Rebuilt from the signed span so that a and b do not straddle the zero point when they
        // are compared. In the example, 330 and a span of -30 give 300, and the swap yields 300 to
        // 330, the same sector as on the window.
        b = static_cast<float>(a + span_degrees);
        if (a > b) std::swap(a, b);
        in_range(a);
        in_range(b);
        paper(canvas).pie(x, y, radius, a, b, colour, colour);
        return;
    }
    Surface* window = window_surface(canvas.display, canvas.display.display_destination);
    if (window == nullptr) fatal(canvas, "DISPLAY ARC", "QZ41");
    // The window's arc runs counter-clockwise from -start to -end and draws both radii.
    const std::optional<Colour> outline =
        is_chart_window(canvas) ? std::optional<Colour>(colour) : std::nullopt;
    window->pie(x, y, radius, -start * kDegPerRad, -end * kDegPerRad, colour, outline);
}

// ---- Rotated glyph output ----------------------------------------------------------

RotatedOffset rotated_text_offset(float font_size, int angle) {
    const double s = font_size * 20.0;
    const double r = std::sqrt(s * s);
    const double dx0 = round_half_even(r * std::cos(kPi / 4.0) * 0.5);
    const double dy0 = round_half_even(-r * std::sin(kPi / 4.0) * 0.5);
    const double a = angle * kRadPerDeg;
    // The second factor runs from 0.5 to 1, so the vertical shift has full weight for level text
    // and half weight for upright text; for dx it is the other way round.
    const double dy = round_half_even((r * std::sin(a) - dy0) * (0.5 * std::fabs(std::cos(a)) + 0.5));
    const double dx = round_half_even((dx0 - r * std::cos(a)) * (0.5 * std::fabs(std::sin(a)) + 0.5));
    return {static_cast<float>(dx), static_cast<float>(dy)};
}

void display_rotated_text(Canvas& canvas, const std::string& text, float x, float y, int angle) {
    to_int16(angle * 10.0);  // the font's escapement is held in tenths of a degree
    const RotatedOffset offset = rotated_text_offset(canvas.display.current_font_size, angle);
    // Draws on the Chart window whatever the destination; output_text calls this only when the two
    // agree. The font and colour must already be set on that window, and the size must be the one
    // recorded by display_font_size, or the shift will not fit the text.
    Surface* window = window_surface(canvas.display, "Chart");
    window->print_turned_text(x + offset.dx, y + offset.dy, angle, text);
}

}  // namespace velmorak
