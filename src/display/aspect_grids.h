#pragma once
// The aspect grids beside a chart: for every pair of bodies, the aspect between them
// and its orb. Triangular grids pair one list with itself, the geo/helio grid pairs
// the display list (columns) with the heliocentric list (rows).

#include "display/side_tables.h"

#include <string>

namespace velmorak {

enum class AspectGridKind { Geo, Helio, Lemni, GeoHelio };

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

}  // namespace velmorak
