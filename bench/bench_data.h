#pragma once
// The data folder the benchmarks read (VELMORAK_DATA, default build/testdata): its
// name, whether it holds the databases a benchmark needs, and the opening of its
// option, tabulated-body and star databases.

#include "core/messages.h"
#include "data/option_database.h"
#include "data/reference_databases.h"

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace velmorak::bench {

inline std::string data_folder() {
    const char* folder = std::getenv("VELMORAK_DATA");
    return folder ? folder : "build/testdata";
}

// Whether every one of `files` is in the data folder.
inline bool have_data_files(std::initializer_list<const char*> files) {
    const std::string folder = data_folder();
    for (const char* file : files) {
        if (!std::filesystem::exists(folder + "/" + file)) return false;
    }
    return true;
}

// The option, outer3, asteroid and stars databases a whole chart calculation reads.
inline bool have_chart_databases() {
    return have_data_files({"option.mdb", "outer3.mdb", "asteroid.mdb", "stars.mdb"});
}
inline constexpr const char* kNoChartDatabases = "no option, outer3, asteroid and stars databases in VELMORAK_DATA";

// False, with nothing opened, when a database is missing.
inline bool open_databases(OptionState options, ReferenceDatabases& databases, Messages& messages) {
    if (!have_chart_databases()) return false;
    const std::string folder = data_folder();
    open_option_database(options, messages, folder);
    open_outer3_database(databases, messages, folder);
    open_asteroid_database(databases, messages, folder);
    open_stars_database(databases, messages, folder);
    return true;
}

}  // namespace velmorak::bench
