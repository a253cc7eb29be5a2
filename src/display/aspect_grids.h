#pragma once
// The aspect grids beside a chart: for every pair of bodies, the aspect between them
// and its orb. Triangular grids pair one list with itself, the geo/helio grid pairs
// the display list (columns) with the heliocentric list (rows).

#include "display/side_tables.h"

#include <array>
#include <cstdint>
#include <string>

namespace velmorak {

// GeoCross and HelioCross pair the bodies of the first (inner) chart of a bi-wheel
// (columns) with those of the second (outer) chart (rows).
enum class AspectGridKind { Geo, Helio, Lemni, GeoHelio, GeoCross, HelioCross };

// One cell of an aspect matrix as the grids read it.
struct AspectGridCell {
    std::string digraph;  // empty: no aspect within orb
    std::string glyph;    // may be blank
    float orb = 0.0f;     // degrees
};

// The aspect matrices the grids read: built afresh for the positions in memory, then
// read cell by cell (row body, column body), both 1-based.
class AspectGridSource {
public:
    virtual ~AspectGridSource() = default;
    virtual void build(AspectGridKind kind) = 0;
    virtual AspectGridCell cell(AspectGridKind kind, int row, int column) const = 0;
    // After a cross build: the body counts of the first and the second chart, and the
    // first chart's glyphs (1-based); the position lists then hold the second chart.
    virtual std::array<std::int16_t, 2> matrix_sizes() const { return {0, 0}; }
    virtual std::string first_chart_glyph(int) const { return {}; }
};

// The two texts of a filled cell: " " and the glyph (or the digraph when the glyph is
// blank), and the orb as degrees and minutes ("10°05'", " 3°00'"). Empty for no aspect.
struct AspectCellTexts {
    std::string aspect;
    std::string orb;
};
AspectCellTexts aspect_cell_texts(const AspectGridCell& cell);

void draw_geo_aspect_grid(SideTableContext& t, AspectGridSource& source, float x, float top,
                          float bottom, float factor);
void draw_helio_aspect_grid(SideTableContext& t, AspectGridSource& source, float x, float top,
                            float bottom, float factor);
void draw_lemni_aspect_grid(SideTableContext& t, AspectGridSource& source, float x, float top,
                            float bottom, float factor);
void draw_geo_helio_aspect_grid(SideTableContext& t, AspectGridSource& source, float x, float top,
                                float bottom, float factor);
// The cross grids of the bi-wheels, titled over the inner chart's columns.
void draw_geo_cross_aspect_grid(SideTableContext& t, AspectGridSource& source, float x, float top,
                                float bottom, float factor);
void draw_helio_cross_aspect_grid(SideTableContext& t, AspectGridSource& source, float x, float top,
                                  float bottom, float factor);

}  // namespace velmorak
