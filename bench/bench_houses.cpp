// House calculations per second for the iterative and the trigonometric quadrant systems.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "core/houses.h"
#include "core/legacy_numeric.h"

namespace {

using namespace velmorak;

// Both benchmarks time calculate_houses through this one loop, which changes sidereal time and
// latitude on each pass and builds the obliquity and options once, outside the timing.
void run_houses(benchmark::State& state, const char* system) {
    const double e = 23.4392911 * kDegToRad;
    const EclipticObliquity obliquity{e, std::sin(e), std::cos(e)};
    HouseOptions options;
    options.house_system = system;
    Houses houses;
    double sidereal_time = 0.0;
    double latitude = -60.0;
    for (auto _ : state) {
        calculate_houses(houses, sidereal_time, latitude, options, obliquity, 0.0, "Asc");
        benchmark::DoNotOptimize(houses.house_cusps.data());
        sidereal_time += 0.37;
        // Keeps the time in [0, 24): the 65th step reaches 24.05 and wraps to 0.05.
        if (sidereal_time >= 24.0) sidereal_time -= 24.0;
        latitude += 1.3;
        // The 93rd step reaches 60.9 and wraps to -59.1, short of the polar circles, where
        // Placidus and Koch cusps can be undefined.
        if (latitude > 60.0) latitude -= 120.0;
    }
    state.counters["houses_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_HousesPlacidus(benchmark::State& state) { run_houses(state, "Placidus"); }
void BM_HousesKoch(benchmark::State& state) { run_houses(state, "Koch"); }

}  // namespace

BENCHMARK(BM_HousesPlacidus);
BENCHMARK(BM_HousesKoch);
