#pragma once
// The chart calculation of the program's own state: the context the drawings, pages,
// listings and searches hand to calculate_chart and calculate_positions.

#include "data/chart_calculation.h"
#include "display/chart_context.h"

#include <string>

namespace velmorak {

class Program;

// The calculation over the program's options, zodiac, chart stars, fixed table and
// tabulated tables, for the world view of the display state.
ChartCalculationContext chart_calculation_context(Program& program,
                                                  std::string progression_method = "Secondary");

// The figure layer of an aspect matrix as the aspect lines read it: the first list is
// the matrix's columns, the second its rows.
void aspect_figure_from_matrix(const AspectMatrix& matrix, AspectFigure& figure);

// The matrix of the pair of lists, on the loaded aspect set, as the aspect lines read
// it: of the chart calculated last, or for the two-chart pairs of the bi-wheel's
// inner chart against its outer chart (both calculated, the progressed ones from
// the radix by the predictive options' method).
void chart_aspect_figure(Program& program, AspectPairs pairs, AspectFigure& figure);

}  // namespace velmorak
