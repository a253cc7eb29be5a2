/*
 * Draws aspect grids of two shapes: a triangle sets one list against itself, a rectangle one list
 * against another. An entry point picks the lists and the kind, and source.build runs for that
 * kind before a cell is asked for. Then grid_fonts finds sizes that fit between x and the right
 * limit, the texts are drawn, and the rules come last. Lists and cells count from 1, and a cell is
 * asked for by row, then column. The right edge reached is left in table_right_edge.
 */
#include "display/aspect_grids.h"

#include "core/angle_text.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace velmorak {
namespace {

// An empty text counts as blank too, since the search finds nothing in it.
bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// The measures of one grid. The two sizes are set first and measure_cells derives the other three
// from them, so a change of size calls for measuring again.
struct GridFonts {
    float label_size;    // headings and row labels
    float cell_size;     // cell texts
    float cell_width;
    float inset;         // from a column's left rule to its texts
    float label_column;  // from the grid's left edge to its first column's rule
};

// Measures cell texts at the cell size and row labels at the label size, both taken from fonts,
// and leaves the font at the cell size.
void measure_cells(SideTableContext& t, GridFonts& fonts, float factor, const std::vector<std::string>& labels) {
    DisplayState& d = t.canvas.display;
    d.chart_scale = fonts.cell_size;
    display_font_size(t.canvas, d.chart_scale);
    float s = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    display_symbol_text_w_h(t.canvas, " ", factor, s, h);
    display_symbol_text_w_h(t.canvas, "00:00", factor, w, h);
    // The widest orb a cell shows, degrees and minutes with their marks.
    float orb = 0.0f;
    // The marks are joined on as single characters, because within one literal a hex escape would
    // take in the digits that follow it.
    const std::string widest_orb = std::string("00") + '\xF8' + "00" + '\xF9';
    display_symbol_text_w_h(t.canvas, widest_orb, factor, orb, h);
    // Half a space is kept on either side: with a space of 4 and a widest text of 30, a cell is 34
    // wide and its text starts 2 in.
    fonts.inset = s / 2.0f;
    fonts.cell_width = std::max(w, orb) + s;
    // The row labels stand left of the first rule, the widest with half a space to spare.
    float widest = 0.0f;
    float label_size = fonts.label_size;
    display_font_size(t.canvas, label_size);
    for (const std::string& label : labels) {
        display_symbol_text_w_h(t.canvas, label, factor, w, h);
        widest = std::max(widest, w);
    }
    // Measured again, because the space is now that of the label font.
    display_symbol_text_w_h(t.canvas, " ", factor, s, h);
    // At least 0.6 of a cell, even where the labels are short or there are none.
    fonts.label_column = std::max(0.6f * fonts.cell_width, widest + s / 2.0f);
    display_font_size(t.canvas, d.chart_scale);
}

// The fonts of a grid whose rows are row_height apart and that is `cells` cell widths
// wide right of its row labels, from x: a label is one line of a row, a cell's aspect
// and orb two lines of it; smaller when the grid would reach past the right limit.
GridFonts grid_fonts(SideTableContext& t, float row_height, float factor, float x, float cells,
                     const std::vector<std::string>& labels) {
    GridFonts fonts{};
    fonts.label_size = row_font_size(t.canvas.display, row_height);
    fonts.cell_size = fonts.label_size / 2.0f;
    measure_cells(t, fonts, factor, labels);
    // With x at 0 and the limit at 300, a right edge of 400 gives 0.75 times 0.99 and comes in to
    // about 297. Further passes catch texts whose width does not follow the size exactly. If the
    // limit is not right of x, the sizes stay as they are.
    for (int pass = 0; pass < 3 && t.right_limit > x; ++pass) {
        const float right = x + fonts.label_column + cells * fonts.cell_width;
        if (right <= t.right_limit) break;
        const float shrink = (t.right_limit - x) / (right - x) * 0.99f;
        // Both sizes shrink alike, so a label stays twice the size of a cell text.
        fonts.label_size *= shrink;
        fonts.cell_size *= shrink;
        measure_cells(t, fonts, factor, labels);
    }
    return fonts;
}

void set_size(SideTableContext& t, float size) {
    // The scale and the font change together, so that chart_scale tells the size in use.
    t.canvas.display.chart_scale = size;
    display_font_size(t.canvas, t.canvas.display.chart_scale);
}

// A cell whose left rule stands at x: its aspect over its orb, half a space in.
void draw_cell(SideTableContext& t, const GridFonts& fonts, const AspectGridCell& cell, float x, float y,
               float row_height) {
    const AspectCellTexts texts = aspect_cell_texts(cell);
    // A cell without an aspect draws nothing and leaves the font alone. Otherwise the font is left
    // at the cell size, so callers must set the label size again before the next label.
    if (texts.aspect.empty()) return;
    set_size(t, fonts.cell_size);
    display_glyph_outside(t.canvas, x + fonts.inset, y, texts.aspect);
    display_glyph_outside(t.canvas, x + fonts.inset, y + row_height / 2.0f, texts.orb);
}

// Borrows a list whose entries are glyphs[1] to glyphs[count]; glyphs[0] is not used.
struct ListView {
    int count;
    const std::string* glyphs;
};

void draw_triangle(SideTableContext& t, AspectGridSource& source, AspectGridKind kind, ListView list,
                   bool last_heading, float x, float top, float bottom, float factor) {
    source.build(kind);
    // The list needs at least one entry, since the height is divided by n and the row labels run
    // from entry 2 to entry n.
    const int n = list.count;
    const float h = (bottom - top) / static_cast<float>(n);
    // The cells, and the last heading beside the last cell where there is one.
    const float cells = static_cast<float>(n - 1) + (last_heading ? 1.5f : 0.0f);
    // Entry 1 is left out: it heads the first column but has no row of cells.
    const std::vector<std::string> labels(list.glyphs + 2, list.glyphs + n + 1);
    const GridFonts fonts = grid_fonts(t, h, factor, x, cells, labels);
    const float c = fonts.cell_width;
    const float xl = x + fonts.label_column;
    // Half a cell left of the first rule. Adding c / 2 gives a column's left rule, and adding 0.75
    // c a point a quarter of a cell inside the column, where its heading starts.
    const float x0 = xl - 0.5f * c;
    // Row 1 holds just the first heading. Heading i stands in row i, directly above its column's
    // first cell in row i + 1.
    auto row_y = [&](int j) { return top + static_cast<float>(j - 1) * h; };
    for (int i = 1; i <= n - 1; ++i) {
        set_size(t, fonts.label_size);
        display_glyph_outside(t.canvas, x0 + static_cast<float>(i - 1) * c + 0.75f * c, row_y(i), list.glyphs[i]);
        for (int j = i + 1; j <= n; ++j) {
            // The row labels are drawn in the first column's turn, so that each appears once.
            if (i == 1) {
                set_size(t, fonts.label_size);
                display_glyph_outside(t.canvas, x, row_y(j), list.glyphs[j]);
            }
            draw_cell(t, fonts, source.cell(kind, j, i), x0 + static_cast<float>(i - 1) * c + c / 2.0f,
                      row_y(j), h);
        }
    }
    // The last heading stands beside the last cell: the grid reaches to its end.
    float heading_end = 0.0f;
    if (last_heading) {
        set_size(t, fonts.label_size);
        const float hx = x0 + static_cast<float>(n - 1) * c + 0.75f * c;
        display_glyph_outside(t.canvas, hx, row_y(n), list.glyphs[n]);
        float w = 0.0f;
        float unused = 0.0f;
        display_symbol_text_w_h(t.canvas, list.glyphs[n], factor, w, unused);
        heading_end = hx + w;
    }
    set_size(t, fonts.cell_size);
    // The rule under row k is as long as the row below it, which has k cells; the bottom rule
    // closes the last row's n - 1. With n = 4 the lengths are 1, 2, 3 and 3 cells.
    for (int k = 1; k <= n; ++k) {
        const float y = top + static_cast<float>(k) * h;
        const int cells = k == n ? n - 1 : k;
        side_table::rule(t, xl, xl + static_cast<float>(cells) * c, y, y);
    }
    // Upright k closes column k - 1 on its right and starts at that column's first cell; the first
    // upright is the left edge. With n = 4 they start 1, 1, 2 and 3 rows below top, and all end at
    // the bottom.
    for (int k = 1; k <= n; ++k) {
        const float xv = xl + static_cast<float>(k - 1) * c;
        const float y1 = k <= 2 ? top + h : top + static_cast<float>(k - 1) * h;
        side_table::rule(t, xv, xv, y1, top + static_cast<float>(n) * h);
    }
    // The last heading may reach past the last rule, so the farther of the two counts.
    t.tables.table_right_edge = std::max(xl + static_cast<float>(n - 1) * c, heading_end);
}

}  // namespace

AspectCellTexts aspect_cell_texts(const AspectGridCell& cell) {
    // An empty digraph means no aspect. Both texts then stay empty, by which draw_cell knows to
    // draw nothing.
    if (cell.digraph.empty()) return {};
    AspectCellTexts texts;
    // A glyph of nothing but spaces counts as none, and the digraph stands in for it.
    texts.aspect = " " + (blank(cell.glyph) ? cell.digraph : cell.glyph);
    const std::string orb = format_longitude_deg_min(cell.orb);
    // Keeps the last six characters, the length of the orb text measure_cells makes room for. A
    // text of seven loses its first.
    texts.orb = orb.size() > 6 ? orb.substr(orb.size() - 6) : orb;
    return texts;
}

void draw_geo_aspect_grid(SideTableContext& t, AspectGridSource& source, float x, float top,
                          float bottom, float factor) {
    const PositionLists& p = t.calculation.position_lists;
    // Without a last heading the last entry appears just as a row label, and no width is set aside
    // beside the last cell.
    draw_triangle(t, source, AspectGridKind::Geo, {p.display_count, p.display_glyphs.data()}, false, x, top,
                  bottom, factor);
}

void draw_helio_aspect_grid(SideTableContext& t, AspectGridSource& source, float x, float top,
                            float bottom, float factor) {
    const PositionLists& p = t.calculation.position_lists;
    draw_triangle(t, source, AspectGridKind::Helio, {p.helio_count, p.helio_glyphs.data()}, true, x, top,
                  bottom, factor);
}

void draw_lemni_aspect_grid(SideTableContext& t, AspectGridSource& source, float x, float top,
                            float bottom, float factor) {
    const PositionLists& p = t.calculation.position_lists;
    draw_triangle(t, source, AspectGridKind::Lemni, {p.lemni_count, p.lemni_glyphs.data()}, true, x, top,
                  bottom, factor);
}

namespace {

// What draw_rectangle needs to know of one grid. Column and row glyphs both count from 1; the
// columns come through a function because they may be taken from a position list or from the
// source.
struct RectangleGrid {
    AspectGridKind kind;
    int columns;
    int rows;
    std::function<std::string(int)> column_glyph;
    const std::string* row_glyphs;
    const char* title;  // nullptr: none
};

void draw_rectangle(SideTableContext& t, AspectGridSource& source, const RectangleGrid& g, float x, float top,
                    float bottom, float factor) {
    const int nc = g.columns;
    const int nr = g.rows;
    // The headings take one row more. From top 0 to bottom 90 with two rows, h is 30: the headings
    // stand at 0, the rows at 30 and 60, and the rules at 30, 60 and 90.
    const float h = (bottom - top) / static_cast<float>(nr + 1);
    const std::vector<std::string> labels(g.row_glyphs + 1, g.row_glyphs + nr + 1);
    const GridFonts fonts = grid_fonts(t, h, factor, x, static_cast<float>(nc), labels);
    const float c = fonts.cell_width;
    const float xl = x + fonts.label_column;
    if (g.title != nullptr) {
        set_size(t, fonts.cell_size);
        float w = 0.0f;
        float e = 0.0f;
        // Measured for its height e: the title stands that much above top, outside the band given
        // to the grid.
        display_symbol_text_w_h(t.canvas, "00:00", factor, w, e);
        display_text_outside(t.canvas, x, top - e, g.title);
    }
    set_size(t, fonts.label_size);
    for (int i = 1; i <= nc; ++i) {
        display_glyph_outside(t.canvas, xl + static_cast<float>(i - 1) * c + 0.25f * c, top, g.column_glyph(i));
    }
    for (int j = 1; j <= nr; ++j) {
        const float y = top + static_cast<float>(j) * h;
        // Set anew for each row, as the cells of the row before may have left the smaller font.
        set_size(t, fonts.label_size);
        display_glyph_outside(t.canvas, x, y, g.row_glyphs[j]);
        for (int i = 1; i <= nc; ++i) {
            // The texts start on the column's left line, as in the triangular grids,
            // so the first column's texts stay inside the grid.
            draw_cell(t, fonts, source.cell(g.kind, j, i), xl + static_cast<float>(i - 1) * c, y, h);
        }
    }
    set_size(t, fonts.cell_size);
    const float right = xl + static_cast<float>(nc) * c;
    for (int k = 1; k <= nr + 1; ++k) {
        const float y = top + static_cast<float>(k) * h;
        side_table::rule(t, xl, right, y, y);
    }
    // One upright more than there are columns, from under the headings to the bottom.
    for (int k = 1; k <= nc + 1; ++k) {
        const float xv = xl + static_cast<float>(k - 1) * c;
        side_table::rule(t, xv, xv, top + h, top + static_cast<float>(nr + 1) * h);
    }
    t.tables.table_right_edge = right;
}

}  // namespace

void draw_geo_helio_aspect_grid(SideTableContext& t, AspectGridSource& source, float x, float top,
                                float bottom, float factor) {
    const PositionLists& p = t.calculation.position_lists;
    source.build(AspectGridKind::GeoHelio);
    // The geocentric entries head the columns and the heliocentric ones label the rows, so both
    // counts come from the position lists.
    draw_rectangle(t, source,
                   {AspectGridKind::GeoHelio, p.display_count, p.helio_count,
                    [&p](int i) { return p.display_glyphs[static_cast<std::size_t>(i)]; }, p.helio_glyphs.data(),
                    nullptr},
                   x, top, bottom, factor);
}

void draw_geo_cross_aspect_grid(SideTableContext& t, AspectGridSource& source, float x, float top,
                                float bottom, float factor) {
    source.build(AspectGridKind::GeoCross);
    const PositionLists& p = t.calculation.position_lists;
    // matrix_sizes is not told a kind, so it is asked after build. The first size counts the
    // columns, headed by the first chart's glyphs, and the second the rows.
    const auto sizes = source.matrix_sizes();
    draw_rectangle(t, source,
                   {AspectGridKind::GeoCross, sizes[0], sizes[1],
                    [&source](int i) { return source.first_chart_glyph(i); }, p.display_glyphs.data(),
                    "Cross Aspects             INNER PLANETS"},
                   x, top, bottom, factor);
}

void draw_helio_cross_aspect_grid(SideTableContext& t, AspectGridSource& source, float x, float top,
                                  float bottom, float factor) {
    source.build(AspectGridKind::HelioCross);
    const PositionLists& p = t.calculation.position_lists;
    const auto sizes = source.matrix_sizes();
    // The row labels are read from helio_glyphs up to entry sizes[1], so that list must hold at
    // least as many entries as the matrix has rows.
    draw_rectangle(t, source,
                   {AspectGridKind::HelioCross, sizes[0], sizes[1],
                    [&source](int i) { return source.first_chart_glyph(i); }, p.helio_glyphs.data(),
                    "Cross Aspects      INNER PLANETS"},
                   x, top, bottom, factor);
}

}  // namespace velmorak
