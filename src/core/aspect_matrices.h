#pragma once
// Aspect matrices of the chart calculated last, and the per-cell rules the two-chart
// matrices share with them.

#include "core/calculation_state.h"

#include <cstdint>
#include <span>
#include <string>

namespace velmorak {

// The loaded aspect set, indexed 1..aspect_count (element 0 unused).
struct AspectDefinitions {
    std::int16_t aspect_count = 0;
    std::span<const float> aspect_angles;
    std::span<const std::string> aspect_digraphs;
    std::span<const std::string> aspect_set_glyphs;
    std::span<const std::int16_t> aspect_aspectogram;
    std::span<const float> orbs_sun;
    std::span<const float> orbs_moon;
    std::span<const float> orbs_planets;
    std::span<const float> orbs_elements;
    std::span<const float> orbs_stars;
};

// The glyphs of the eight chart-star places (elements 1..8; all eight are compared,
// whatever the chart-star count says).
using ChartStarGlyphs = std::span<const std::string>;

// Orb class of a list entry by its glyph: 1 Sun or Earth, 2 Moon, 3 angles and
// planets, 4 elements and points, 5 chart stars, 0 anything else.
int orb_class(const std::string& glyph, ChartStarGlyphs chart_star_glyphs);

// Orb class of a pair: 0 two stars (never an aspect), 5 a star, 4 an element, 1 the
// Sun, 2 the Moon, 3 otherwise.
int pair_orb_class(int a, int b);

// The header value of a longitude in radians: degrees in [0, 360), as a Single.
float header_longitude(double longitude);

enum class FigureRule { AnyAngle, AngleAboveZero };

// Separation of cell (r, c): column longitude minus row longitude from the header
// cells, then the aspect test over the whole set with the pair class; the last
// matching aspect wins the orb and layers 0 and 1, the last matching figure aspect
// layer 2.
void fill_aspect_cell(AspectMatrix& matrix, int r, int c, int pair_class, const AspectDefinitions& aspects,
                      FigureRule figure_rule);
// Only the aspect test of a cell whose separation is already stored.
void test_aspect_cell(AspectMatrix& matrix, int r, int c, int pair_class, const AspectDefinitions& aspects,
                      FigureRule figure_rule);

void aspect_matrix_geo(CalculationState& state, const AspectDefinitions& aspects, ChartStarGlyphs stars);
void aspect_matrix_geo_helio(CalculationState& state, const AspectDefinitions& aspects, ChartStarGlyphs stars);
void aspect_matrix_helio(CalculationState& state, const AspectDefinitions& aspects, ChartStarGlyphs stars);
void aspect_matrix_lemni(CalculationState& state, const AspectDefinitions& aspects, ChartStarGlyphs stars);
void aspect_matrix_helio_nodes(CalculationState& state, const AspectDefinitions& aspects, ChartStarGlyphs stars);
void aspect_matrix_helio_perihelia(CalculationState& state, const AspectDefinitions& aspects,
                                   ChartStarGlyphs stars);

}  // namespace velmorak

namespace velmorak {

// One list of a chart as the two-chart matrices read it: entries 1..count.
struct AspectListView {
    int count = 0;
    const double* longitudes = nullptr;   // element 0 unused
    const std::string* glyphs = nullptr;  // element 0 unused
};

// A matrix between two charts: columns from the first list, rows from the second,
// every pair compared. The matrix has column_count columns; columns past the first
// list's own entries get no longitude, orb class 0 and no aspect. skip_first_pair
// leaves cell (1, 1) empty.
void two_chart_matrix(AspectMatrix& matrix, const AspectListView& columns, int column_count,
                      const AspectListView& rows, const AspectDefinitions& aspects, ChartStarGlyphs stars,
                      FigureRule figure_rule, bool skip_first_pair);

}  // namespace velmorak
