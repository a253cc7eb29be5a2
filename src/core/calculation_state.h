#pragma once
// The results of the last calculation: time arguments, lunar arguments, the Earth's
// vector, position lists, houses, zodiac offset, nutation and obliquity, aspect
// matrices. Every calculation writes here; the last one wins.

#include "core/aspect_matrix.h"
#include "core/chart_values.h"
#include "core/position_lists.h"
#include "core/houses.h"
#include "core/time_calendar.h"

#include <array>
#include <cstdint>

namespace velmorak {

struct CalculationState {
    TimeArguments time;
    Houses houses;
    ChartValues chart;
    AspectMatrices aspect_matrices;

    // Planetary and lunar theory.
    PositionLists position_lists;
    CalculationSwitches calculation_switches;
    double zodiac_offset = 0.0;            // radians, added by every writer of a longitude
    std::array<double, 3> earth_lbr{};     // Earth's heliocentric L (rad), B (rad), R (AU)
    std::array<double, 30> lunar_argument_values{};  // [1..29], radians; [0] unused
    double moon_true_perigee = 0.0;        // radians, zodiac offset included
    double nutation_longitude = 0.0;       // radians
    double obliquity = 0.0;                // true obliquity, radians
    double sin_obliquity = 0.0;
    double cos_obliquity = 1.0;

    // True (-1) when the last Chiron / asteroid table interpolation served its instant,
    // False (0) when it failed.
    std::int16_t chiron_table_ok = 0;
    std::int16_t asteroid_table_ok = 0;
};

}  // namespace velmorak
