#pragma once
// Which bodies and pairs of bodies a biography run watches: the body choices of the
// biography window turned, once per new run, into pair matrices over the position
// lists of the run's world view. Every detector asks its matrix, not the window.
//
// A matrix has a row per position of the transiting list and a column per position of
// the partner list, plus column 0: column 0 of row t marks body t as transiting (the
// ingress and station detectors watch it), column p the pair (t, p). Each family side
// has three matrices: "within" (pairs inside one moving chart, never a body with
// itself, in a single list each unordered pair once), "all" (every ticked pair) and
// "between" (pairs between the moving chart and a stored chart; with "No Cross
// Aspects" ticked only a body with itself).

#include "biography/biography_parameters.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmorak {

class PairMatrix {
public:
    // Rows 1..rows, columns 0..columns, all clear.
    void resize(int rows, int columns);
    int rows() const { return rows_; }
    int columns() const { return columns_; }
    // 0 outside the matrix.
    std::int16_t at(int row, int column) const {
        if (row < 1 || row > rows_ || column < 0 || column > columns_) return 0;
        return cells_[index(row, column)];
    }
    bool watched(int row) const { return at(row, 0) != 0; }
    bool pair(int row, int column) const { return at(row, column) != 0; }
    void set(int row, int column, std::int16_t value) { cells_[index(row, column)] = value; }

private:
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_ + 1) + static_cast<std::size_t>(column);
    }
    int rows_ = 0;
    int columns_ = 0;
    std::vector<std::int16_t> cells_;
};

struct PairMatrices {
    PairMatrix geo_pairs_within, geo_pairs_all, geo_pairs_between;
    PairMatrix helio_pairs_within, helio_pairs_all, helio_pairs_between;
    PairMatrix geo_helio_pairs_within, geo_helio_pairs_all, geo_helio_pairs_between;
    PairMatrix helio_geo_pairs_within, helio_geo_pairs_all, helio_geo_pairs_between;
    PairMatrix lemni_pairs_within, lemni_pairs_all, lemni_pairs_between;
    // The display-list length when the geocentric or geo/helio pairs were chosen: the
    // partner positions of a stored chart.
    std::int16_t paired_display_count = 0;
};

// The glyphs of one position list, entries 1..count (element 0 unused).
struct ListGlyphs {
    int count = 0;
    const std::string* glyphs = nullptr;
};

// The chart stars in use: glyphs[1..count].
struct ChartStarChoice {
    int count = 0;
    const std::string* glyphs = nullptr;
};

// The lists a body is looked for in: the display list (Sun, Moon, planets, node,
// perigee, angles, Chiron, asteroids, part of fortune, chart stars), the heliocentric
// list (Earth, planets, Chiron, asteroids, chart stars) and the lemnicentric list
// (the Sun and the Earth, planets, Chiron, asteroids, part of fortune, chart stars).
enum class BodyList { display, helio, lemni };

// Whether the body of a glyph is ticked as transiting or as partner in a list. The
// part of fortune and the chart stars are never transiting.
bool ticked_as_transiting(const BiographyParameters& parameters, const std::string& glyph, BodyList list);
bool ticked_as_partner(const BiographyParameters& parameters, const std::string& glyph, BodyList list,
                       const ChartStarChoice& stars);

// "Geocentric" and "Tychonic" runs: the display list against itself.
void select_geo_pairs(PairMatrices& pairs, const BiographyParameters& parameters, ListGlyphs display,
                      const ChartStarChoice& stars);
// "Heliocentric" runs: the heliocentric list against itself.
void select_helio_pairs(PairMatrices& pairs, const BiographyParameters& parameters, ListGlyphs helio,
                        const ChartStarChoice& stars);
// "Geo/Helio" runs: the display list against the heliocentric list and back. The
// geocentric Sun and the heliocentric Earth, and display position i and heliocentric
// position i - 1 from Mercury on, are counterparts: "a body with itself" here.
void select_geo_helio_pairs(PairMatrices& pairs, const BiographyParameters& parameters, ListGlyphs display,
                            ListGlyphs helio, const ChartStarChoice& stars);
// "Lemnicentric" runs, over the run's lemnicentric rows (row 1 the Sun, 2 the Earth, 3
// to 6 their branch rows, the list's third entry on from row 7): lemni_pairs_within
// holds each pair of the moving chart once, lemni_pairs_all the station rows (column
// 0), lemni_pairs_between the pairs with a stored chart and the ingress rows (column
// 0). No pair joins two of the Sun and Earth rows 1 to 6.
void select_lemni_pairs(PairMatrices& pairs, const BiographyParameters& parameters, ListGlyphs lemni,
                        const ChartStarChoice& stars);

}  // namespace velmorak
