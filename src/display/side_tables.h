#pragma once
// The ruled tables printed beside a chart: what they share. Every table turns a band
// of the page (left edge, top, bottom, size factor) into rows, a font size, columns
// and ruling, and leaves its right edge for the next table to be placed from.

#include "core/calculation_state.h"
#include "display/canvas.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmorak {

// What the side tables leave behind for the page that places them.
struct SideTableState {
    // Half the width of a space in the font of the table drawn last: the gap between
    // a column's left line and its texts.
    float table_line_offset = 0.0f;
    // The x of the rightmost vertical line of the table or grid drawn last.
    float table_right_edge = 0.0f;
    // Bodies counted by mode (1 cardinal, 2 fixed, 3 mutable) and element (1 fire,
    // 2 earth, 3 air, 4 water); index 0 unused in both.
    std::array<std::array<std::int16_t, 5>, 4> element_mode_counts{};
};

// The drawing context of one side table.
struct SideTableContext {
    Canvas& canvas;
    CalculationState& calculation;
    SideTableState& tables;
    // Positions as degrees within a sign followed by its glyph.
    bool sign_mode = true;
    // Entries 1..12: where each sign of the current zodiac begins, in degrees.
    std::array<float, 13> sign_boundaries{};
    // The x no table reaches past (the right edge of the page); 0 for none. A table
    // too wide for the room left of it is drawn in a smaller font, in the same rows.
    float right_limit = 0.0f;
    // Work out the table's font, columns and right edge without drawing anything.
    bool measure_only = false;
};

namespace side_table {

// One column of a single-chart table: its heading and its cells by row.
struct Column {
    std::string heading;
    std::vector<std::pair<int, std::string>> cells;  // (row, text); empty texts skipped
    bool retrograde_marks = false;                   // as wide as "R " at least
};

// Font of a table of `rows` rows between top and bottom: sets chart_scale and the
// current font size, and table_line_offset; returns the nominal row pitch. A row holds
// one whole line of the table's font, so no text reaches over a row's rules.
float start_frame(SideTableContext& t, float top, float bottom, float factor, int rows);
// The row pitch measured from the table's font ("ABC" after " "): one line of it.
float measured_pitch(SideTableContext& t);
float symbol_width(SideTableContext& t, const std::string& text, float factor);
float text_width(SideTableContext& t, const std::string& text, float factor);
// A ruling line in the colour of lines outside the wheel, width code 0.
void rule(SideTableContext& t, float x1, float x2, float y1, float y2);
// Texts of a table: headings in the text font, cells in the symbol font.
void heading(SideTableContext& t, float x, float y, const std::string& text);
void cell(SideTableContext& t, float x, float y, const std::string& text);

// When a table measured at the current font would reach past right_limit, sets a
// smaller font (chart_scale and table_line_offset with it) so that it fits, and
// returns true; right_at_font gives the table's right edge at the font in force.
bool fit_to_limit(SideTableContext& t, float x, float factor, const std::function<float()>& right_at_font);

// The width a table would take, from a measuring pass that draws nothing and leaves
// the shared values (fonts, edges) as they were.
float table_width(SideTableContext& t, float x, const std::function<void(SideTableContext&)>& draw);

// Draws the columns from x: headings in row 0, cells in rows 1 and down, pitch p;
// rules `ruled_rows` rows from top. Each column is as wide as its widest text with an
// inset on both sides, so no heading or cell reaches past the column's right line.
// Sets table_right_edge and returns it.
float draw_columns(SideTableContext& t, float x, float top, float pitch, float factor,
                   const std::vector<Column>& columns, int ruled_rows);

}  // namespace side_table
}  // namespace velmorak
