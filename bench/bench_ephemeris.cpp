// The month search of the monthly ephemeris over the databases of a data folder
// (VELMORAK_DATA, default build/testdata): a year of geocentric days with the option
// set's aspects, ingresses, stations and eclipses, and a year of the star calendar's
// heliocentric days with its aspect set; and the first month's search of a session, in a
// new process each, the opening of the tabulated databases included.

#include "biography_bench.h"
#include "core/legacy_numeric.h"
#include "data/aspect_set.h"
#include "ephemeris/ephemeris_run.h"
#include "ephemeris/month_phenomena.h"
#include "new_process.h"

#include <benchmark/benchmark.h>

namespace velmorak::bench {
namespace {

// The month search over an opened biography bench: its positions and settings.
struct MonthSearch {
    CalculationState& state;
    const ChartInputs inputs;
    const PositionCalculation calculate;
    std::array<float, 13> signs{};
    const MonthSearchSettings settings;

    MonthSearch(BiographyBench& b, bool star_calendar)
        : state(b.offline.calculation),
          inputs(chart_inputs(*b.offline.calculation_context)),
          calculate([this](double jd) -> const CalculationState& {
              double t = jd;
              calculate_positions(state, t, inputs);
              return state;
          }),
          signs(sign_starts()),
          settings{b.offline.aspect_set, 0, 0, signs, star_calendar} {}

    std::size_t phenomena(SampleKind kind, double start, double end) {
        return search_period_phenomena(state, calculate, settings, kind, start, end, true).size();
    }

    static std::array<float, 13> sign_starts() {
        std::array<float, 13> starts{};
        for (int s = 1; s <= 12; ++s) starts[static_cast<std::size_t>(s)] = static_cast<float>((s - 1) * 30);
        return starts;
    }
};

void search_year(benchmark::State& bench_state, const char* world_view, SampleKind kind, bool star_calendar) {
    BiographyBench b;
    if (!b.open("Standard")) {
        bench_state.SkipWithError("no option.mdb in the data folder");
        return;
    }
    b.offline.open_tables(data_folder());
    b.offline.calculation_context->world_view = world_view;
    MonthSearch search(b, star_calendar);
    const double start = first_of_month(2000, 1, "G");
    const double end = first_of_month(2001, 1, "G");
    std::size_t found = 0;
    for (auto _ : bench_state) {
        found = search.phenomena(kind, start, end);
        benchmark::DoNotOptimize(found);
    }
    bench_state.counters["phenomena"] = static_cast<double>(found);
}

void BM_MonthSearchGeocentricYear(benchmark::State& s) { search_year(s, "Geocentric", SampleKind::geocentric, false); }
void BM_StarCalendarHeliocentricYear(benchmark::State& s) {
    search_year(s, "Heliocentric", SampleKind::heliocentric, true);
}

// The first monthly page of a session, in a process of its own (BM_FirstMonthSearch starts
// this program again for it): the outer-planet and asteroid databases opened (with their
// checks) and one month's search with Chiron and the asteroids, of the month
// VELMORAK_FIRST_MONTH (March of 1900 + 7 a month), whose parts of the tables nothing has
// read yet; the options are read before the clock starts. Reports the wall and CPU time
// of the opening and the search (wall_ms, cpu_ms), the CPU time of the opening alone
// (open_cpu_ms) and the phenomena found.
Figures first_month_in_this_process() {
    BiographyBench b;
    if (!b.open("Standard", false)) return {};
    // Chiron and the asteroids too: all three tables are read for the month.
    b.offline.current.chiron = 1;
    b.offline.current.asteroids = 1;
    const auto year = static_cast<std::int16_t>(1900 + 7 * number_from_environment("VELMORAK_FIRST_MONTH", 0));
    const double start = first_of_month(year, 3, "G");
    const double end = first_of_month(year, 4, "G");
    const double cpu = cpu_seconds_now(), wall = wall_seconds_now();
    if (!b.offline.open_tables(data_folder())) return {};
    const double opened = cpu_seconds_now();
    MonthSearch search(b, false);
    const std::size_t found = search.phenomena(SampleKind::geocentric, start, end);
    return {{"wall_ms", 1e3 * (wall_seconds_now() - wall)},
            {"cpu_ms", 1e3 * (cpu_seconds_now() - cpu)},
            {"open_cpu_ms", 1e3 * (opened - cpu)},
            {"phenomena", static_cast<double>(found)}};
}

// Each iteration the first monthly page of a new process (above), another month each time
// in one run. The Time is its wall time; cpu_ms and open_cpu_ms its CPU times.
void BM_FirstMonthSearch(benchmark::State& bench_state) {
    static int run = 0;
    for (auto _ : bench_state) {
        ChildRun child;
        try {
            child = run_self_as_child("first_month", "cpu_ms", {{"VELMORAK_FIRST_MONTH", std::to_string(run++)}});
        } catch (const std::exception&) {
            bench_state.SkipWithError("no option.mdb, outer3.mdb and asteroid.mdb in the data folder");
            break;
        }
        bench_state.SetIterationTime(child.report["wall_ms"] / 1e3);
        bench_state.counters["cpu_ms"] = child.report["cpu_ms"];
        bench_state.counters["open_cpu_ms"] = child.report["open_cpu_ms"];
        bench_state.counters["phenomena"] = child.report["phenomena"];
    }
}

BENCHMARK(BM_MonthSearchGeocentricYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstMonthSearch)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->ComputeStatistics("min", smallest);
BENCHMARK(BM_StarCalendarHeliocentricYear)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmorak::bench

int main(int argc, char** argv) {
    return velmorak::bench::benchmark_main_with_children(
        argc, argv, {{"first_month", velmorak::bench::first_month_in_this_process}});
}
