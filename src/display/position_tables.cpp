#include "display/position_tables.h"

#include "core/angle_text.h"
#include "core/coordinates.h"

namespace velmorak {
namespace {

using side_table::Column;

Column glyph_column(const std::string* glyphs, int first, int last, int row_shift = 0) {
    Column column{"Pl", {}, false};
    for (int i = first; i <= last; ++i) column.cells.emplace_back(i - row_shift, glyphs[i]);
    return column;
}

}  // namespace

void draw_positions_table(SideTableContext& t, float x, float top, float bottom, float factor) {
    const PositionLists& p = t.calculation.position_lists;
    const int n = p.geo_count;
    const float pitch = side_table::start_frame(t, top, bottom, factor, n + 1);
    Column position{"Position", {}, false};
    Column retrograde{"R", {}, true};
    for (int i = 1; i <= n; ++i) {
        position.cells.emplace_back(i, format_zodiac_position_dm(p.geo_longitudes[i], t.sign_mode));
        if (i >= 3) retrograde.cells.emplace_back(i, p.geo_retrograde[i]);
    }
    side_table::draw_columns(t, x, top, pitch, factor,
                             {glyph_column(p.geo_glyphs.data(), 1, n), position, retrograde}, n + 1);
}

void draw_helio_positions_table(SideTableContext& t, float x, float top, float bottom, float factor) {
    const PositionLists& p = t.calculation.position_lists;
    const int n = p.helio_count;
    side_table::start_frame(t, top, bottom, factor, n + 1);
    const float pitch = side_table::measured_pitch(t, factor);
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
    const float pitch = side_table::measured_pitch(t, factor);
    Column position{"Position", {}, false};
    Column retrograde{"R", {}, true};
    for (int i = 1; i <= n; ++i) {
        position.cells.emplace_back(i, format_zodiac_position_dm(p.lemni_longitudes[i], t.sign_mode));
        if (i >= 3) retrograde.cells.emplace_back(i, p.lemni_retrograde[i]);
    }
    side_table::draw_columns(t, x, top, pitch, factor,
                             {glyph_column(p.lemni_glyphs.data(), 1, n), position, retrograde}, n + 1);
}

void draw_latitudes_declinations_table(SideTableContext& t, float x, float top, float bottom,
                                       float factor) {
    const PositionLists& p = t.calculation.position_lists;
    const int n = p.geo_base_count;
    // A heading row and n bodies: the ruling ends at the bottom passed in.
    side_table::start_frame(t, top, bottom, factor, n + 1);
    const float pitch = side_table::measured_pitch(t, factor);
    Column latitude{" Lat.", {}, false};
    Column declination{"Decl.", {}, false};
    for (int i = 1; i <= n; ++i) {
        double right_ascension = 0.0;
        double decl = 0.0;
        convert_ecliptic_to_equatorial(t.calculation, p.geo_longitudes[i], p.geo_latitudes[i],
                                       right_ascension, decl);
        if (i >= 2) latitude.cells.emplace_back(i, format_latitude_compact(p.geo_latitudes[i]));
        declination.cells.emplace_back(i, format_latitude_compact(decl));
    }
    side_table::draw_columns(t, x, top, pitch, factor,
                             {glyph_column(p.geo_glyphs.data(), 1, n), latitude, declination}, n + 1);
}

void draw_helio_latitudes_table(SideTableContext& t, float x, float top, float bottom, float factor) {
    const PositionLists& p = t.calculation.position_lists;
    const int n = p.helio_count;
    side_table::start_frame(t, top, bottom, factor, n);
    const float pitch = side_table::measured_pitch(t, factor);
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
    const float pitch = side_table::measured_pitch(t, factor);
    Column nodes{"Nodes", {}, false};
    Column perihelia{"Perih.", {}, false};
    for (int i = 1; i <= n; ++i) {
        if (i >= 2) nodes.cells.emplace_back(i, format_zodiac_position_dm(p.helio_nodes[i], t.sign_mode));
        perihelia.cells.emplace_back(i, format_zodiac_position_dm(p.helio_perihelia[i], t.sign_mode));
    }
    side_table::draw_columns(t, x, top, pitch, factor,
                             {glyph_column(p.helio_glyphs.data(), 1, n), nodes, perihelia}, n + 1);
}

}  // namespace velmorak
