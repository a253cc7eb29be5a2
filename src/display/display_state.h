#pragma once
// Where and how the next chart or listing is drawn.

#include <array>
#include <cstdint>
#include <string>

namespace velmorak {

class Surface;
class PrintControl;

using DisplayColour = std::int32_t;  // same as Colour in display/surface.h

// The five display windows and the printing control, attached by the windows that
// own them. Not owned here.
struct DisplaySurfaces {
    Surface* chart_display = nullptr;      // "Chart"
    Surface* ab_display = nullptr;         // "AB"
    Surface* listings_display = nullptr;   // "Listings"
    Surface* similars_display = nullptr;   // "Similars"
    Surface* phenomena_display = nullptr;  // "Phenomena"
    PrintControl* printer = nullptr;
};

// The point, angle and mode of the next glyph turned to follow the wheel.
struct GlyphPosition {
    float x = 0.0f;
    float y = 0.0f;
    std::int16_t angle = 0;      // whole degrees counter-clockwise, 0..359
    std::int16_t alignment = 0;  // 0, 1 or 2: passed to the printer's rotated text
    std::int16_t mode = 0;       // 1 = rotated-glyph mode on
};

// Indexes of drawing_area (1-based, as the page routines name them).
namespace area {
inline constexpr int left = 1, right = 2, top = 3, bottom = 4;
inline constexpr int page_left = 5, page_right = 6, page_top = 7, page_bottom = 8;
inline constexpr int radius = 9;
}  // namespace area

struct DisplayState {
    std::string chart_key;
    std::string display_destination;  // "Chart", "AB", "Listings", "Similars", "Phenomena"
    std::string world_view;
    std::string return_window;
    bool print_to_printer = false;
    bool round_page_shape = true;  // portrait page; false: landscape

    float drawable_width = 0.0f;
    float drawable_height = 0.0f;
    // Entries 1..9 (entry 0 unused): the free rectangle (left, right, top, bottom),
    // the page rectangle as prepared (left, right, top, bottom), the wheel radius.
    std::array<float, 10> drawing_area{};
    float chart_scale = 1.0f;
    float text_line_height = 0.0f;
    float current_font_size = 0.0f;

    // Effective display options: 0 glyph only, 1 degrees, 2 full position; and
    // 0 nothing, 1 aspect lines, 2 event data in the centre of a wheel.
    int effective_plan_degs = 0;
    int effective_chart_centre = 0;

    // Colour rule.
    std::string display_colour_set;
    std::string print_colour_set;
    DisplayColour display_background = 0;  // lines and circles inside charts
    DisplayColour print_background = 0;    // lines in tables and lists
    DisplayColour glyph_colour = 0;        // colour of the last glyph drawn

    GlyphPosition glyph_position;

    DisplaySurfaces surfaces;
};

}  // namespace velmorak
