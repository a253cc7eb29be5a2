// The atlas over the whole place database of a data folder (VELMORAK_DATA, default
// build/testdata): the first look-up of a session (target: under 0.2 s CPU), searches as
// a name is typed (a three-letter prefix, target under 20 ms; one letter, the most a
// keystroke reads; no name at all), and the zone reading of a chosen place.

#include "bench_data.h"
#include "common/zone_rules.h"
#include "data/atlas.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

std::string place_file() { return velmorak::bench::data_folder() + "/place.mdb"; }

// The first look-up of a session, as the atlas window makes it: the place database
// opened, the State list read, and the places of the search name listed. Each iteration
// opens the database afresh (a new connection reads its pages again).
void BM_AtlasFirstLookUp(benchmark::State& state) {
    if (!std::filesystem::exists(place_file())) {
        state.SkipWithError("no place.mdb in VELMORAK_DATA");
        return;
    }
    const char* names[] = {"London", "Paris", "San", "Zürich", "New York"};
    std::size_t k = 0;
    double cpu = 0.0;
    for (auto _ : state) {
        const double before = velmorak::bench::process_cpu_seconds();
        auto database = velmorak::db::Database::open(place_file());
        velmorak::Atlas atlas(*database);
        benchmark::DoNotOptimize(atlas.countries_in_order().size());
        benchmark::DoNotOptimize(atlas.search(names[k++ % 5]).size());
        cpu += velmorak::bench::process_cpu_seconds() - before;
        state.PauseTiming();
        database->close();
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = 1e3 * cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AtlasFirstLookUp)->Unit(benchmark::kMillisecond);

void search_each(benchmark::State& state, std::initializer_list<const char*> prefixes) {
    if (!std::filesystem::exists(place_file())) {
        state.SkipWithError("no place.mdb in VELMORAK_DATA");
        return;
    }
    auto database = velmorak::db::Database::open(place_file());
    velmorak::Atlas atlas(*database);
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

// The first letter typed: the most places one search reads ("S" the most of all).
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
