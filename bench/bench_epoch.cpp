// The prenatal epoch as the epoch windows run it, with every optional body, chart
// stars and fixed points on in the options (the search leaves them out of its charts).
//
// BM_EpochSearch: one search (the inputs read from the options, the birth, the index
// date and the four candidates) for births of 1900–2050 at random places, ten sidereal
// months. BM_EpochCorrection: one FORWARD correction from a new epoch dates window (no
// earlier correction), its first search included. On the databases of a data folder
// (VELMORAK_DATA, default build/testdata).

#include "bench_data.h"
#include "biography/epoch_correction.h"
#include "biography/epoch_search.h"
#include "data/every_option_chart.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace velmorak;

std::vector<SlotColumns> births() {
    std::mt19937_64 random(24);
    std::vector<SlotColumns> out;
    for (int k = 0; k < 64; ++k) {
        SlotColumns s = testing::random_event(random, 1900, 2050);
        for (int c = 6; c <= 14; ++c) s[c + 23] = s[c];
        out.push_back(s);
    }
    return out;
}

struct EpochBench : testing::EveryOptionChart {
    ChartSlots slots;
    EpochResults results;
    std::vector<SlotColumns> events = births();

    bool open() {
        if (!bench::have_chart_databases()) return false;
        const std::string folder = bench::data_folder();
        EveryOptionChart::open(folder, folder);
        return true;
    }
    bool search() {
        EpochSearchContext c{calculation, chart_inputs(*context), {}, false};
        return list_epoch_dates(c, slots, EpochMonths{10, true}, results);
    }
};

void BM_EpochSearch(benchmark::State& state) {
    EpochBench b;
    if (!b.open()) return state.SkipWithError(bench::kNoChartDatabases);
    std::size_t k = 0;
    for (auto _ : state) {
        b.slots.slots[5] = b.events[k];
        benchmark::DoNotOptimize(b.search());
        k = (k + 1) % b.events.size();
    }
}
BENCHMARK(BM_EpochSearch)->Unit(benchmark::kMillisecond);

void BM_EpochCorrection(benchmark::State& state) {
    EpochBench b;
    if (!b.open()) return state.SkipWithError(bench::kNoChartDatabases);
    std::size_t k = 0;
    long long searches = 0;
    for (auto _ : state) {
        b.slots.slots[5] = b.events[k];
        EpochCorrectionState correction;
        b.search();
        EpochCorrectionHost host{b.slots.slots[5], b.results.differences, [&] {
                                     ++searches;
                                     return b.search();
                                 }};
        benchmark::DoNotOptimize(birth_time_correction(1, correction, host).corrected);
        k = (k + 1) % b.events.size();
    }
    state.counters["searches"] = benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EpochCorrection)->Unit(benchmark::kMillisecond);

}  // namespace
