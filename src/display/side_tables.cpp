#include "display/side_tables.h"

#include <algorithm>

namespace velmorak::side_table {

float start_frame(SideTableContext& t, float top, float bottom, float factor, int rows) {
    DisplayState& d = t.canvas.display;
    const float p0 = (bottom - top) / static_cast<float>(rows);
    d.chart_scale = p0 * 20.0f / d.text_line_height / factor;
    display_font_size(t.canvas, d.chart_scale);
    float w = 0.0f;
    float h = 0.0f;
    display_symbol_text_w_h(t.canvas, " ", factor, w, h);
    t.tables.table_line_offset = w / 2.0f;
    return p0;
}

float measured_pitch(SideTableContext& t, float factor) {
    float w = 0.0f;
    float h = 0.0f;
    display_symbol_text_w_h(t.canvas, " ", factor, w, h);
    display_symbol_text_w_h(t.canvas, "ABC", factor, w, h);
    return h;
}

float symbol_width(SideTableContext& t, const std::string& text, float factor) {
    float w = 0.0f;
    float h = 0.0f;
    display_symbol_text_w_h(t.canvas, text, factor, w, h);
    return w;
}

float text_width(SideTableContext& t, const std::string& text, float factor) {
    float w = 0.0f;
    float h = 0.0f;
    display_text_w_h(t.canvas, text, factor, w, h);
    return w;
}

void rule(SideTableContext& t, float x1, float x2, float y1, float y2) {
    Colour colour = t.canvas.sources.colour("lines_outside");
    display_line(t.canvas, x1, x2, y1, y2, colour, 0);
}

float draw_columns(SideTableContext& t, float x, float top, float pitch, float factor,
                   const std::vector<Column>& columns, int ruled_rows) {
    const float inset = t.tables.table_line_offset;
    std::vector<float> edges{x};
    float left = x;
    for (const Column& column : columns) {
        float width = 0.0f;
        if (!column.heading.empty()) {
            display_text_outside(t.canvas, left + inset, top, column.heading);
            width = std::max(width, 2.0f * inset + text_width(t, column.heading, factor));
        }
        for (const auto& [row, text] : column.cells) {
            if (text.empty()) continue;
            display_glyph_outside(t.canvas, left + inset, top + static_cast<float>(row) * pitch, text);
            width = std::max(width, symbol_width(t, " " + text, factor));
        }
        if (column.retrograde_marks) width = std::max(width, symbol_width(t, "R ", factor));
        left += width;
        edges.push_back(left);
    }
    const float right = left;
    const float bottom = top + static_cast<float>(ruled_rows) * pitch;
    for (float edge : edges) rule(t, edge, edge, top, bottom);
    for (int k = 0; k <= ruled_rows; ++k) {
        const float y = top + static_cast<float>(k) * pitch;
        rule(t, x, right, y, y);
    }
    t.tables.table_right_edge = right;
    return right;
}

}  // namespace velmorak::side_table
