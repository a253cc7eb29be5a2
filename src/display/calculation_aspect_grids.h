#pragma once
// The aspect grids' matrices in the running program: built by the chart calculation's
// aspect matrices from the loaded aspect set and the chart stars.

#include "core/calculation_state.h"
#include "display/aspect_grids.h"

#include <functional>

namespace velmorak {

struct AspectSet;
struct StarCatalogue;

class CalculationAspectGrids : public AspectGridSource {
public:
    CalculationAspectGrids(CalculationState& state, const AspectSet& aspect_set,
                           const StarCatalogue& star_catalogue)
        : state_(state), aspect_set_(aspect_set), star_catalogue_(star_catalogue) {}

    // The cross grids' builders calculate both charts of a bi-wheel themselves.
    std::function<void()> build_geo_cross;
    std::function<void()> build_helio_cross;

    void build(AspectGridKind kind) override;
    AspectGridCell cell(AspectGridKind kind, int row, int column) const override;
    std::array<std::int16_t, 2> matrix_sizes() const override;
    std::string first_chart_glyph(int i) const override;

private:
    CalculationState& state_;
    const AspectSet& aspect_set_;
    const StarCatalogue& star_catalogue_;
};

}  // namespace velmorak
