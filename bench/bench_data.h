#pragma once
// The data folder the benchmarks read (VELMORAK_DATA, default build/testdata) and the
// opening of its option, tabulated-body and star databases.

#include "core/messages.h"
#include "data/option_database.h"
#include "data/reference_databases.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace velmorak::bench {

inline std::string data_folder() {
    const char* folder = std::getenv("VELMORAK_DATA");
    return folder ? folder : "build/testdata";
}

// False, with nothing opened, when a database is missing.
inline bool open_databases(OptionState options, ReferenceDatabases& databases, Messages& messages) {
    const std::string folder = data_folder();
    for (const char* file : {"option.mdb", "outer3.mdb", "asteroid.mdb", "stars.mdb"}) {
        if (!std::filesystem::exists(folder + "/" + file)) return false;
    }
    open_option_database(options, messages, folder);
    open_outer3_database(databases, messages, folder);
    open_asteroid_database(databases, messages, folder);
    open_stars_database(databases, messages, folder);
    return true;
}

}  // namespace velmorak::bench
