/*
 * Fills the tables of separations and matching aspects between lists of chart positions. Each
 * builder first dimensions its matrix, which clears it, then writes longitudes and orb classes
 * into the header cells, and only then computes the inner cells from those headers. Most cells go
 * through fill_aspect_cell, which stores the separation and tests it against the aspect set; the
 * node and perihelion matrices run their own test with the element orbs. Matches from all of them
 * end in store_match.
 */
#include "core/aspect_matrices.h"

#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "platform/runtime_error.h"

#include <algorithm>
#include <cmath>

namespace velmorak {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308238;

// The cast matters where char is signed: a code above 127 would otherwise compare as a negative
// number and never match.
bool is_glyph(const std::string& glyph, GlyphCode code) {
    return glyph.size() == 1 && static_cast<unsigned char>(glyph[0]) == code;
}

// The spans are indexed without a check, so k must lie in 1..aspect_count and each span must reach
// that far. Class 0 does not get here, because test_aspect_cell returns first.
float allowance(const AspectDefinitions& a, int k, int pair_class) {
    switch (pair_class) {
        case 1: return a.orbs_sun[k];
        case 2: return a.orbs_moon[k];
        case 3: return a.orbs_planets[k];
        case 4: return a.orbs_elements[k];
        case 5: return a.orbs_stars[k];
        default: return 0.0f;
    }
}

// Overwrites the orb and layers 0 and 1 on each match, but writes layer 2 only for an aspect
// marked for the figure. An earlier figure glyph therefore survives a later match that has no
// mark.
void store_match(AspectMatrix& m, int r, int c, const AspectDefinitions& a, int k, float d, FigureRule rule) {
    m.orb(r, c) = d;
    m.code(r, c, 0) = a.aspect_digraphs[k];
    m.code(r, c, 1) = a.aspect_set_glyphs[k];
    // AngleAboveZero keeps aspects with angle 0 out of layer 2; they still appear in layers 0 and
    // 1.
    if (a.aspect_aspectogram[k] == 1 && (rule == FigureRule::AnyAngle || a.aspect_angles[k] > 0.0f)) {
        m.code(r, c, 2) = a.aspect_set_glyphs[k];
    }
}

// Square matrix of one list: headers on both sides, separations and tests off the diagonal.
template <std::size_t N>
void square_matrix(AspectMatrix& m, int n, const std::array<double, N>& longitudes,
                   const std::array<std::string, N>& glyphs, const AspectDefinitions& aspects,
                   ChartStarGlyphs stars, FigureRule rule) {
    // Must come before the headers are written, since it clears them too.
    m.dimension(n, n);
    for (int i = 1; i <= n; ++i) {
        const float lon = header_longitude(longitudes[i]);
        m.angle(i, 0) = lon;
        m.angle(0, i) = lon;
        const float cls = static_cast<float>(orb_class(glyphs[i], stars));
        m.angle(i, -1) = cls;
        m.angle(-1, i) = cls;
    }
    for (int c = 1; c <= n; ++c) {
        for (int r = 1; r <= n; ++r) {
            // The diagonal keeps the zero separation and empty codes that dimension left, because
            // an entry is not compared with itself.
            if (r == c) continue;
            const int pair = pair_orb_class(static_cast<int>(m.angle(-1, c)), static_cast<int>(m.angle(r, -1)));
            fill_aspect_cell(m, r, c, pair, aspects, rule);
        }
    }
}

}  // namespace

void AspectMatrix::dimension(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    // Two extra rows and columns make room for indices -1 and 0, so a 10 by 10 matrix has 144
    // cells here but 300 code texts.
    const std::size_t cells = static_cast<std::size_t>(rows + 2) * static_cast<std::size_t>(columns + 2);
    angles_.assign(cells, 0.0f);
    orbs_.assign(cells, 0.0f);
    const std::size_t codes = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) * 3;
    // Surplus texts are dropped first, the remaining ones emptied, and new empty ones added last.
    // A resize alone would leave old digraphs and glyphs in the texts that stay.
    if (codes_.size() > codes) codes_.resize(codes);
    for (auto& text : codes_) text.clear();
    codes_.resize(codes);
}

// Shifts both indices by one so that -1 maps to 0. With 3 columns a stored row has 5 cells, and
// (0, 2) lands at 1 * 5 + 3 = 8. The range check matters because a bad column would otherwise land
// in a neighbouring row.
std::size_t AspectMatrix::cell(int r, int c) const {
    if (r < -1 || r > rows_ || c < -1 || c > columns_) {
        throw RuntimeError(error_number::subscript_out_of_range, "Subscript out of range");
    }
    return static_cast<std::size_t>(r + 1) * static_cast<std::size_t>(columns_ + 2) + static_cast<std::size_t>(c + 1);
}

// Codes have no header cells, so indices start at 1. The three layers of a cell lie side by side:
// with 3 columns, (2, 1, 1) lands at 3 * 3 + 1 = 10.
std::size_t AspectMatrix::code_cell(int r, int c, int layer) const {
    if (r < 1 || r > rows_ || c < 1 || c > columns_ || layer < 0 || layer > 2) {
        throw RuntimeError(error_number::subscript_out_of_range, "Subscript out of range");
    }
    return (static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c - 1)) * 3 +
           static_cast<std::size_t>(layer);
}

// The first match decides, so the order of tests is part of the result: a chart star that shares a
// glyph with a body tested earlier gets the body's class, while the points tested after the stars
// give way to them.
int orb_class(const std::string& glyph, ChartStarGlyphs chart_star_glyphs) {
    if (is_glyph(glyph, glyph_bodies[0]) || is_glyph(glyph, glyph_bodies[10])) return 1;
    if (is_glyph(glyph, glyph_bodies[1])) return 2;
    if (is_glyph(glyph, glyph_ascendant) || is_glyph(glyph, glyph_midheaven)) return 3;
    for (int k = 2; k <= 9; ++k) {
        if (is_glyph(glyph, glyph_bodies[k])) return 3;
    }
    if (is_glyph(glyph, glyph_moon_nodes[0]) || is_glyph(glyph, glyph_moon_apsides[0]) ||
        is_glyph(glyph, glyph_chiron) || is_glyph(glyph, glyph_sedna) || is_glyph(glyph, glyph_quaoar) ||
        is_glyph(glyph, glyph_part_of_fortune)) {
        return 4;
    }
    for (GlyphCode code : glyph_asteroids) {
        if (is_glyph(glyph, code)) return 4;
    }
    // Compares whole texts, so a star glyph may have more than one character. The size test allows
    // a span with fewer than nine elements.
    for (std::size_t i = 1; i < chart_star_glyphs.size() && i <= 8; ++i) {
        if (glyph == chart_star_glyphs[i]) return 5;
    }
    if (is_glyph(glyph, glyph_extra_point)) return 4;
    for (GlyphCode code : glyph_points_b) {
        if (is_glyph(glyph, code)) return 4;
    }
    for (GlyphCode code : glyph_points_c) {
        if (is_glyph(glyph, code)) return 4;
    }
    return 0;
}

// The order of tests sets the precedence: star, element, Sun, Moon. Sun with Moon gives 1, and
// Moon with an element gives 4. A class 0 entry does not block a pair: 0 with 1 gives 1, and 0
// with 3 gives 3.
int pair_orb_class(int a, int b) {
    if (a == 5 && b == 5) return 0;
    if (a == 5 || b == 5) return 5;
    if (a == 4 || b == 4) return 4;
    if (a == 1 || b == 1) return 1;
    if (a == 2 || b == 2) return 2;
    return 3;
}

float header_longitude(double longitude) {
    return static_cast<float>(modulo_360(longitude * kDegreesPerRadian));
}

void test_aspect_cell(AspectMatrix& m, int r, int c, int pair_class, const AspectDefinitions& aspects,
                      FigureRule rule) {
    // Class 0 leaves the stored separation in place and only skips the aspects.
    if (pair_class == 0) return;
    // The sign only tells which side the column entry lies on, so -118 and 118 match the same
    // aspects.
    const float s = std::fabs(m.angle(r, c));
    // Runs through the whole set without stopping, so where orbs overlap the later aspect replaces
    // the earlier one, even if the earlier was closer.
    for (int k = 1; k <= aspects.aspect_count; ++k) {
        const float d = std::fabs(aspects.aspect_angles[k] - s);
        // The limit is inclusive. A separation of 118 against an aspect of 120 gives d = 2, which
        // matches with an orb of 2 or more.
        if (d <= allowance(aspects, k, pair_class)) store_match(m, r, c, aspects, k, d, rule);
    }
}

void fill_aspect_cell(AspectMatrix& m, int r, int c, int pair_class, const AspectDefinitions& aspects,
                      FigureRule rule) {
    // Reads the longitudes from row 0 and column 0, so both headers must be set first. Column 10
    // and row 350 give 20, and the mirrored cell gives -20.
    m.angle(r, c) = signed_difference_deg_single(m.angle(0, c), m.angle(r, 0));
    test_aspect_cell(m, r, c, pair_class, aspects, rule);
}

void aspect_matrix_geo(CalculationState& state, const AspectDefinitions& aspects, ChartStarGlyphs stars) {
    const auto& p = state.position_lists;
    square_matrix(state.aspect_matrices.geo, p.display_count, p.display_longitudes, p.display_glyphs, aspects,
                  stars, FigureRule::AnyAngle);
}

void aspect_matrix_helio(CalculationState& state, const AspectDefinitions& aspects, ChartStarGlyphs stars) {
    const auto& p = state.position_lists;
    // Unlike the geocentric matrix, this one leaves aspects of angle 0 out of the figure layer.
    square_matrix(state.aspect_matrices.helio, p.helio_count, p.helio_longitudes, p.helio_glyphs, aspects, stars,
                  FigureRule::AngleAboveZero);
}

void aspect_matrix_geo_helio(CalculationState& state, const AspectDefinitions& aspects, ChartStarGlyphs stars) {
    const auto& p = state.position_lists;
    AspectMatrix& m = state.aspect_matrices.geo_helio;
    // Rows follow the heliocentric list and columns the display list, so the two counts may differ
    // and the headers need separate loops.
    m.dimension(p.helio_count, p.display_count);
    for (int c = 1; c <= p.display_count; ++c) {
        m.angle(0, c) = header_longitude(p.display_longitudes[c]);
        m.angle(-1, c) = static_cast<float>(orb_class(p.display_glyphs[c], stars));
    }
    for (int r = 1; r <= p.helio_count; ++r) {
        m.angle(r, 0) = header_longitude(p.helio_longitudes[r]);
        m.angle(r, -1) = static_cast<float>(orb_class(p.helio_glyphs[r], stars));
    }
    for (int c = 1; c <= p.display_count; ++c) {
        for (int r = 1; r <= p.helio_count; ++r) {
            if (r == 1 && c == 1) continue;  // the Earth against the Sun
            const int pair = pair_orb_class(static_cast<int>(m.angle(-1, c)), static_cast<int>(m.angle(r, -1)));
            fill_aspect_cell(m, r, c, pair, aspects, FigureRule::AnyAngle);
        }
    }
}

// Follows the same steps as square_matrix, but also writes the diagonal and treats the first two
// entries as a special pair, so the list must hold the Sun and the Earth in places 1 and 2.
void aspect_matrix_lemni(CalculationState& state, const AspectDefinitions& aspects, ChartStarGlyphs stars) {
    const auto& p = state.position_lists;
    AspectMatrix& m = state.aspect_matrices.lemni;
    const int n = p.lemni_count;
    m.dimension(n, n);
    for (int i = 1; i <= n; ++i) {
        const float lon = header_longitude(p.lemni_longitudes[i]);
        m.angle(i, 0) = lon;
        m.angle(0, i) = lon;
        const float cls = static_cast<float>(orb_class(p.lemni_glyphs[i], stars));
        m.angle(i, -1) = cls;
        m.angle(-1, i) = cls;
    }
    for (int c = 1; c <= n; ++c) {
        for (int r = 1; r <= n; ++r) {
            if (r == c) {
                // Both headers hold the same longitude here, so the separation is 0 and no aspect
                // is tested.
                m.angle(r, c) = signed_difference_deg_single(m.angle(0, c), m.angle(r, 0));
                continue;
            }
            // The Sun and the Earth never hold an aspect with each other.
            const bool sun_earth = (r == 1 && c == 2) || (r == 2 && c == 1);
            // Class 0 makes the test return at once, while the separation between the two is still
            // stored.
            const int pair =
                sun_earth ? 0 : pair_orb_class(static_cast<int>(m.angle(-1, c)), static_cast<int>(m.angle(r, -1)));
            fill_aspect_cell(m, r, c, pair, aspects, FigureRule::AngleAboveZero);
        }
    }
}

namespace {

// Rows take their longitudes from elements and columns from the heliocentric list, so cells (r, c)
// and (c, r) compare different things. The diagonal is therefore computed and tested as well: it
// sets an entry's element against its own longitude.
void element_matrix(CalculationState& state, AspectMatrix& m, const std::array<double, kHelioSize + 1>& elements,
                    int first_row, const AspectDefinitions& aspects, ChartStarGlyphs stars) {
    const auto& p = state.position_lists;
    const int n = p.helio_count;
    m.dimension(n, n);
    for (int i = 1; i <= n; ++i) {
        m.angle(0, i) = header_longitude(p.helio_longitudes[i]);
        m.angle(-1, i) = 4.0f;
    }
    // Rows before first_row get neither header nor separations and stay as dimension cleared them.
    for (int i = first_row; i <= n; ++i) {
        m.angle(i, 0) = header_longitude(elements[i]);
        m.angle(i, -1) = 4.0f;
        for (std::size_t s = 1; s < stars.size() && s <= 8; ++s) {
            if (p.helio_glyphs[i] == stars[s]) {
                // A row whose glyph is that of a chart star is marked 0, which the test loop below
                // uses to pass over its aspects.
                m.angle(i, -1) = 0.0f;
                break;
            }
        }
    }
    for (int c = 1; c <= n; ++c) {
        for (int r = first_row; r <= n; ++r) {
            m.angle(r, c) = signed_difference_deg_single(m.angle(0, c), m.angle(r, 0));
            // The separation is already stored at this point, so star rows still show it. The
            // exact comparison works because the cell holds either 4 or 0 as assigned above.
            if (m.angle(r, -1) != 4.0f) continue;
            const float s = std::fabs(m.angle(r, c));
            for (int k = 1; k <= aspects.aspect_count; ++k) {
                const float d = std::fabs(aspects.aspect_angles[k] - s);
                // Uses the element orbs directly rather than a pair class, so the class of the
                // column entry has no influence.
                if (d <= aspects.orbs_elements[k]) store_match(m, r, c, aspects, k, d, FigureRule::AngleAboveZero);
            }
        }
    }
}

}  // namespace

void aspect_matrix_helio_nodes(CalculationState& state, const AspectDefinitions& aspects, ChartStarGlyphs stars) {
    // Starts at row 2, so the first heliocentric entry has an empty row but still appears as a
    // column.
    element_matrix(state, state.aspect_matrices.helio_nodes, state.position_lists.helio_nodes, 2, aspects, stars);
}

void aspect_matrix_helio_perihelia(CalculationState& state, const AspectDefinitions& aspects,
                                   ChartStarGlyphs stars) {
    // Starts at row 1, so every heliocentric entry has a perihelion row.
    element_matrix(state, state.aspect_matrices.helio_perihelia, state.position_lists.helio_perihelia, 1, aspects,
                   stars);
}

}  // namespace velmorak

namespace velmorak {

// The arrays behind both views need count + 1 elements, since entries are read from 1 to count.
// Rows are bounded by their own list, columns by the smaller of the two column counts.
void two_chart_matrix(AspectMatrix& m, const AspectListView& columns, int column_count, const AspectListView& rows,
                      const AspectDefinitions& aspects, ChartStarGlyphs stars, FigureRule rule,
                      bool skip_first_pair) {
    m.dimension(rows.count, column_count);
    // With 10 entries and column_count 12, columns 11 and 12 stay cleared; with column_count 8,
    // entries 9 and 10 are left out. Reading up to column_count alone could run past the end of
    // the list.
    const int stored = std::min(columns.count, column_count);
    for (int c = 1; c <= stored; ++c) {
        m.angle(0, c) = header_longitude(columns.longitudes[c]);
        m.angle(-1, c) = static_cast<float>(orb_class(columns.glyphs[c], stars));
    }
    for (int r = 1; r <= rows.count; ++r) {
        m.angle(r, 0) = header_longitude(rows.longitudes[r]);
        m.angle(r, -1) = static_cast<float>(orb_class(rows.glyphs[r], stars));
    }
    for (int c = 1; c <= stored; ++c) {
        for (int r = 1; r <= rows.count; ++r) {
            // Skips the separation as well as the aspects, so the cell stays 0 although its
            // headers are filled.
            if (skip_first_pair && r == 1 && c == 1) continue;
            const int pair = pair_orb_class(static_cast<int>(m.angle(-1, c)), static_cast<int>(m.angle(r, -1)));
            fill_aspect_cell(m, r, c, pair, aspects, rule);
        }
    }
}

}  // namespace velmorak
