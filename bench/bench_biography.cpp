// The biography run: one detection step of the geocentric detectors with ten bodies on
// both sides, the "All aspects" set and every phenomenon asked for (and the time each
// search of the aspect detector costs); 80 years of transits at a 2-day step with the
// Standard set, against the position calculations alone; and the allocations of
// sliding the window. On the databases of a data folder (VELMORAK_DATA, default
// build/testdata).

#include "biography_bench.h"

#include "biography/detectors.h"
#include "biography/transit_like_kind.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

namespace {

std::atomic<long long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace velmorak;
using namespace velmorak::bench;

constexpr const char* kNoData = "no option, outer3 and asteroid databases in VELMORAK_DATA";

// One detection step of the geocentric view, over 64 consecutive windows of 2001.
void BM_DetectionStep(benchmark::State& state) {
    BiographyBench b;
    if (!b.open("All aspects")) return state.SkipWithError(kNoData);
    BiographyParameters& p = b.run.parameters;
    p.t_moon = p.c_moon = 1;  // ten bodies on both sides
    p.transit_transit = p.transit_event = 1;
    p.aspects = p.orb = p.recur = p.signs = p.constellations = p.houses = p.retro = p.eclipses = 1;
    TransitLikeKind kind(1.0f / 3.0f);
    b.start(kind);
    std::vector<SampleSet> sets;
    std::vector<SampleWindow> windows;
    SampleSource source = b.samples(kind);
    for (int i = 0; i < 64; ++i) {
        add_next_interval(source, b.run.run_time);
        sets.push_back(b.run.first);
        windows.push_back(b.run.window);
    }
    const AspectOrbTables orbs = aspect_orb_tables(b.offline.aspect_set);
    DetectionContext d = b.detection(kind, orbs);
    long long rows = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        b.run.first = sets[i];
        b.run.window = windows[i];
        for (int t = 1; t <= 5; ++t) b.run.window_lifetimes[t] = b.run.window.times[t];
        i = (i + 1) % sets.size();
        detect_stations(d);
        detect_constellation_ingress(d);
        detect_sign_ingress(d);
        detect_house_ingress(d);
        detect_geo_aspects(d);
        detect_geo_recurrences(d);
        add_window_eclipses(d);
        rows += static_cast<long long>(b.run.hits.rows.size());
        clear_phenomena(b.run.hits);
    }
    state.counters["rows_per_step"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DetectionStep)->Unit(benchmark::kMicrosecond);

// The aspect detector alone with ten bodies on both sides and "All aspects", exact
// aspects and orb edges, within the sky and to the event chart: its time per search
// (almost every search is rejected on its middle value).
void BM_AspectSearch(benchmark::State& state) {
    BiographyBench b;
    if (!b.open("All aspects")) return state.SkipWithError(kNoData);
    BiographyParameters& p = b.run.parameters;
    p.t_moon = p.c_moon = 1;
    p.transit_transit = p.transit_event = 1;
    p.aspects = p.orb = 1;
    TransitLikeKind kind(1.0f / 3.0f);
    b.start(kind);
    const AspectOrbTables orbs = aspect_orb_tables(b.offline.aspect_set);
    DetectionContext d = b.detection(kind, orbs);
    // The searches of one call: each pair of a part, each aspect active for it, one or
    // two exact searches and two or four edges.
    long long searches = 0;
    const auto& rows = b.run.geo_rows;
    const AspectSet& aspects = b.offline.aspect_set;
    for (const PairMatrix* m : {&b.run.pairs.geo_pairs_within, &b.run.pairs.geo_pairs_between}) {
        for (int i = 1; i <= rows.count; ++i) {
            for (int j = 1; j <= rows.count; ++j) {
                if (!m->pair(i, j)) continue;
                for (int k = 1; k <= aspects.aspect_count; ++k) {
                    if (!aspect_is_active(aspects, rows.orb_classes[i], rows.orb_classes[j],
                                          static_cast<std::int16_t>(k))) {
                        continue;
                    }
                    const float a = aspects.aspect_angles[static_cast<std::size_t>(k)];
                    searches += a > 0.0f && a < 180.0f ? 6 : 3;
                }
            }
        }
    }
    for (auto _ : state) {
        detect_geo_aspects(d);
        clear_phenomena(b.run.hits);
    }
    state.counters["searches"] = static_cast<double>(searches);
    state.counters["ns_per_search"] =
        benchmark::Counter(static_cast<double>(searches) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AspectSearch)->Unit(benchmark::kMicrosecond);

// 80 years of transits, 1920 to 1999, 2-day step, Standard set: aspects within the sky
// and to the event chart, sign ingresses, stations and eclipses; and the same instants'
// position calculations alone.
void BM_EightyYears(benchmark::State& state) {
    BiographyBench b;
    if (!b.open("Standard")) return state.SkipWithError(kNoData);
    BiographyParameters& p = b.run.parameters;
    p.transit_transit = p.transit_event = 1;
    p.aspects = p.signs = p.retro = p.eclipses = 1;
    b.period("1920", "1999");
    TransitLikeKind kind(2.0f);
    long long steps = 0;
    double positions_seconds = 0.0;
    for (auto _ : state) {
        b.run.biography_state = 0;
        b.writer.rows = 0;
        run_biography(b.run, kind, *b.context);
        state.PauseTiming();
        // The same number of instants through the calculation alone.
        steps = static_cast<long long>((b.run.lifetime_end - b.run.lifetime_start + 3.0) / 2.0) + 5;
        const ChartInputs inputs = chart_inputs(*b.offline.calculation_context);
        const auto start = std::chrono::steady_clock::now();
        double jd = b.run.lifetime_start;
        for (long long s = 0; s < steps; ++s) {
            double t = jd;
            calculate_positions(b.offline.calculation, t, inputs);
            jd += 2.0;
        }
        positions_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    state.counters["phenomena"] = static_cast<double>(b.writer.rows);
    state.counters["evaluations"] = static_cast<double>(steps);
    state.counters["positions_s"] = positions_seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EightyYears)->Unit(benchmark::kMillisecond)->Iterations(3);

// Sliding the window: one position calculation and the move of every sample table;
// the allocations counter must stay 0.
void BM_SlideWindow(benchmark::State& state) {
    BiographyBench b;
    if (!b.open("Standard")) return state.SkipWithError(kNoData);
    TransitLikeKind kind(2.0f);
    b.start(kind);
    SampleSource source = b.samples(kind);
    add_next_interval(source, b.run.run_time);
    const long long before = g_allocations.load();
    for (auto _ : state) add_next_interval(source, b.run.run_time);
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - before);
}
BENCHMARK(BM_SlideWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
