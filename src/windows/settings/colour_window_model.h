#pragma once
// The rules of the colour set editor "COLOURS": the screen or printer sets of table
// "colour" listed by device, one set opened into the editor's own copy (the loaded
// colours that drawings use are never touched), its 133 swatches and six boxes bound
// to the record's fields, the defaults of a new set, SAVE, DELETE, EXIT and the save
// question. The Qt window paints the swatches from this model and forwards clicks.

#include "data/colour_set_records.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmorak {

class Program;

inline constexpr const char* kScreenColoursCaption =
    "COLOURS SETS USED TO DISPLAY CHARTS AND TABLES ETC. ON THE SCREEN";
inline constexpr const char* kPrinterColoursCaption =
    "COLOURS SETS FOR PRINTING CHARTS AND DATA ETC. ON A COLOUR PRINTER";
inline constexpr const char* kNoColourSetsToEdit = "NO COLOUR SETS TO EDIT";

// The page backgrounds the tables' glyph swatches are shown on: dark blue on the
// screen, white on paper (colours are red + 256 green + 65536 blue).
inline constexpr std::int32_t kScreenTableBackground = 0x400000;
inline constexpr std::int32_t kPaperTableBackground = 0xFFFFFF;

enum class SwatchKind {
    glyph,       // a glyph (or "MC", "AS") drawn in the colour
    background,  // a rectangle of the miniature chart filled with the colour; a small button beside it
    element,     // a sample filled with the colour beside a captioned button
};

// Where a swatch stands in the window.
enum class SwatchPlace {
    sign_ring,        // the twelve signs around the miniature chart: background and glyph
    chart_square,     // the chart's and the inner chart's backgrounds
    inside_sign,      // a sign's glyph inside the chart
    body,             // bodies and points, between the chart's two squares
    aspect,           // aspects and eclipses, inside the inner square
    chart_element,    // "Select colours for the following in chart:"
    table_element,    // "Set colours for the following in tables:"
    table_glyph,      // "Glyph colours in tables"
};

struct ColourSwatch {
    std::string_view control;  // what the user clicks
    std::string_view sample;   // what shows the colour (the glyph label itself for a glyph)
    std::string_view field;    // the record field it edits
    SwatchKind kind;
    SwatchPlace place;
    int glyph;                 // a glyph swatch's chart-font code; 0 for a text or a button
    std::string_view caption;  // a glyph swatch's text ("MC", "AS") or an element button's caption
    std::int32_t Colours::*colour;
};

inline constexpr int kColourSwatchCount = 133;
// Every colour field has exactly one swatch.
const std::vector<ColourSwatch>& colour_swatches();

// The six check boxes of a set: the five flags and "Display colours" (the device).
struct ColourFlagBox {
    std::string_view control, caption;
    std::int16_t Colours::*flag;  // null for display_colours (display_or_printer)
};
const std::array<ColourFlagBox, 6>& colour_flag_boxes();

// A new set of the device, as NEW SET starts it: the monochrome defaults with the
// given mega-star colour, the table colours white on the screen and black on paper.
ColourSetRecord new_colour_set(std::int16_t device, std::int32_t mega_stars);

struct ColourWindowHooks {
    std::function<void(const std::vector<std::string>&)> show_errors;
    // EXIT: hide the window and show the main window.
    std::function<void()> leave;
};

class ColourWindowModel {
public:
    ColourWindowModel(Program& program, ColourWindowHooks hooks);

    // The main window's "DISPLAY COLOURS" (device 1) or "PRINTER COLOURS" (0): no set
    // open, the list filled with the device's sets.
    void open(std::int16_t device);
    // Each activation: the tables' glyphs on the device's page background.
    void activate();
    void fill_list();
    // A set chosen in the list.
    void choose(const std::string& name);
    void new_set();
    void save();
    void delete_set();
    // EXIT, also a close asked of the window system.
    void exit();

    // The user's edits of the open set.
    void set_name(std::string text);
    void pick_colour(int swatch, std::int32_t colour);
    void set_flag(int box, bool ticked);
    std::int32_t colour(int swatch) const;
    bool flag(int box) const;

    std::int16_t device = 1;
    std::string caption;
    std::vector<std::string> set_list;
    bool panel = false;  // COLOUR_SET_FRAME: a set is open
    ColourSetRecord set; // the open set
    bool name_enabled = true;
    bool delete_visible = true;
    std::optional<db::Bookmark> colour_set_bookmark;
    bool colour_set_saved = false;
    std::int32_t table_glyph_background = kScreenTableBackground;
    std::string focus;

private:
    // The question before a set is left; false when the leaving stops.
    bool settle_open_set();

    Program& program_;
    ColourWindowHooks hooks_;
    // The mega-star colour of the set read last (by this editor or for a drawing).
    std::int32_t last_mega_stars_ = 0;
};

}  // namespace velmorak
