// The chart calculation as every drawing, listing and search calls it: a whole chart
// of a slot with and without the motion pass, every option on (Moon's node and perigee,
// Quaoar, Sedna, Chiron, the asteroids, eight chart stars, the fixed table, the extra
// point, the part of fortune, the ascendant and midheaven), and the positions of an
// instant at the full and the coarse series level. On the databases of a data folder
// (VELMORAK_DATA, default build/testdata).

#include "bench_data.h"
#include "data/chart_calculation.h"
#include "data/options_state.h"
#include "data/star_catalogue.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace velmorak;

struct ChartBench {
    RecordingMessages messages;
    CalculationState calculation;
    ProgramOptions program_options;
    ChartOptions chart_options;
    CurrentOptionSet current;
    AspectSet aspect_set;
    ColourSet colour_set;
    ReferenceDatabases databases;
    StarCatalogue stars;
    ZodiacState zodiac;
    ChartSlots slots;
    std::unique_ptr<ChartCalculationContext> context;

    bool open() {
        if (!bench::open_databases({program_options, chart_options, current, aspect_set, colour_set}, databases,
                                   messages)) {
            return false;
        }
        load_chart_options(chart_options, current);
        current.current_zodiac = "Tropical";
        current.house_system = "Placidus";
        current.moon_node = 1;
        current.moon_peri = 1;
        current.chiron = 1;
        current.asteroids = -1;
        current.quaoar = -1;
        current.sedna = -1;
        current.stars_in_charts = -1;
        current.show_part_of_fortune = 1;
        current.extra_point = 1;
        stars.chart_star_count = 8;
        for (int i = 1; i <= 8; ++i) {
            stars.chart_star_coordinates[i] = {0.0, 0.7 * i, 0.05 * i};
            stars.chart_star_data[i] = {0, 0, 0, 1e-8f, -1e-8f, 1.0f};
            stars.chart_star_glyphs[i] = "s" + std::to_string(i);
        }
        set_start_glyphs(calculation.position_lists);
        auto& sw = calculation.calculation_switches;
        sw.planets = sw.sun = sw.moon_longitude = sw.moon_latitude = sw.moon_distance = sw.moon_node = -1;
        sw.series_level = 1;
        context.reset(new ChartCalculationContext{calculation, program_options, current, zodiac, stars,
                                                  databases.fixed_points_recordset.get(), messages});
        context->tabulated_tables = &databases.tabulated_tables;
        auto& s = slots.slots[1];
        s[7] = "51"; s[8] = "N"; s[9] = "30";
        s[11] = "0"; s[12] = "W"; s[13] = "7";
        s[15] = "14"; s[16] = "3"; s[17] = "1987"; s[18] = "G";
        s[19] = "9"; s[20] = "40"; s[24] = "Z"; s[25] = "0"; s[26] = "W"; s[28] = "0";
        // The tabulated tables are read into memory on their first use.
        calculate_chart(*context, slots, 1, -1);
        return true;
    }
};

void BM_CalculateChart(benchmark::State& state) {
    ChartBench b;
    if (!b.open()) return state.SkipWithError("no option, outer3, asteroid and stars databases in VELMORAK_DATA");
    const auto with_motion = static_cast<std::int16_t>(state.range(0));
    for (auto _ : state) {
        calculate_chart(*b.context, b.slots, 1, with_motion);
        benchmark::DoNotOptimize(b.calculation.position_lists.display_count);
    }
    state.counters["charts_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CalculateChart)->Arg(0)->Arg(-1)->ArgName("with_motion")->Unit(benchmark::kMicrosecond);

void BM_CalculatePositions(benchmark::State& state) {
    ChartBench b;
    if (!b.open()) return state.SkipWithError("no option, outer3, asteroid and stars databases in VELMORAK_DATA");
    b.calculation.calculation_switches.series_level = static_cast<std::int16_t>(state.range(0));
    double jd = 2446869.0;
    for (auto _ : state) {
        calculate_positions(*b.context, jd);
        jd += 0.37;
        benchmark::DoNotOptimize(b.calculation.position_lists.geo_count);
    }
    state.counters["positions_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CalculatePositions)->Arg(1)->Arg(3)->ArgName("series_level")->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// What each call reads from the option record and the fixed table before it computes.
void BM_ChartInputs(benchmark::State& state) {
    ChartBench b;
    if (!b.open()) return state.SkipWithError("no option, outer3, asteroid and stars databases in VELMORAK_DATA");
    for (auto _ : state) {
        const ChartInputs in = chart_inputs(*b.context);
        benchmark::DoNotOptimize(in.fixed_points.size());
    }
}
BENCHMARK(BM_ChartInputs)->Unit(benchmark::kMicrosecond);

}  // namespace
