// The month search of the monthly ephemeris over the databases of a data folder
// (VELMORAK_DATA, default build/testdata): a year of geocentric days with the option
// set's aspects, ingresses, stations and eclipses, and a year of the star calendar's
// heliocentric days with its aspect set; and the first month's search of a session, the
// opening of the tabulated databases included.

#include "biography_bench.h"
#include "core/legacy_numeric.h"
#include "data/aspect_set.h"
#include "ephemeris/ephemeris_run.h"
#include "ephemeris/month_phenomena.h"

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

// The first monthly page of a session: the outer-planet and asteroid databases opened
// (with their checks) and one month's search with Chiron and the asteroids (a different
// month each iteration, so that its parts of the tables are not yet read either); the
// options are read before the clock starts. open_cpu_ms is the CPU time of the opening
// alone.
void BM_FirstMonthSearch(benchmark::State& bench_state) {
    int month = 0;
    std::size_t found = 0;
    double opening = 0.0;
    for (auto _ : bench_state) {
        bench_state.PauseTiming();
        {
            BiographyBench b;
            if (!b.open("Standard", false)) {
                bench_state.SkipWithError("no option.mdb in the data folder");
                return;
            }
            // Chiron and the asteroids too: all three tables are read for the month.
            b.offline.current.chiron = 1;
            b.offline.current.asteroids = 1;
            const auto year = static_cast<std::int16_t>(1900 + 7 * month);
            const double start = first_of_month(year, 3, "G");
            const double end = first_of_month(year, 4, "G");
            bench_state.ResumeTiming();
            const double before = process_cpu_seconds();
            if (!b.offline.open_tables(data_folder())) {
                bench_state.SkipWithError("no outer3.mdb and asteroid.mdb in the data folder");
                break;
            }
            opening += process_cpu_seconds() - before;
            MonthSearch search(b, false);
            found = search.phenomena(SampleKind::geocentric, start, end);
            benchmark::DoNotOptimize(found);
            bench_state.PauseTiming();
        }
        ++month;
        bench_state.ResumeTiming();
    }
    bench_state.counters["phenomena"] = static_cast<double>(found);
    bench_state.counters["open_cpu_ms"] = 1e3 * opening / static_cast<double>(bench_state.iterations());
}

BENCHMARK(BM_MonthSearchGeocentricYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstMonthSearch)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StarCalendarHeliocentricYear)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmorak::bench
