// Positions of all series bodies per second: one instant is the Earth and the Sun,
// the Moon with its distance, Mercury to Saturn with light-time, the planets' nodes and
// perihelia, the Moon's node and perigee, and the nutation. The "allocations" counter
// must stay 0: the series evaluate on constant tables only.

#include "core/calculation_state.h"
#include "core/series_positions.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void positions_at_level(benchmark::State& bench, std::int16_t level) {
    velmorak::CalculationState state;
    state.calculation_switches.series_level = level;
    double jde = 2451545.0;
    const long before = g_allocations.load();
    for (auto _ : bench) {
        velmorak::evaluate_series_bodies(state, jde, false);
        benchmark::DoNotOptimize(state.position_lists.geo_longitudes.data());
        jde += 0.73;
    }
    bench.counters["allocations"] = static_cast<double>(g_allocations.load() - before);
    bench.SetItemsProcessed(bench.iterations());
}

void BM_PositionsFullLevel(benchmark::State& bench) { positions_at_level(bench, 1); }
void BM_PositionsLevel3(benchmark::State& bench) { positions_at_level(bench, 3); }

BENCHMARK(BM_PositionsFullLevel);
BENCHMARK(BM_PositionsLevel3);

}  // namespace
