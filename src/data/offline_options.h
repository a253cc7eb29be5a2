#pragma once
// The option state of a data folder outside the program's windows, for the command-line
// runners, the benchmarks and the tests: the settings of the option database, the
// reference databases, the chart stars and the zodiac, and the chart calculation over
// them. The offline biography and listings and the tests' every-option chart build on it.

#include "common/zodiac_setup.h"
#include "core/calculation_state.h"
#include "core/messages.h"
#include "data/aspect_set.h"
#include "data/chart_calculation.h"
#include "data/option_database.h"
#include "data/options_state.h"
#include "data/reference_databases.h"
#include "data/star_catalogue.h"

#include <memory>
#include <string>

namespace velmorak {

struct OfflineOptions {
    explicit OfflineOptions(Messages& messages) : messages(messages) {}
    OfflineOptions(const OfflineOptions&) = delete;
    OfflineOptions& operator=(const OfflineOptions&) = delete;

    // The folder's option database read into the settings below.
    void read_option_database(const std::string& folder) {
        open_option_database({program_options, chart_options, current, aspect_set, colour_set}, messages, folder);
    }
    // The folder's outer-planet and asteroid tables opened.
    void open_tabulated_tables(const std::string& folder) {
        open_outer3_database(databases, messages, folder);
        open_asteroid_database(databases, messages, folder);
    }
    // The chart calculation over this state, with the fixed points table given (or none).
    void make_calculation_context(db::Recordset* fixed_points = nullptr) {
        calculation_context.reset(new ChartCalculationContext{calculation, program_options, current, zodiac, stars,
                                                              fixed_points, messages});
    }

    Messages& messages;
    CalculationState calculation;
    ProgramOptions program_options;
    ChartOptions chart_options;
    CurrentOptionSet current;
    AspectSet aspect_set;
    ColourSet colour_set;
    ReferenceDatabases databases;
    StarCatalogue stars;
    ZodiacState zodiac;
    std::unique_ptr<ChartCalculationContext> calculation_context;
};

}  // namespace velmorak
