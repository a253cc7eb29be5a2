#pragma once
// The option state of a program (the records, the option set, the aspect and colour
// sets) opened on the option.mdb of a data folder, for the benchmarks of the option
// database: the data folder is VELMORAK_DATA, default build/testdata.

#include "bench_data.h"
#include "core/messages.h"
#include "data/options_state.h"

#include <filesystem>
#include <string>

namespace velmorak::bench {

struct OptionState {
    ProgramOptions program_options;
    ChartOptions chart_options;
    CurrentOptionSet current;
    AspectSet aspect_set;
    ColourSet colour_set;
    RecordingMessages messages;

    // Opens the option.mdb of `folder`; false when there is none.
    bool open(const std::string& folder = data_folder()) {
        if (!std::filesystem::exists(folder + "/option.mdb")) return false;
        open_option_database({program_options, chart_options, current, aspect_set, colour_set}, messages, folder);
        return true;
    }
};

}  // namespace velmorak::bench
