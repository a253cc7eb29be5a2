/*
 * Sizes, fits and draws ruled tables. start_frame() derives the font from the row height, and
 * draw_columns() then measures the columns, has fit_to_limit() shrink the font if they reach too
 * far, and draws texts and rules. The font size and table_line_offset are shared state that the
 * widths depend on, so a width holds only for the font it was measured in. With measure_only set,
 * the same steps run and change that state, but nothing is drawn.
 */
#include "display/side_tables.h"

#include <algorithm>

namespace velmorak::side_table {

// rows must be above zero, as it divides the height: 1000 to 4000 in 12 rows gives a pitch of 250.
// The font is set before the space is measured, because the offset is half a space in that font.
float start_frame(SideTableContext& t, float top, float bottom, float factor, int rows) {
    DisplayState& d = t.canvas.display;
    const float p0 = (bottom - top) / static_cast<float>(rows);
    d.chart_scale = row_font_size(d, p0);
    display_font_size(t.canvas, d.chart_scale);
    float w = 0.0f;
    float h = 0.0f;
    display_symbol_text_w_h(t.canvas, " ", factor, w, h);
    t.tables.table_line_offset = w / 2.0f;
    return p0;
}

float measured_pitch(SideTableContext& t) {
    float w = 0.0f;
    float h = 0.0f;
    display_symbol_text_w_h(t.canvas, " ", 1.0f, w, h);
    display_symbol_text_w_h(t.canvas, "ABC", 1.0f, w, h);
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

// Takes both x values first and then both y values, unlike Surface::line().
void rule(SideTableContext& t, float x1, float x2, float y1, float y2) {
    if (t.measure_only) return;
    Colour colour = t.canvas.sources.colour("lines_outside");
    display_line(t.canvas, x1, x2, y1, y2, colour, 0);
}

void heading(SideTableContext& t, float x, float y, const std::string& text) {
    if (!t.measure_only) display_text_outside(t.canvas, x, y, text);
}

void cell(SideTableContext& t, float x, float y, const std::string& text) {
    if (!t.measure_only) display_glyph_outside(t.canvas, x, y, text);
}

// Scales the font by the room over the width, less 1% as a margin: from x 1000 with limit 3000 and
// right edge 5000, the factor is 2000 / 4000 * 0.99 = 0.495. The offset is measured again each
// pass because right_at_font may include it. True means the font changed; after three passes the
// table may still be too wide.
bool fit_to_limit(SideTableContext& t, float x, float factor, const std::function<float()>& right_at_font) {
    if (t.right_limit <= 0.0f) return false;
    DisplayState& d = t.canvas.display;
    bool changed = false;
    // Widths follow the font size; a second pass takes up the devices' rounding.
    for (int pass = 0; pass < 3; ++pass) {
        const float right = right_at_font();
        // An edge at or left of x also stops the loop, which keeps the division below from being
        // by zero.
        if (right <= t.right_limit || right <= x) break;
        const float room = std::max(t.right_limit - x, 0.0f);
        d.chart_scale = std::max(d.chart_scale * room / (right - x) * 0.99f, 0.01f);
        display_font_size(t.canvas, d.chart_scale);
        t.tables.table_line_offset = symbol_width(t, " ", factor) / 2.0f;
        changed = true;
    }
    return changed;
}

float table_width(SideTableContext& t, float x, const std::function<void(SideTableContext&)>& draw) {
    DisplayState& d = t.canvas.display;
    const SideTableState kept = t.tables;
    const float scale = d.chart_scale;
    float size = d.current_font_size;
    // The copy still refers to the same canvas and tables, so draw changes the shared values. The
    // width is therefore read before they are put back, and draw must set table_right_edge. A
    // limit of 0 keeps the fit from shrinking the table.
    SideTableContext measuring = t;
    measuring.measure_only = true;
    measuring.right_limit = 0.0f;
    draw(measuring);
    const float width = t.tables.table_right_edge - x;
    t.tables = kept;
    d.chart_scale = scale;
    if (size >= 0.01f) display_font_size(t.canvas, size);
    return width;
}

float draw_columns(SideTableContext& t, float x, float top, float pitch, float factor,
                   const std::vector<Column>& columns, int ruled_rows) {
    auto widths = [&] {
        const float inset = t.tables.table_line_offset;
        std::vector<float> out;
        for (const Column& column : columns) {
            float width = 0.0f;
            if (!column.heading.empty()) width = 2.0f * inset + text_width(t, column.heading, factor);
            for (const auto& [row, text] : column.cells) {
                // The leading space is as wide as the two insets together, so cells get the same
                // margins as headings.
                if (!text.empty()) width = std::max(width, symbol_width(t, " " + text, factor));
            }
            if (column.retrograde_marks) width = std::max(width, symbol_width(t, "R ", factor));
            out.push_back(width);
        }
        return out;
    };
    auto right_of = [&](const std::vector<float>& w) {
        float right = x;
        for (float width : w) right += width;
        return right;
    };
    fit_to_limit(t, x, factor, [&] { return right_of(widths()); });
    // Measured again because the fit may have changed the font and the inset; the pitch stays as
    // given.
    const std::vector<float> column_widths = widths();
    const float inset = t.tables.table_line_offset;

    std::vector<float> edges{x};
    float left = x;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const Column& column = columns[k];
        if (!column.heading.empty()) heading(t, left + inset, top, column.heading);
        for (const auto& [row, text] : column.cells) {
            if (!text.empty()) cell(t, left + inset, top + static_cast<float>(row) * pitch, text);
        }
        left += column_widths[k];
        edges.push_back(left);
    }
    const float right = left;
    const float bottom = top + static_cast<float>(ruled_rows) * pitch;
    for (float edge : edges) rule(t, edge, edge, top, bottom);
    // One more line than rows, to close the last one: 12 rows of 250 from 1000 end with a line at
    // 4000.
    for (int k = 0; k <= ruled_rows; ++k) {
        const float y = top + static_cast<float>(k) * pitch;
        rule(t, x, right, y, y);
    }
    t.tables.table_right_edge = right;
    return right;
}

}  // namespace velmorak::side_table
