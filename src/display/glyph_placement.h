#pragma once
// Glyph placement around one circle of a wheel: the points of the chart point table
// are sorted into 360 one-degree slots, crowded glyphs are pushed apart (house-cusp
// markers stand fixed as barriers), and every labelled point is drawn once: its
// glyph, a tick from its exact place to the glyph and, by the detail level, its
// position in degrees or degrees and minutes.

#include "display/canvas.h"
#include "display/chart_points.h"

#include <array>
#include <cstdint>
#include <string>

namespace velmorak {

// Slot s (1..360) stands for the wheel angle s degrees (360 for 0 degrees). A slot
// holds "" (free), " " (a house-cusp marker) or a point's label.
struct PlotSlots {
    std::array<std::string, 361> plot_texts{};
    std::array<float, 361> plot_longitudes{};

    void clear();
    bool free(int slot) const { return plot_texts[slot].empty(); }
    bool marker(int slot) const { return plot_texts[slot] == " "; }
};

// The options the placement reads at the moment of drawing.
struct PlotSettings {
    std::int16_t zodiac_direction = 1;  // +1 anticlockwise, -1 clockwise
    bool sign_mode = true;
};

// The slot of a longitude in degrees: Int(longitude + 0.5) brought into 1..360.
int plot_slot(float longitude);

// The look-ahead of a glyph in slots for glyphs of height glyph_size on a circle of
// the radius: atan(G / radius / 2) in degrees plus 0.5, rounded half to even.
int glyph_separation(float glyph_size, float radius);
// The look-ahead that keeps the glyphs of the table apart as they are drawn on the
// circle of the given radius: one glyph's extent along the circle (its width when it
// stands upright to the circle at detail 0, else its symbol box, which the degree text
// follows outwards), a tenth of a glyph between neighbours, in slots.
int drawn_glyph_separation(Canvas& canvas, const ChartPointTable& table, float circle, float font_size,
                           int detail);
// The font size a label is drawn in: 0.9 of the ring's font for one glyph, 0.6 for a
// glyph with its node or apsis mark.
float label_font_size(const std::string& label, float font_size);
// The distance markers keep: w at detail 1 and 2, Int(w / 1.8 + 0.5) at detail 0.
int marker_separation(int w, int detail);

// Phase 1: every labelled entry into its slot, in entry order; points at the 0/360
// degree seam are shifted by 360 (written back into the table) so that they sort
// beside their neighbours across the seam; a point landing among occupied slots is
// inserted in longitude order, the later of two equal longitudes above.
void slot_chart_points(ChartPointTable& table, PlotSlots& slots);

// Phase 2: sweeps that push glyphs apart until none has another within w slots (a
// marker within w2), with the cusp adjustment every 28 passes; at most 101 passes.
void spread_plot_slots(PlotSlots& slots, int w, int w2);

// The whole placement and drawing. rotation in degrees (the rotation the table's
// longitudes include); side +1 inside the circle, -1 outside.
void plot_planets(Canvas& canvas, ChartPointTable& table, PlotSlots& slots,
                  const PlotSettings& settings, float centre_x, float centre_y, float radius,
                  float font_size, double rotation, int side);

// The kind of chart point a glyph stands for and its colour in the loaded colour set:
// 1 body or point, 2 node or apsis, 3 angle, 4 aspect, 5 sign, 0 anything else (with
// the text_inside colour). Printing without colour gives black for every glyph.
void get_glyph_class_colour(Canvas& canvas, const std::string& glyph, Colour& colour,
                            std::int16_t& glyph_class);

}  // namespace velmorak
