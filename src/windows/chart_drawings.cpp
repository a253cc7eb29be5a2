/*
 * Ties the chart drawing routines to the program's state. The constructor builds one drawing
 * context over the canvas and installs two callbacks in it, through which a drawing asks for a
 * chart's calculation or its aspect figure. The routines registered for the pages run on that same
 * context, and the small option methods answer from the program's settings at the moment of the
 * call.
 */
#include "windows/chart_drawings.h"

#include "core/chart_pipeline.h"
#include "display/wheels.h"
#include "windows/chart_calculation_hooks.h"

namespace velmorak {

ProgramChartDrawings::ProgramChartDrawings(Program& program, Canvas& canvas)
    : program_(program),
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
    // Both callbacks hold this object's address, so it must stay where it was constructed for as
    // long as the context is used.
    context_.calculate_chart = [this](std::int16_t slot, std::int16_t with_motion) {
        calculate(slot, with_motion);
    };
    context_.aspect_figure = [this](AspectPairs pairs, AspectFigure& figure) {
        aspect_figure(pairs, figure);
    };
}

void ProgramChartDrawings::calculate(std::int16_t slot, std::int16_t with_motion) {
    // Built anew for each calculation, so a changed world view is picked up; the progression
    // method stays at its default.
    ChartCalculationContext calculation = chart_calculation_context(program_);
    calculate_chart(calculation, program_.chart_slots, slot, with_motion);
}

void ProgramChartDrawings::aspect_figure(AspectPairs pairs, AspectFigure& figure) {
    one_chart_aspect_figure(program_, pairs, figure);
}

void ProgramChartDrawings::add_routines(PageRoutines& routines) {
    auto add = [&](const char* name, void (*routine)(ChartContext&)) {
        // The routine is captured by value because the parameter is gone once add returns; the
        // page's bool argument is ignored.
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
