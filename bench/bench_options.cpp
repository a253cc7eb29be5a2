// What every chart request does with the option database before it draws: load the
// chart option set, read the aspect set, and read a colour set afresh (after the
// editor or the device changed it). On the option.mdb of a data folder (VELMORAK_DATA,
// default build/testdata).

#include "option_state.h"

#include <benchmark/benchmark.h>

namespace {

using Options = velmorak::bench::OptionState;

void BM_LoadChartOptions(benchmark::State& state) {
    Options o;
    if (!o.open()) return state.SkipWithError("no option.mdb in VELMORAK_DATA");
    for (auto _ : state) {
        velmorak::load_chart_options(o.chart_options, o.current);
        benchmark::DoNotOptimize(o.current.moon_node);
    }
}
BENCHMARK(BM_LoadChartOptions)->Unit(benchmark::kMicrosecond);

void BM_ReadAspectSet(benchmark::State& state) {
    Options o;
    if (!o.open()) return state.SkipWithError("no option.mdb in VELMORAK_DATA");
    for (auto _ : state) {
        velmorak::read_aspect_set(o.aspect_set, o.messages, o.current.current_aspect_set);
        benchmark::DoNotOptimize(o.aspect_set.aspect_count);
    }
}
BENCHMARK(BM_ReadAspectSet)->Unit(benchmark::kMicrosecond);

void BM_ReadColourSet(benchmark::State& state) {
    Options o;
    if (!o.open()) return state.SkipWithError("no option.mdb in VELMORAK_DATA");
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmorak::read_colour_set(o.colour_set, o.current.print_colour_set));
    }
}
BENCHMARK(BM_ReadColourSet)->Unit(benchmark::kMicrosecond);

}  // namespace
