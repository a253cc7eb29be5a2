#pragma once
// The chart calculation of the program's own state: the context the drawings, pages,
// listings and searches hand to calculate_chart and calculate_positions.

#include "data/chart_calculation.h"

#include <string>

namespace velmorak {

class Program;

// The calculation over the program's options, zodiac, chart stars, fixed table and
// tabulated tables, for the world view of the display state.
ChartCalculationContext chart_calculation_context(Program& program,
                                                  std::string progression_method = "Secondary");

}  // namespace velmorak
