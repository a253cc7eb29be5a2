#include "windows/chart_drawings.h"

#include "core/aspect_matrices.h"
#include "display/wheels.h"

namespace velmorak {

namespace {

// The figure of an aspect matrix: columns the first list, rows the second; the
// longitudes from the matrix's header cells unless given.
void copy_figure(const AspectMatrix& matrix, AspectFigure& figure) {
    figure.dimension(matrix.columns(), matrix.rows());
    for (int i = 1; i <= matrix.columns(); ++i) figure.first_longitudes[i] = matrix.angle(0, i);
    for (int j = 1; j <= matrix.rows(); ++j) figure.second_longitudes[j] = matrix.angle(j, 0);
    for (int j = 1; j <= matrix.rows(); ++j) {
        for (int i = 1; i <= matrix.columns(); ++i) figure.glyph(j, i) = matrix.code(j, i, 2);
    }
}

}  // namespace

ProgramChartDrawings::ProgramChartDrawings(Program& program, Canvas& canvas)
    : program_(program),
      calculation_{program.calculation,
                   program.program_options,
                   program.current_option_set,
                   program.zodiac,
                   program.star_catalogue,
                   nullptr,
                   program.messages},
      context_{canvas,
               program.calculation,
               program.chart_slots,
               program.current_option_set,
               program.zodiac,
               program.aspect_set.aspect_set_name,
               *this,
               drawing_,
               {},
               {}} {
    // The glyphs of the fixed entries that every calculation starts its lists from.
    set_start_glyphs(program.calculation.position_lists);
    context_.calculate_chart = [this](std::int16_t slot, std::int16_t with_motion) {
        calculate(slot, with_motion);
    };
    context_.aspect_figure = [this](AspectPairs pairs, AspectFigure& figure) {
        aspect_figure(pairs, figure);
    };
}

void ProgramChartDrawings::calculate(std::int16_t slot, std::int16_t with_motion) {
    calculation_.fixed_points_recordset = program_.reference_databases.fixed_points_recordset.get();
    calculation_.world_view = program_.display.world_view.empty() ? "Geocentric"
                                                                  : program_.display.world_view;
    calculate_chart(calculation_, program_.chart_slots, slot, with_motion);
}

void ProgramChartDrawings::aspect_figure(AspectPairs pairs, AspectFigure& figure) {
    CalculationState& state = program_.calculation;
    const AspectDefinitions aspects = aspect_definitions(program_.aspect_set);
    const ChartStarGlyphs stars = chart_star_glyphs(program_.star_catalogue);
    AspectMatrices& m = state.aspect_matrices;
    switch (pairs) {
        case AspectPairs::Geo:
            aspect_matrix_geo(state, aspects, stars);
            copy_figure(m.geo, figure);
            break;
        case AspectPairs::GeoHelio:
            aspect_matrix_geo_helio(state, aspects, stars);
            copy_figure(m.geo_helio, figure);
            break;
        case AspectPairs::Helio:
            aspect_matrix_helio(state, aspects, stars);
            copy_figure(m.helio, figure);
            break;
        case AspectPairs::Lemni:
            aspect_matrix_lemni(state, aspects, stars);
            copy_figure(m.lemni, figure);
            break;
        case AspectPairs::HelioNodes:
            aspect_matrix_helio_nodes(state, aspects, stars);
            copy_figure(m.helio_nodes, figure);
            break;
        case AspectPairs::HelioPerihelia:
            aspect_matrix_helio_perihelia(state, aspects, stars);
            copy_figure(m.helio_perihelia, figure);
            break;
    }
}

void ProgramChartDrawings::add_routines(PageRoutines& routines) {
    auto add = [&](const char* name, void (*routine)(ChartContext&)) {
        routines[name] = [this, routine](bool) { routine(context_); };
    };
    add("display_geo_chart", display_geo_chart);
    add("display_helio_chart", display_helio_chart);
    add("display_lemni_chart", display_lemni_chart);
    add("display_geo_helio_chart", display_geo_helio_chart);
    add("display_helio_triple_chart", display_helio_triple_chart);
    add("display_geo_triple_chart", display_geo_triple_chart);
}

bool ProgramChartDrawings::option_lat_long_secs() const {
    return program_.program_options.option_lat_long_secs();
}

DateClockTextOptions ProgramChartDrawings::date_clock_options() const {
    const ProgramOptions& o = program_.program_options;
    return {o.option_date_format(), o.option_clock_format(), o.option_time_output_secs()};
}

bool ProgramChartDrawings::constellation_lines() const {
    return program_.colour_set.colours.constellation_lines != 0;
}

bool ProgramChartDrawings::flow_colours() const {
    return program_.colour_set.colours.flow_colours != 0;
}

}  // namespace velmorak
