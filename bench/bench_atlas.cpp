// The atlas: what the window does with each key a user gives it, each first key in a new
// process (BM_AtlasKeys, target: at most 50 ms CPU a key), and the search alone over the
// whole place database of a data folder (VELMORAK_DATA, default build/testdata), once the
// atlas keeps what it reads as the window opens, as a name is typed (three letters; one
// letter, the most places a keystroke looks at; no name at all), with the zone reading of
// a chosen place.

#include "bench_data.h"
#include "common/zone_rules.h"
#include "data/atlas.h"
#include "new_process.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using velmorak::bench::ChildRun;

std::string place_file() { return velmorak::bench::data_folder() + "/place.mdb"; }

// The program with the probe of atlas_keys/atlas_keys_probe.cpp, run in `folder`: the
// walk through the keys, or with `city` the first opening with that place handed over.
ChildRun walk_once(const fs::path& folder, const char* city = nullptr) {
    std::vector<std::pair<std::string, std::string>> environment = {{"QT_QPA_PLATFORM", "offscreen"}};
    if (city) environment.emplace_back("VELMORAK_PROBE_CITY", city);
    return velmorak::bench::run_child(velmorak::bench::program_beside("velmorak_atlas_keys_probe"), {}, folder,
                                      folder / "atlas_keys.log", environment,
                                      city ? "atlas_open_with_city_cpu_ms" : "atlas_open_after_save_cpu_ms");
}

// A copy of the data folder whose options have the atlas in use, under bench_atlas
// beside it; made again when the data folder changed.
fs::path atlas_folder() {
    const fs::path source = fs::absolute(velmorak::bench::data_folder());
    return velmorak::bench::settled_copy(
        source, source.parent_path() / "bench_atlas" / "keys",
        [](const fs::path& folder) {
            auto options = velmorak::db::Database::open((folder / "option.mdb").string());
            auto record = options->open_table("options");
            record->move_first();
            record->edit();
            record->set("pc_atlas", true);
            record->update();
            options->close();
        },
        [](const fs::path& folder) { walk_once(folder); });
}

// Each iteration a new process: the program started in the atlas folder walks by keys
// to the atlas for an event with no place and gives it, one at a time, the keys and
// choices the counters name (CPU ms of each, from the key to the repainted window):
// atlas_open (the place button, the first opening of the process, City empty),
// first_letter ("S", the first key the process ever handles), second_letter ("Sa"),
// emptied_city (Ctrl+A, Delete), united_states (the State list's United States, City
// empty), first_letter_in_country ("S" there), second_letter_in_country ("Sa" there),
// backspace_in_country and second_letter_again_in_country ("S" and "Sa" again),
// emptied_city_in_country (two Backspaces), to_county_list (Shift+Tab to the County list,
// which lists the country's regions then), alaska and texas (the County list's Alaska, a
// region of few places, and Texas), then atlas_open_after_save (the place button again,
// City empty, once the event has had a place and is saved with ADD EVENT); and, in another
// new process,
// atlas_open_with_city (the first opening with "London" handed over). The Time is the
// first letter's wall time. Each opening also says how far it raised the process's peak
// memory (atlas_open_peak_rise_mb ...) and the peak after it (atlas_open_peak_mb ...).
void BM_AtlasKeys(benchmark::State& state) {
    if (!velmorak::bench::have_data_files({"option.mdb", "place.mdb", "outer3.mdb", "asteroid.mdb", "stars.mdb"}))
        return state.SkipWithError("no prepared data folder in VELMORAK_DATA");
    fs::path folder;
    try {
        folder = atlas_folder();
    } catch (const std::exception& error) {
        return state.SkipWithError(error.what());
    }
    for (auto _ : state) {
        ChildRun run, with_city;
        try {
            run = walk_once(folder);
            with_city = walk_once(folder, "London");
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
        state.SetIterationTime(run.report["first_letter_wall_ms"] / 1e3);
        for (const ChildRun* each : {&run, &with_city})
            for (const auto& [name, value] : each->report)
                if (name.ends_with("_cpu_ms") ||
                    (name.starts_with("atlas_open") && (name.ends_with("_peak_rise_mb") || name.ends_with("_peak_mb"))))
                    state.counters[name] = value;
    }
}
BENCHMARK(BM_AtlasKeys)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->ComputeStatistics("min", velmorak::bench::smallest);

// The walk of BM_AtlasKeys and the opening with a City under callgrind, once: the
// instructions of each step in millions ("name_Minstr"), which a busy machine does not
// change, and beside them those of the walk's start to the main window (start_Minstr), so
// that work moved between the start and the atlas's first opening shows in one run.
// Skipped where valgrind is not installed.
void BM_AtlasKeyInstructions(benchmark::State& state) {
    const fs::path valgrind = "/usr/bin/valgrind";
    if (!fs::exists(valgrind)) return state.SkipWithError("valgrind is not installed");
    if (!velmorak::bench::have_data_files({"option.mdb", "place.mdb", "outer3.mdb", "asteroid.mdb", "stars.mdb"}))
        return state.SkipWithError("no prepared data folder in VELMORAK_DATA");
    for (auto _ : state) {
        try {
            const fs::path folder = atlas_folder();
            for (const char* city : {static_cast<const char*>(nullptr), "London"}) {
                const fs::path dumps = folder / "callgrind";
                fs::remove_all(dumps);
                fs::create_directories(dumps);
                std::vector<std::pair<std::string, std::string>> environment = {{"QT_QPA_PLATFORM", "offscreen"}};
                if (city) environment.emplace_back("VELMORAK_PROBE_CITY", city);
                const ChildRun run = velmorak::bench::run_child(
                    valgrind,
                    {"--tool=callgrind", "--dump-after=*main_window_painted*", "--dump-after=*step_begins*",
                     "--dump-after=*timed_step*", "--callgrind-out-file=" + (dumps / "dump").string(),
                     velmorak::bench::program_beside("velmorak_atlas_keys_probe").string()},
                    folder, folder / "atlas_keys_callgrind.log", environment,
                    city ? "atlas_open_with_city_step" : "atlas_open_after_save_step", 30 * 60 * 1000);
                const auto counted = [&](int number) { return velmorak::bench::callgrind_dump_millions(dumps, number); };
                if (!city) state.counters["start_Minstr"] = counted(1);
                for (const auto& [name, step] : run.report)
                    if (name.ends_with("_step"))
                        state.counters[name.substr(0, name.size() - 5) + "_Minstr"] = counted(2 * static_cast<int>(step) + 3);
                fs::remove_all(dumps);
            }
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
    }
}
BENCHMARK(BM_AtlasKeyInstructions)->Unit(benchmark::kSecond)->Iterations(1);

void search_each(benchmark::State& state, std::initializer_list<const char*> prefixes) {
    if (!std::filesystem::exists(place_file())) {
        state.SkipWithError("no place.mdb in VELMORAK_DATA");
        return;
    }
    auto database = velmorak::db::Database::open(place_file());
    velmorak::Atlas atlas(*database);
    atlas.prepare();
    std::size_t k = 0, found = 0;
    for (auto _ : state) {
        const auto matches = atlas.search(prefixes.begin()[k++ % prefixes.size()]);
        found += matches.size();
        benchmark::DoNotOptimize(matches.data());
    }
    state.counters["matches"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

// "San" matches the most places of any three letters (San José, Santa ..., Sankt ...).
void BM_AtlasSearchThreeLetters(benchmark::State& state) { search_each(state, {"San", "Lon", "Zür", "Par", "Bad"}); }
BENCHMARK(BM_AtlasSearchThreeLetters)->Unit(benchmark::kMillisecond);

// The first letter typed: the most places one search looks at ("S" the most of all).
void BM_AtlasSearchOneLetter(benchmark::State& state) { search_each(state, {"S", "B", "L", "M", "K"}); }
BENCHMARK(BM_AtlasSearchOneLetter)->Unit(benchmark::kMillisecond);

// An empty City box: the most populous of all places.
void BM_AtlasSearchNoName(benchmark::State& state) { search_each(state, {""}); }
BENCHMARK(BM_AtlasSearchNoName)->Unit(benchmark::kMillisecond);

void BM_ZoneReading(benchmark::State& state) {
    const velmorak::LocalClock clock{1944, 6, 6, 12, 0, 0, false};
    for (auto _ : state) benchmark::DoNotOptimize(velmorak::read_zone("Europe/London", clock).time_type);
}
BENCHMARK(BM_ZoneReading)->Unit(benchmark::kMicrosecond);

}  // namespace
