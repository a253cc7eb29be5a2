/*
 * Hands the program's own state to the chart calculation and turns the resulting aspect matrices
 * into the figures the aspect lines read. A one-chart pair builds its matrix from the calculation
 * state as the last chart left it, so that chart must have been calculated first. A two-chart pair
 * goes through a calculation context and the slots of the bi-wheel instead. Both routes end in the
 * same copy from matrix to figure.
 */
#include "windows/charts/chart_calculation_hooks.h"

#include "windows/shell/program.h"

namespace velmorak {

// The context keeps plain pointers to the fixed points recordset and the tabulated tables, both
// owned by the program's reference databases, so it must not outlive the program.
ChartCalculationContext chart_calculation_context(Program& program, std::string progression_method) {
    ChartCalculationContext context{program.calculation,
                                    program.program_options,
                                    program.current_option_set,
                                    program.zodiac,
                                    program.star_catalogue,
                                    program.reference_databases.fixed_points_recordset.get(),
                                    program.messages};
    context.tabulated_tables = &program.reference_databases.tabulated_tables;
    // An empty display view is not copied, which leaves the context with the world view it was
    // constructed with.
    if (!program.display.world_view.empty()) context.world_view = program.display.world_view;
    context.progression_method = std::move(progression_method);
    return context;
}

// Row 0 and column 0 of the matrix hold the longitudes, and the aspects start at 1,1. With 3
// columns and 2 rows, first_longitudes[1..3] come from row 0, second_longitudes[1..2] from column
// 0, and six glyphs are copied, row index first.
void aspect_figure_from_matrix(const AspectMatrix& matrix, AspectFigure& figure) {
    const int first = matrix.columns();
    const int second = matrix.rows();
    figure.dimension(first, second);
    for (int i = 1; i <= first; ++i) figure.first_longitudes[static_cast<std::size_t>(i)] = matrix.angle(0, i);
    for (int j = 1; j <= second; ++j) figure.second_longitudes[static_cast<std::size_t>(j)] = matrix.angle(j, 0);
    for (int j = 1; j <= second; ++j) {
        for (int i = 1; i <= first; ++i) figure.glyph(j, i) = matrix.code(j, i, 2);
    }
}

namespace {

// The inner chart against the outer chart of a bi-wheel; the outer chart in the view
// its ring shows.
void two_chart_aspect_figure(Program& program, AspectPairs pairs, AspectFigure& figure) {
    ChartCalculationContext context = chart_calculation_context(program, program.predictive_options.progression_method);
    TwoChartSlots slots = two_chart_slots(program.chart_slots);
    if (program.chart_request.tychonic_view) slots.second_world_view = "Tychonic";
    const ChartSlotTable table = slot_table(program.chart_slots);
    // This is a reference, so the matrices read after each call below are those held in the
    // program's calculation state.
    AspectMatrices& m = program.calculation.aspect_matrices;
    switch (pairs) {
        case AspectPairs::GeoTwoCharts:
            aspect_matrix_geo_progressed(context, table, slots, program.aspect_set);
            return aspect_figure_from_matrix(m.geo, figure);
        case AspectPairs::GeoHelioTwoCharts:
        // Both mixed pairs fill the same geo_helio matrix, and only the last argument tells them
        // apart: -1 for GeoHelioTwoCharts, 0 for HelioGeoTwoCharts.
        case AspectPairs::HelioGeoTwoCharts:
            // The geocentric list of the outer chart or of the inner chart.
            aspect_matrix_geo_helio_two_events(context, table, slots, program.aspect_set,
                                               pairs == AspectPairs::GeoHelioTwoCharts ? -1 : 0);
            return aspect_figure_from_matrix(m.geo_helio, figure);
        case AspectPairs::HelioTwoCharts:
            aspect_matrix_helio_two_events(context, table, slots, program.aspect_set);
            return aspect_figure_from_matrix(m.helio, figure);
        case AspectPairs::LemniTwoCharts:
            aspect_matrix_lemni_two_events(context, table, slots, program.aspect_set);
            return aspect_figure_from_matrix(m.lemni, figure);
        // The figure stays as it was for other pairs; the caller passes only the five handled
        // above.
        default:
            return;
    }
}

}  // namespace

void chart_aspect_figure(Program& program, AspectPairs pairs, AspectFigure& figure) {
    CalculationState& state = program.calculation;
    const AspectDefinitions aspects = aspect_definitions(program.aspect_set);
    const ChartStarGlyphs stars = chart_star_glyphs(program.star_catalogue);
    AspectMatrices& m = state.aspect_matrices;
    switch (pairs) {
        case AspectPairs::GeoTwoCharts:
        case AspectPairs::GeoHelioTwoCharts:
        case AspectPairs::HelioGeoTwoCharts:
        case AspectPairs::HelioTwoCharts:
        case AspectPairs::LemniTwoCharts:
            return two_chart_aspect_figure(program, pairs, figure);
        case AspectPairs::Geo:
            aspect_matrix_geo(state, aspects, stars);
            return aspect_figure_from_matrix(m.geo, figure);
        case AspectPairs::GeoHelio:
            aspect_matrix_geo_helio(state, aspects, stars);
            return aspect_figure_from_matrix(m.geo_helio, figure);
        case AspectPairs::Helio:
            aspect_matrix_helio(state, aspects, stars);
            return aspect_figure_from_matrix(m.helio, figure);
        case AspectPairs::Lemni:
            aspect_matrix_lemni(state, aspects, stars);
            return aspect_figure_from_matrix(m.lemni, figure);
        case AspectPairs::HelioNodes:
            aspect_matrix_helio_nodes(state, aspects, stars);
            return aspect_figure_from_matrix(m.helio_nodes, figure);
        case AspectPairs::HelioPerihelia:
            aspect_matrix_helio_perihelia(state, aspects, stars);
            return aspect_figure_from_matrix(m.helio_perihelia, figure);
    }
}

}  // namespace velmorak
