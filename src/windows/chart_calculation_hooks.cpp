/*
 * Gathers the program's calculation state, options, zodiac, stars and tables into the one context
 * that a chart calculation takes, so its callers need not pick them out.
 */
#include "windows/chart_calculation_hooks.h"

#include "windows/program.h"

namespace velmorak {

ChartCalculationContext chart_calculation_context(Program& program, std::string progression_method) {
    ChartCalculationContext context{program.calculation,
                                    program.program_options,
                                    program.current_option_set,
                                    program.zodiac,
                                    program.star_catalogue,
                                    program.reference_databases.fixed_points_recordset.get(),
                                    program.messages};
    context.tabulated_tables = &program.reference_databases.tabulated_tables;
    // An empty world view leaves the context with the one it was constructed with.
    if (!program.display.world_view.empty()) context.world_view = program.display.world_view;
    context.progression_method = std::move(progression_method);
    return context;
}

}  // namespace velmorak
