#pragma once
// The aspect matrices of a chart, or of two charts: for every pair of list entries the
// separation of their longitudes and, where an aspect of the loaded set matches, its
// orb, digraph and glyphs.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmorak {

// Separations and orbs are indexed (-1..rows, -1..columns); codes (1..rows, 1..columns,
// layer 0..2). Row r, column -1 holds the orb class of row entry r; row r, column 0
// its longitude in degrees; likewise for the columns.
class AspectMatrix {
public:
    // Re-dimensions and clears every cell.
    void dimension(int rows, int columns);
    int rows() const { return rows_; }
    int columns() const { return columns_; }

    float& angle(int r, int c) { return angles_[cell(r, c)]; }
    float angle(int r, int c) const { return angles_[cell(r, c)]; }
    float& orb(int r, int c) { return orbs_[cell(r, c)]; }
    float orb(int r, int c) const { return orbs_[cell(r, c)]; }
    // Layer 0 the digraph, 1 the aspect glyph, 2 the figure glyph.
    std::string& code(int r, int c, int layer) { return codes_[code_cell(r, c, layer)]; }
    const std::string& code(int r, int c, int layer) const { return codes_[code_cell(r, c, layer)]; }

private:
    std::size_t cell(int r, int c) const;
    std::size_t code_cell(int r, int c, int layer) const;

    int rows_ = 0;
    int columns_ = 0;
    std::vector<float> angles_ = std::vector<float>(4, 0.0f);
    std::vector<float> orbs_ = std::vector<float>(4, 0.0f);
    std::vector<std::string> codes_;
};

struct AspectMatrices {
    AspectMatrix geo;             // display list against itself (rows and columns)
    AspectMatrix geo_helio;       // heliocentric rows against display columns
    AspectMatrix helio;
    AspectMatrix lemni;
    AspectMatrix helio_nodes;     // node of heliocentric entry r against entry c
    AspectMatrix helio_perihelia; // perihelion of heliocentric entry r against entry c

    // Two-chart matrices: the column count (first chart) and row count (second chart).
    std::array<std::int16_t, 2> matrix_sizes{};
    // The first chart's longitudes (radians) and glyphs, entries 1..matrix_sizes[0].
    std::vector<double> first_chart_longitudes = std::vector<double>(1, 0.0);
    std::vector<std::string> first_chart_glyphs = std::vector<std::string>(1);
};

}  // namespace velmorak
