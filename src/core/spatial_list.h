#pragma once
// Every body of the heliocentric list, and the Sun, seen from every other: the table
// the all-world-views wheel draws its rings from.

#include "core/calculation_state.h"

#include <array>
#include <cstdint>
#include <string>

namespace velmorak {

inline constexpr int kSpatialSlots = 40;  // slots 0..39

// Slots: 0 Earth, 1 Mercury, 2 Venus, 3 Sun, 4 Mars, 5 Jupiter, ..., then one slot per
// further heliocentric entry in list order.
struct SpatialTables {
    std::array<std::string, kSpatialSlots> spatial_glyphs{};
    // (a, b): longitude of the body in slot a seen from the body in slot b, in [-π, π).
    std::array<std::array<double, kSpatialSlots>, kSpatialSlots> spatial_longitudes{};
    std::array<double, kSpatialSlots> x{};
    std::array<double, kSpatialSlots> y{};
};

// From the heliocentric list of the chart just calculated, leaving out its trailing
// chart_star_count chart stars.
void helio_rectangular_list(const CalculationState& state, std::int16_t chart_star_count, SpatialTables& tables);

}  // namespace velmorak
