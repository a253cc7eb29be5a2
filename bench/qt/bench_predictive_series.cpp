// A printed predictive series drawn on the recording surface: the transit chart, the
// secondary progressions and transits to them both ways, and the prenatal and lifetime
// biography charts of one moment, each page a geocentric bi-wheel with both of its
// charts calculated. Reports the time a page takes, the series' own work (the
// progressed and prenatal moments, the true projection's steps) included.

#include "wheel_bench.h"
#include "common/event_time.h"
#include "display/predictive_series.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velmorak;

void BM_PredictiveSeriesPerPage(benchmark::State& state) {
    bench::WheelBench b;
    if (!b.open()) return state.SkipWithError(bench::kNoChartDatabases);
    // The birth in slot 1 gets an epoch; the chosen moment is 2 March 1999 in slot 9.
    auto& birth = b.slots.slots[1];
    const std::pair<int, const char*> epoch[] = {{29, "London"}, {30, "51"}, {31, "N"}, {32, "30"}, {34, "0"},
                                                 {35, "W"}, {36, "7"}, {38, "4"}, {39, "6"}, {40, "1986"},
                                                 {41, "21"}, {42, "12"}, {43, "0"}, {44, "0"}, {50, "Y"}};
    for (const auto& [column, value] : epoch) birth[static_cast<std::size_t>(column)] = value;
    for (int slot : {9, 10, 11}) b.slots.slots[static_cast<std::size_t>(slot)] = b.slots.slots[2];
    b.slots.active_slot = 1;

    PredictiveChoices choices;
    choices.transit = choices.progression = choices.transit_to_progression = true;
    choices.backward = true;
    choices.prenatal = choices.lifetime = choices.birth = choices.epoch = choices.ab = true;
    choices.linear_time = true;
    const std::vector<PredictivePage> pages = predictive_pages(choices, true);

    DoubleChartRequest request;
    PredictiveOptions predictive;
    BiWheelContext bi{b.context, request, predictive, {}, {}};
    b.calculate_comparisons(false);
    bi.calculate_progressed_event = [&b](std::int16_t radix, std::int16_t target) {
        calculate_progressed_event(*b.calculation_context, b.slots, radix, target);
    };
    PredictiveSeriesContext series{
        b.slots,
        request,
        predictive,
        [&b](std::int16_t slot) { return event_julian_day(event_time_fields(b.slots.slots[static_cast<std::size_t>(slot)])); },
        [&b] {
            calculate_chart(*b.calculation_context, b.slots, b.slots.active_slot, 0);
            return b.calculation.time.time_te[0];
        },
        [&b](double jd) {
            calculate_positions(*b.calculation_context, jd);
            const auto& longitudes = b.calculation.position_lists.geo_longitudes;
            return std::pair{longitudes[1], longitudes[2]};
        },
        [&](const PredictivePage&) {
            b.window.clear();
            b.square();
            display_geo_double(bi);
            benchmark::DoNotOptimize(b.window.calls.size());
        },
        {}};
    for (auto _ : state) {
        for (int slot : {9, 10, 11}) b.slots.slots[static_cast<std::size_t>(slot)] = b.slots.slots[2];
        print_predictive_series(series, choices, pages);
    }
    state.counters["pages"] = static_cast<double>(pages.size());
    state.counters["s/page"] = benchmark::Counter(static_cast<double>(state.iterations() * pages.size()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PredictiveSeriesPerPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
