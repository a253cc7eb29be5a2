// The star-zodiac wheel and the geocentric comparison bi-wheel drawn on the recording
// surface, with the star catalogue, options and aspect set of a data folder
// (VELMORAK_DATA, default build/testdata): the star wheel with every part of its band
// on and without its calculation, the bi-wheel with both of its charts calculated.

#include "wheel_bench.h"
#include "data/option_views.h"
#include "display/star_wheels.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velmorak;
using bench::WheelBench;

void BM_StarGeoWheelWithEverythingOn(benchmark::State& state) {
    WheelBench b;
    if (!b.open()) return state.SkipWithError(bench::kNoChartDatabases);
    StarBandSettings& s = b.chart_sources.star_band;
    s.display_ecliptic = s.display_equator = s.display_horizon = s.display_meridian = true;
    s.actual_position = false;
    s.mega_colours = s.conjunction_stars = true;
    s.conjunction_orb_set = "3";
    s.orbs = star_orb_options(b.program_options);
    s.outer_circle = s.ophiuchus = s.non_zodiac = s.constellation_figures = s.planets = true;
    s.magnitude_limit = 6.5f;
    s.star_zodiac_width = "3";
    s.stars_as_glyphs = true;
    // The chart was calculated when the bench opened; each wheel draws it again.
    b.context.aspect_figure = [&b](AspectPairs, AspectFigure& figure) {
        aspect_matrix_geo(b.calculation, aspect_definitions(b.aspect_set), chart_star_glyphs(b.chart_sources.catalogue));
        const AspectMatrix& m = b.calculation.aspect_matrices.geo;
        figure.dimension(m.columns(), m.rows());
        for (int i = 1; i <= m.columns(); ++i) figure.first_longitudes[static_cast<std::size_t>(i)] = m.angle(0, i);
        for (int j = 1; j <= m.rows(); ++j) figure.second_longitudes[static_cast<std::size_t>(j)] = m.angle(j, 0);
    };
    std::size_t calls = 0;
    for (auto _ : state) {
        b.window.clear();
        b.square();
        display_star_geo_chart(b.context);
        calls = b.window.calls.size();
        benchmark::DoNotOptimize(calls);
    }
    state.counters["calls"] = static_cast<double>(calls);
    state.counters["wheels/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StarGeoWheelWithEverythingOn)->Unit(benchmark::kMicrosecond);

void BM_ComparisonGeoBiWheelWithBothCalculations(benchmark::State& state) {
    WheelBench b;
    if (!b.open()) return state.SkipWithError(bench::kNoChartDatabases);
    DoubleChartRequest request;
    request.double_chart_kind = "C";
    request.double_chart_flags = {true, true};
    PredictiveOptions predictive;
    BiWheelContext bi{b.context, request, predictive, {}, {}};
    b.calculate_comparisons(true);
    for (auto _ : state) {
        b.window.clear();
        b.square();
        display_geo_double(bi);
        benchmark::DoNotOptimize(b.window.calls.size());
    }
    state.counters["wheels/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComparisonGeoBiWheelWithBothCalculations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
