/*
 * Fills the aspect matrices of the shared calculation state for a requested kind of grid and reads
 * them back cell by cell. build writes into that state, through an aspect matrix routine or a
 * cross builder, and the other methods only look at what the state holds, so build has to run
 * before them.
 */
#include "display/calculation_aspect_grids.h"

#include "core/aspect_matrices.h"
#include "data/chart_calculation.h"

namespace velmorak {
namespace {

const AspectMatrix& matrix_of(const CalculationState& state, AspectGridKind kind) {
    switch (kind) {
    case AspectGridKind::Geo: return state.aspect_matrices.geo;
    case AspectGridKind::Helio: return state.aspect_matrices.helio;
    case AspectGridKind::Lemni: return state.aspect_matrices.lemni;
    case AspectGridKind::GeoHelio: return state.aspect_matrices.geo_helio;
    // The cross kinds are read from the same matrices as the plain ones, so asking for GeoCross
    // after building Geo returns the Geo cells.
    case AspectGridKind::GeoCross: return state.aspect_matrices.geo;
    case AspectGridKind::HelioCross: return state.aspect_matrices.helio;
    }
    return state.aspect_matrices.geo;
}

}  // namespace

void CalculationAspectGrids::build(AspectGridKind kind) {
    const AspectDefinitions aspects = aspect_definitions(aspect_set_);
    const ChartStarGlyphs stars = chart_star_glyphs(star_catalogue_);
    switch (kind) {
    case AspectGridKind::Geo: aspect_matrix_geo(state_, aspects, stars); break;
    case AspectGridKind::Helio: aspect_matrix_helio(state_, aspects, stars); break;
    case AspectGridKind::Lemni: aspect_matrix_lemni(state_, aspects, stars); break;
    case AspectGridKind::GeoHelio: aspect_matrix_geo_helio(state_, aspects, stars); break;
    case AspectGridKind::GeoCross:
        // With no builder set, the matrix keeps its earlier contents.
        if (build_geo_cross) build_geo_cross();
        break;
    case AspectGridKind::HelioCross:
        if (build_helio_cross) build_helio_cross();
        break;
    }
}

AspectGridCell CalculationAspectGrids::cell(AspectGridKind kind, int row, int column) const {
    const AspectMatrix& m = matrix_of(state_, kind);
    // Rows and columns count from 1; an index of 0 or past the edge gives a default cell.
    if (row < 1 || column < 1 || row > m.rows() || column > m.columns()) return {};
    return {m.code(row, column, 0), m.code(row, column, 1), m.orb(row, column)};
}

std::array<std::int16_t, 2> CalculationAspectGrids::matrix_sizes() const {
    return state_.aspect_matrices.matrix_sizes;
}

std::string CalculationAspectGrids::first_chart_glyph(int i) const {
    const auto& glyphs = state_.aspect_matrices.first_chart_glyphs;
    return i >= 1 && static_cast<std::size_t>(i) < glyphs.size() ? glyphs[static_cast<std::size_t>(i)] : std::string();
}

}  // namespace velmorak
