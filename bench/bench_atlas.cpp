// The atlas over the whole place database of a data folder (VELMORAK_DATA, default
// build/testdata): its load at the first look-up, a search by a three-letter name
// prefix (target: under 20 ms), and the zone reading of a chosen place.

#include "bench_data.h"
#include "common/zone_rules.h"
#include "data/atlas.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

std::string place_file() { return velmorak::bench::data_folder() + "/place.mdb"; }

void BM_AtlasLoad(benchmark::State& state) {
    if (!std::filesystem::exists(place_file())) {
        state.SkipWithError("no place.mdb in VELMORAK_DATA");
        return;
    }
    auto database = velmorak::db::Database::open(place_file());
    for (auto _ : state) {
        velmorak::Atlas atlas = velmorak::Atlas::load(*database);
        benchmark::DoNotOptimize(atlas.size());
    }
}
BENCHMARK(BM_AtlasLoad)->Unit(benchmark::kMillisecond);

void BM_AtlasSearchThreeLetters(benchmark::State& state) {
    if (!std::filesystem::exists(place_file())) {
        state.SkipWithError("no place.mdb in VELMORAK_DATA");
        return;
    }
    auto database = velmorak::db::Database::open(place_file());
    const velmorak::Atlas atlas = velmorak::Atlas::load(*database);
    // "San" matches the most places of any three letters (San José, Santa ..., Sankt ...).
    const char* prefixes[] = {"San", "Lon", "Zür", "Par", "Bad"};
    std::size_t k = 0, found = 0;
    for (auto _ : state) {
        const auto matches = atlas.search(prefixes[k++ % 5]);
        found += matches.size();
        benchmark::DoNotOptimize(matches.data());
    }
    state.counters["matches"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AtlasSearchThreeLetters)->Unit(benchmark::kMillisecond);

void BM_AtlasSearchSan(benchmark::State& state) {
    if (!std::filesystem::exists(place_file())) {
        state.SkipWithError("no place.mdb in VELMORAK_DATA");
        return;
    }
    auto database = velmorak::db::Database::open(place_file());
    const velmorak::Atlas atlas = velmorak::Atlas::load(*database);
    for (auto _ : state) benchmark::DoNotOptimize(atlas.search("san").size());
}
BENCHMARK(BM_AtlasSearchSan)->Unit(benchmark::kMillisecond);

void BM_ZoneReading(benchmark::State& state) {
    const velmorak::LocalClock clock{1944, 6, 6, 12, 0, 0, false};
    for (auto _ : state) benchmark::DoNotOptimize(velmorak::read_zone("Europe/London", clock).time_type);
}
BENCHMARK(BM_ZoneReading)->Unit(benchmark::kMicrosecond);

}  // namespace
