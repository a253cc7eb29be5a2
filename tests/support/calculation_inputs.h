#pragma once
// The program state a chart calculation reads, as a fresh program holds it, for tests
// that make a calculation context of their own over it: the fixtures derive from it and
// set up only what their case needs (an option record, the zodiac, the switches).

#include "core/chart_pipeline.h"
#include "core/messages.h"
#include "data/chart_calculation.h"
#include "data/options_state.h"
#include "data/program_options.h"
#include "data/star_catalogue.h"

namespace velmorak::testing {

struct CalculationInputs {
    RecordingMessages messages;
    CalculationState state;
    ProgramOptions program_options;
    CurrentOptionSet current;
    ZodiacState zodiac;
    StarCatalogue stars;

    // A context over these inputs; `fixed` is the fixed-points table, when a test has one.
    ChartCalculationContext calculation_context(db::Recordset* fixed = nullptr) {
        return ChartCalculationContext{state, program_options, current, zodiac, stars, fixed, messages};
    }
};

}  // namespace velmorak::testing
