#pragma once
// Generated events for the benchmarks over many events: a file of events from the
// places of the data folder's place.mdb, made once into a folder beside the data
// folder and found there by later runs.

#include "bench_data.h"
#include "event_generator.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace velmorak::bench {

// The events file of `count` events drawn with `seed`, in the folder `folder_name`
// beside the data folder; written under another name and renamed when complete, so
// that a run stopped half-way leaves no file a later run would take.
inline std::string generated_events_file(const std::string& folder_name, std::int64_t count, std::uint64_t seed) {
    const std::filesystem::path folder = std::filesystem::path(data_folder()).parent_path() / folder_name;
    const std::filesystem::path file = folder / ("events_" + std::to_string(count) + ".zod.mdb");
    if (!std::filesystem::exists(file)) {
        std::filesystem::create_directories(folder);
        EventGeneratorOptions options;
        options.count = count;
        options.seed = seed;
        const auto events = generate_events(read_generator_places(data_folder() + "/place.mdb"), options);
        const std::filesystem::path partial = folder / "events.partial";
        std::filesystem::remove(partial);
        write_events(partial.string(), "Generated", events);
        std::filesystem::rename(partial, file);
    }
    return file.string();
}

}  // namespace velmorak::bench
