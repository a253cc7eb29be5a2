/*
 * Turns the calculated position lists into side tables: each function starts a frame for its
 * number of lines, fills columns with pairs of row number and text, and hands them to
 * side_table::draw_columns. The single-chart tables read the lists as they stand, so the chart
 * must have been calculated beforehand. The two-chart tables run the calculations themselves
 * through calculate_bi_wheel_chart; because both charts land in the same lists, copy_chart saves
 * each result before merged_cells lines them up on common rows. List entries count from 1, and row
 * 0 is left to the headings.
 */
#include "display/position_tables.h"

#include "core/angle_text.h"
#include "core/coordinates.h"

namespace velmorak {
namespace {

using side_table::Column;

// Entry i goes to row i - row_shift. With first = 2 and a shift of 1, entry 2 fills row 1, so a
// table can leave out the first body without a gap. When last is below first the column has no
// cells.
Column glyph_column(const std::string* glyphs, int first, int last, int row_shift = 0) {
    Column column{"Pl", {}, false};
    for (int i = first; i <= last; ++i) column.cells.emplace_back(i - row_shift, glyphs[i]);
    return column;
}

}  // namespace

void draw_positions_table(SideTableContext& t, float x, float top, float bottom, float factor) {
    const PositionLists& p = t.calculation.position_lists;
    const int n = p.geo_count;
    // One line for the heading and one per body: 12 bodies need 13 lines. The same total goes to
    // draw_columns below, and the two must agree for the texts to sit on the ruling.
    const float pitch = side_table::start_frame(t, top, bottom, factor, n + 1);
    Column position{"Position", {}, false};
    Column retrograde{"R", {}, true};
    for (int i = 1; i <= n; ++i) {
        position.cells.emplace_back(i, format_zodiac_position_dm(p.geo_longitudes[i], t.sign_mode));
        // Entries 1 and 2 are the Sun and the Moon, which are never retrograde, so their rows get
        // no cell.
        if (i >= 3) retrograde.cells.emplace_back(i, p.geo_retrograde[i]);
    }
    side_table::draw_columns(t, x, top, pitch, factor,
                             {glyph_column(p.geo_glyphs.data(), 1, n), position, retrograde}, n + 1);
}

void draw_helio_positions_table(SideTableContext& t, float x, float top, float bottom, float factor) {
    const PositionLists& p = t.calculation.position_lists;
    const int n = p.helio_count;
    side_table::start_frame(t, top, bottom, factor, n + 1);
    const float pitch = side_table::measured_pitch(t);
    Column position{"Position", {}, false};
    for (int i = 1; i <= n; ++i) {
        position.cells.emplace_back(i, format_zodiac_position_dm(p.helio_longitudes[i], t.sign_mode));
    }
    side_table::draw_columns(t, x, top, pitch, factor,
                             {glyph_column(p.helio_glyphs.data(), 1, n), position}, n + 1);
}

void draw_lemni_positions_table(SideTableContext& t, float x, float top, float bottom, float factor) {
    const PositionLists& p = t.calculation.position_lists;
    const int n = p.lemni_count;
    side_table::start_frame(t, top, bottom, factor, n + 1);
    const float pitch = side_table::measured_pitch(t);
    Column position{"Position", {}, false};
    Column retrograde{"R", {}, true};
    for (int i = 1; i <= n; ++i) {
        position.cells.emplace_back(i, format_zodiac_position_dm(p.lemni_longitudes[i], t.sign_mode));
        // As in the geocentric table, the first two rows get no mark cell.
        if (i >= 3) retrograde.cells.emplace_back(i, p.lemni_retrograde[i]);
    }
    side_table::draw_columns(t, x, top, pitch, factor,
                             {glyph_column(p.lemni_glyphs.data(), 1, n), position, retrograde}, n + 1);
}

void draw_latitudes_declinations_table(SideTableContext& t, float x, float top, float bottom,
                                       float factor) {
    const PositionLists& p = t.calculation.position_lists;
    // The rows follow geo_base_count, not the geo_count of the position table, so the two tables
    // can differ in length.
    const int n = p.geo_base_count;
    // A heading row and n bodies: the ruling ends at the bottom passed in.
    side_table::start_frame(t, top, bottom, factor, n + 1);
    const float pitch = side_table::measured_pitch(t);
    Column latitude{" Lat.", {}, false};
    Column declination{"Decl.", {}, false};
    for (int i = 1; i <= n; ++i) {
        double right_ascension = 0.0;
        double decl = 0.0;
        // Declination depends on longitude and latitude together: a body at longitude 90 degrees
        // and latitude 0 stands about 23.4 degrees north. The right ascension is returned by the
        // same call but has no column here.
        convert_ecliptic_to_equatorial(t.calculation, p.geo_longitudes[i], p.geo_latitudes[i],
                                       right_ascension, decl);
        // Entry 1 is the Sun, whose ecliptic latitude is practically zero, so only its declination
        // is shown.
        if (i >= 2) latitude.cells.emplace_back(i, format_latitude_compact(p.geo_latitudes[i]));
        declination.cells.emplace_back(i, format_latitude_compact(decl));
    }
    side_table::draw_columns(t, x, top, pitch, factor,
                             {glyph_column(p.geo_glyphs.data(), 1, n), latitude, declination}, n + 1);
}

void draw_helio_latitudes_table(SideTableContext& t, float x, float top, float bottom, float factor) {
    const PositionLists& p = t.calculation.position_lists;
    const int n = p.helio_count;
    // The first entry is left out, so n lines are the heading and n - 1 bodies: with n = 10,
    // entries 2 to 10 fill rows 1 to 9. Both the latitude cells and the glyph column shift by one,
    // and they must do so together.
    side_table::start_frame(t, top, bottom, factor, n);
    const float pitch = side_table::measured_pitch(t);
    Column latitude{" Lat.", {}, false};
    for (int i = 2; i <= n; ++i) {
        latitude.cells.emplace_back(i - 1, format_latitude_compact(p.helio_latitudes[i]));
    }
    side_table::draw_columns(t, x, top, pitch, factor,
                             {glyph_column(p.helio_glyphs.data(), 2, n, 1), latitude}, n);
}

void draw_nodes_perihelia_table(SideTableContext& t, float x, float top, float bottom, float factor) {
    const PositionLists& p = t.calculation.position_lists;
    const int n = p.helio_base_count;
    side_table::start_frame(t, top, bottom, factor, n + 1);
    const float pitch = side_table::measured_pitch(t);
    Column nodes{"Nodes", {}, false};
    Column perihelia{"Perih.", {}, false};
    for (int i = 1; i <= n; ++i) {
        // Entry 1 gets a perihelion but no node; its row stays, so the later rows need no shift.
        if (i >= 2) nodes.cells.emplace_back(i, format_zodiac_position_dm(p.helio_nodes[i], t.sign_mode));
        perihelia.cells.emplace_back(i, format_zodiac_position_dm(p.helio_perihelia[i], t.sign_mode));
    }
    side_table::draw_columns(t, x, top, pitch, factor,
                             {glyph_column(p.helio_glyphs.data(), 1, n), nodes, perihelia}, n + 1);
}

void calculate_bi_wheel_chart(TwoCharts& charts, std::int16_t slot) {
    const std::string& kind = charts.chart_slots.at(1, slot);
    // Only the first ten characters count and case matters: "Progressed:" matches, while a shorter
    // text simply compares unequal. Without the matching callback nothing is calculated, and the
    // lists keep what they held.
    if (kind.compare(0, 10, "Progressed") == 0) {
        if (charts.calculate_progressed_event) {
            charts.calculate_progressed_event(charts.chart_slots.predictive_slot, slot);
        }
    } else if (charts.calculate_chart) {
        charts.calculate_chart(slot);
    }
}

namespace {

// An owned copy of one chart's list, since calculating the other chart overwrites the originals.
// Each vector starts with a filler at index 0, so entry i sits at index i as in the position
// lists.
struct ChartCopy {
    int count = 0;
    std::vector<double> longitudes{0.0};
    std::vector<std::string> glyphs{std::string()};
    std::vector<std::string> retrograde{std::string()};
};

ChartCopy copy_chart(const PositionLists& p, bool helio) {
    ChartCopy c;
    c.count = helio ? p.helio_count : p.geo_count;
    for (int i = 1; i <= c.count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        c.longitudes.push_back(helio ? p.helio_longitudes[k] : p.geo_longitudes[k]);
        c.glyphs.push_back(helio ? p.helio_glyphs[k] : p.geo_glyphs[k]);
        // Heliocentric lists get empty marks, so the three vectors stay equally long.
        c.retrograde.push_back(helio ? std::string() : p.geo_retrograde[k]);
    }
    return c;
}

// One chart's cells down the rows: a cursor walks the chart's list from `first`,
// taking a row when the row's glyph is the cursor's body.
std::vector<std::pair<int, std::string>> merged_cells(const ChartCopy& chart, const std::vector<std::string>& rows,
                                                      int first, bool marks, bool sign_mode) {
    std::vector<std::pair<int, std::string>> cells;
    // The cursor moves on only after a match, so both lists must name their common bodies in the
    // same order. With rows A, B, C, D and a chart holding A, B, D, row 3 stays empty and D falls
    // on row 4. A chart body that has no row at or below the cursor stops it, and the rows after
    // it stay empty.
    int j = first;
    for (int i = first; i < static_cast<int>(rows.size()); ++i) {
        if (j <= chart.count && chart.glyphs[static_cast<std::size_t>(j)] == rows[static_cast<std::size_t>(i)]) {
            cells.emplace_back(i, marks ? chart.retrograde[static_cast<std::size_t>(j)]
                                        : format_zodiac_position_dm(chart.longitudes[static_cast<std::size_t>(j)],
                                                                    sign_mode));
            ++j;
        }
    }
    return cells;
}

void draw_double_table(SideTableContext& t, TwoCharts& charts, bool helio, float x, float top, float bottom,
                       float factor) {
    // The outer chart is calculated first and the inner last, because the lists must hold the
    // inner chart when the table is done.
    calculate_bi_wheel_chart(charts, charts.chart_slots.second_chart_slot);
    const ChartCopy outer = copy_chart(t.calculation.position_lists, helio);
    calculate_bi_wheel_chart(charts, charts.chart_slots.first_chart_slot);
    const ChartCopy inner = copy_chart(t.calculation.position_lists, helio);
    const ChartCopy& leading = inner.count <= outer.count ? outer : inner;
    const int n = leading.count;
    // The filler at index 0 comes along, so the rows have n + 1 elements and merged_cells walks
    // rows 1 to n.
    std::vector<std::string> rows(leading.glyphs.begin(), leading.glyphs.end());

    // Two lines come on top of the bodies, the title and the column headings: 12 bodies make 14
    // lines, of which draw_columns gets 13, starting below the title.
    const float pitch = side_table::start_frame(t, top, bottom, factor, n + 2);
    float w = 0.0f;
    float h = 0.0f;
    // The title takes a whole line above the ruled rows.
    display_symbol_text_w_h(t.canvas, " ", 1.0f, w, h);
    side_table::heading(t, x, top, helio ? "   OUTER INNER" : "   OUTER   INNER");
    const float y0 = top + h;

    side_table::Column glyphs{"Pl", {}, false};
    for (int i = 1; i <= n; ++i) glyphs.cells.emplace_back(i, rows[static_cast<std::size_t>(i)]);
    std::vector<side_table::Column> columns{glyphs};
    // Outer before inner, to match the order of the words in the title.
    for (const ChartCopy* chart : {&outer, &inner}) {
        columns.push_back({"Position", merged_cells(*chart, rows, 1, false, t.sign_mode), false});
        // The Sun and the Moon never carry a mark.
        if (!helio) columns.push_back({"R", merged_cells(*chart, rows, 3, true, t.sign_mode), true});
    }
    side_table::draw_columns(t, x, y0, pitch, factor, columns, n + 1);
}

}  // namespace

void draw_double_positions_table(SideTableContext& t, TwoCharts& charts, float x, float top, float bottom,
                                 float factor) {
    draw_double_table(t, charts, false, x, top, bottom, factor);
}

void draw_helio_double_positions_table(SideTableContext& t, TwoCharts& charts, float x, float top, float bottom,
                                       float factor) {
    draw_double_table(t, charts, true, x, top, bottom, factor);
}

}  // namespace velmorak
