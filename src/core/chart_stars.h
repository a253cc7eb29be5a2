#pragma once
// The chart stars (the user's "stars in charts" group) appended to the four lists.

#include "core/calculation_state.h"

#include <array>
#include <cstdint>
#include <string>

namespace velmorak {

inline constexpr int kChartStarSlots = 8;

// The group as the star catalogue holds it; elements 1..8.
struct ChartStarsView {
    std::int16_t chart_star_count = 0;
    // (star, 1 right ascension | 2 declination), J2000, radians.
    const std::array<std::array<double, 3>, kChartStarSlots + 1>* chart_star_coordinates = nullptr;
    // (star, 3 proper motion in RA | 4 in declination, radians per year | 5 magnitude).
    const std::array<std::array<float, 6>, kChartStarSlots + 1>* chart_star_data = nullptr;
    const std::array<std::string, kChartStarSlots + 1>* chart_star_glyphs = nullptr;
};

// Appends every chart star to the geocentric, display, heliocentric and lemnicentric
// lists, precessed to the date and, unless actual_position, corrected for annual
// aberration against the Sun's entry.
void add_chart_stars(CalculationState& state, const ChartStarsView& stars, bool actual_position);

}  // namespace velmorak
