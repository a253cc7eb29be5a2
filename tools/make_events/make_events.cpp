// make_events: writes generated events into an events database, for trying and
// measuring the listings over many events.
//
//   make_events --places PLACE.mdb --out FILE.zod.mdb [--table NAME] [--count N] [--seed S]

#include "event_generator.h"

#include "data/file_checks.h"
#include "platform/db/data_folder_lock.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    std::string places, out, table = "Generated";
    velmorak::EventGeneratorOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (value == nullptr) {
            std::cerr << "make_events: " << arg << " needs a value\n";
            return 2;
        }
        if (arg == "--places") places = value;
        else if (arg == "--out") out = value;
        else if (arg == "--table") table = value;
        else if (arg == "--count") options.count = std::atoll(value);
        else if (arg == "--seed") options.seed = std::strtoull(value, nullptr, 10);
        else {
            std::cerr << "make_events: unknown argument " << arg << "\n";
            return 2;
        }
        ++i;
    }
    if (places.empty() || out.empty() || options.count <= 0) {
        std::cerr << "usage: make_events --places PLACE.mdb --out FILE.zod.mdb [--table NAME] [--count N] [--seed S]\n";
        return 2;
    }
    try {
        // The file goes into a data folder: not while VELMORAK or another tool uses it.
        const std::filesystem::path folder = std::filesystem::absolute(out).parent_path();
        const auto lock = velmorak::db::DataFolderLock::take(folder);
        if (!lock) {
            std::cerr << "make_events: the data folder " << folder.string()
                      << " is in use by VELMORAK or another tool; nothing was written\n";
            return 1;
        }
        velmorak::keep_notes_of_files_in(folder);
        const auto events = velmorak::generate_events(velmorak::read_generator_places(places), options);
        const auto written = velmorak::write_events(out, table, events);
        std::cout << written << " events written to " << out << " \\ " << table << "\n";
    } catch (const std::exception& error) {
        std::cerr << "make_events: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
