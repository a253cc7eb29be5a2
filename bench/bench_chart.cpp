// The chart calculation as every drawing, listing and search calls it, against the
// Swiss Ephemeris in the same run.
//
// BM_CalculateChart: a whole chart of a slot with and without the motion pass, every
// option on (Moon's node and perigee, Quaoar, Sedna, Chiron, the asteroids, eight chart
// stars, the fixed table, the extra point, the part of fortune, the ascendant and
// midheaven), at 4,096 random instants and places of 1800–2200 (days:0) and on 4,096
// consecutive days from 1990 at one place and clock time (days:1, the path of
// biographies, monthly pages and exports). BM_ReferenceChart: the
// Swiss Ephemeris giving the same bodies (Sun to Pluto, Moon, mean node, Chiron, Ceres,
// Pallas, Juno, Vesta) with Placidus houses at the same instants and places, with speeds
// for the motion case. BM_CalculateChartPlain: the chart in the calculation's plain
// form (records read afresh for every chart, each series term summed on its own), the
// way it was calculated before it was made faster. After the runs the program prints
// ours / reference for each case in CPU time and in wall time. BM_FirstChart: the first
// chart of a session, in a new process each, the opening of its databases included.
// BM_CalculatePositions: the positions of an instant at the full and the coarse series
// level. On the databases of a data folder (VELMORAK_DATA, default
// build/testdata).
//
// Wall-clock times on a busy machine are unreliable; instruction counts are not.
// `bench_chart --instructions N` calculates N charts of each case, each case in a
// function of its own (count_ours_without_motion, count_ours_with_motion,
// count_ours_days_without_motion, count_ours_days_with_motion, count_plain_without_motion,
// count_plain_with_motion, count_reference_without_speeds, count_reference_with_speeds,
// count_reference_days_without_speeds, count_reference_days_with_speeds), outside Google
// Benchmark, after one chart at every instant of both paths (so that the tables' parts
// are read); under `valgrind --tool=callgrind`, `callgrind_annotate --inclusive=yes`
// then gives each function's instructions: divide by N.

#include "bench_data.h"
#include "new_process.h"
#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "data/chart_calculation.h"
#include "data/every_option_chart.h"
#include "data/options_state.h"
#include "data/reference_databases.h"
#include "data/star_catalogue.h"

#include <benchmark/benchmark.h>

#if VELMORAK_HAVE_SWE
#include <swephexp.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace velmorak;

using bench::data_folder;

// The chart calculation reads its slots in tables of 22.
constexpr int kSlotsPerTable = 22;
constexpr int kInstants = 4096 / kSlotsPerTable * kSlotsPerTable;

struct Instant {
    double jd_ut = 0.0;
    double latitude = 0.0;        // degrees, north positive
    double east_longitude = 0.0;  // degrees, east positive
};

// Random events of 1800–2200 in Universal Time at random places, the same in every run.
struct RandomEvents {
    std::vector<ChartSlotColumns> slots;
    std::vector<Instant> instants;

    RandomEvents() {
        std::mt19937_64 random(1987);
        for (int i = 0; i < kInstants; ++i) {
            const ChartSlotColumns s = testing::random_event(random, 1800, 2199);
            slots.push_back(s);
            instants.push_back({julian_day(to_int16(val(s[15])), to_int16(val(s[16])), to_int16(val(s[17])), "G",
                                           (val(s[19]) + val(s[20]) / 60.0) / 24.0),
                                slot_latitude_degrees(s), -slot_longitude_degrees(s)});
        }
    }
};

const RandomEvents& random_events() {
    static const RandomEvents events;
    return events;
}

// One random event's place and clock time on consecutive days from 1 January 1990, as
// a biography, a monthly page or an export walks them.
struct ConsecutiveDays : RandomEvents {
    ConsecutiveDays() {
        slots.clear();
        instants.clear();
        std::mt19937_64 random(1990);
        ChartSlotColumns s = testing::random_event(random, 1990, 1990);
        const double first = julian_day(1, 1, 1990, "G", 0.0);
        for (int i = 0; i < kInstants; ++i) {
            const CalendarDate date = jd_to_date(first + i, "G");
            s[15] = std::to_string(static_cast<int>(date.day));
            s[16] = std::to_string(date.month);
            s[17] = std::to_string(date.year);
            slots.push_back(s);
            instants.push_back({julian_day(to_int16(val(s[15])), date.month, date.year, "G",
                                           (val(s[19]) + val(s[20]) / 60.0) / 24.0),
                                slot_latitude_degrees(s), -slot_longitude_degrees(s)});
        }
    }
};

const RandomEvents& consecutive_days() {
    static const ConsecutiveDays days;
    return days;
}

// The instants of a benchmark's path: range(1) 0 random, 1 consecutive days.
const RandomEvents& path_of(const benchmark::State& state) {
    return state.range(1) == 0 ? random_events() : consecutive_days();
}

struct ChartBench : testing::EveryOptionChart {
    bool open() {
        if (!bench::have_chart_databases()) return false;
        const std::string folder = data_folder();
        EveryOptionChart::open(folder, folder);
        // The tabulated tables are read into memory on their first use.
        calculate_chart(*context, table_of(0), 0, -1);
        return true;
    }

    static ChartSlotTable table_of(int instant, const RandomEvents& events = random_events()) {
        const auto& slots = events.slots;
        return ChartSlotTable(slots).subspan(static_cast<std::size_t>(instant / kSlotsPerTable * kSlotsPerTable),
                                             kSlotsPerTable);
    }
};

void BM_CalculateChart(benchmark::State& state) {
    ChartBench b;
    if (!b.open()) return state.SkipWithError(bench::kNoChartDatabases);
    const auto with_motion = static_cast<std::int16_t>(state.range(0));
    const RandomEvents& events = path_of(state);
    int instant = 0;
    for (auto _ : state) {
        calculate_chart(*b.context, ChartBench::table_of(instant, events),
                        static_cast<std::int16_t>(instant % kSlotsPerTable), with_motion);
        benchmark::DoNotOptimize(b.calculation.position_lists.display_count);
        instant = (instant + 1) % kInstants;
    }
    state.counters["charts_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CalculateChart)
    ->ArgsProduct({{0, -1}, {0, 1}})
    ->ArgNames({"with_motion", "days"})
    ->Unit(benchmark::kMicrosecond);

// The same in the calculation's plain form, for the gain: the option fields and fixed
// records read afresh for every chart, each planetary series term summed on its own.
void BM_CalculateChartPlain(benchmark::State& state) {
    ChartBench b;
    if (!b.open()) return state.SkipWithError(bench::kNoChartDatabases);
    const auto with_motion = static_cast<std::int16_t>(state.range(0));
    b.calculation.series_term_by_term = true;
    int instant = 0;
    for (auto _ : state) {
        b.context->record_values = {};
        calculate_chart(*b.context, ChartBench::table_of(instant), static_cast<std::int16_t>(instant % kSlotsPerTable),
                        with_motion);
        benchmark::DoNotOptimize(b.calculation.position_lists.display_count);
        instant = (instant + 1) % kInstants;
    }
}
BENCHMARK(BM_CalculateChartPlain)->Arg(0)->Arg(-1)->ArgName("with_motion")->Unit(benchmark::kMicrosecond);

#if VELMORAK_HAVE_SWE

constexpr int kReferenceBodies[] = {SE_SUN,     SE_MOON,  SE_MERCURY, SE_VENUS, SE_MARS,
                                    SE_JUPITER, SE_SATURN, SE_URANUS, SE_NEPTUNE, SE_PLUTO,
                                    SE_MEAN_NODE, SE_CHIRON, SE_CERES, SE_PALLAS, SE_JUNO, SE_VESTA};

// One chart of the reference: every body, then the Placidus houses.
[[gnu::noinline]] double reference_chart(const Instant& at, int flags) {
    double xx[6];
    char error[256];
    double sum = 0.0;
    for (int body : kReferenceBodies) {
        if (swe_calc_ut(at.jd_ut, body, flags, xx, error) < 0) std::fprintf(stderr, "%s\n", error);
        sum += xx[0] + xx[3];
    }
    double cusps[13];
    double ascmc[10];
    swe_houses_ex(at.jd_ut, 0, at.latitude, at.east_longitude, 'P', cusps, ascmc);
    return sum + cusps[1];
}

void BM_ReferenceChart(benchmark::State& state) {
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    const int flags = SEFLG_SWIEPH | (state.range(0) != 0 ? SEFLG_SPEED : 0);
    const auto& instants = path_of(state).instants;
    reference_chart(instants[0], flags);
    std::size_t instant = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reference_chart(instants[instant], flags));
        instant = (instant + 1) % instants.size();
    }
    swe_close();
    state.counters["charts_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReferenceChart)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"speeds", "days"})
    ->Unit(benchmark::kMicrosecond);

#endif

// The first chart of a session, in a process of its own (BM_FirstChart starts this program
// again for it): the option, outer-planet, asteroid and star databases opened (with their
// checks) and one chart with motion at the instant VELMORAK_FIRST_INSTANT of the random
// events of 1800–2200, whose parts of the tables nothing has read yet. The random events
// and the program's state are made before the clock starts. Reports the wall and CPU time
// of the opening and the chart (wall_ms, cpu_ms) and the CPU time of the opening alone
// (open_cpu_ms).
bench::Figures first_chart_in_this_process() {
    random_events();
    const int instant = bench::number_from_environment("VELMORAK_FIRST_INSTANT", 0) % kInstants;
    const std::string folder = data_folder();
    auto b = std::make_unique<ChartBench>();
    const double cpu = bench::cpu_seconds_now(), wall = bench::wall_seconds_now();
    b->EveryOptionChart::open(folder, folder);
    const double opened = bench::cpu_seconds_now();
    calculate_chart(*b->context, ChartBench::table_of(instant), static_cast<std::int16_t>(instant % kSlotsPerTable), -1);
    benchmark::DoNotOptimize(b->calculation.position_lists.display_count);
    return {{"wall_ms", 1e3 * (bench::wall_seconds_now() - wall)},
            {"cpu_ms", 1e3 * (bench::cpu_seconds_now() - cpu)},
            {"open_cpu_ms", 1e3 * (opened - cpu)}};
}

// Each iteration the first chart of a new process (above), at another instant each time
// in one run. The Time is its wall time; cpu_ms and open_cpu_ms its CPU times.
void BM_FirstChart(benchmark::State& state) {
    if (!bench::have_chart_databases()) return state.SkipWithError(bench::kNoChartDatabases);
    static int run = 0;
    for (auto _ : state) {
        bench::ChildRun child;
        try {
            child = bench::run_self_as_child("first_chart", "cpu_ms",
                                             {{"VELMORAK_FIRST_INSTANT", std::to_string(run++ * 37 % kInstants)}});
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
            break;
        }
        state.SetIterationTime(child.report["wall_ms"] / 1e3);
        state.counters["cpu_ms"] = child.report["cpu_ms"];
        state.counters["open_cpu_ms"] = child.report["open_cpu_ms"];
    }
}
BENCHMARK(BM_FirstChart)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->ComputeStatistics("min", bench::smallest);

void BM_CalculatePositions(benchmark::State& state) {
    ChartBench b;
    if (!b.open()) return state.SkipWithError(bench::kNoChartDatabases);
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

// What each call reads from the option record and the fixed table before it computes.
void BM_ChartInputs(benchmark::State& state) {
    ChartBench b;
    if (!b.open()) return state.SkipWithError(bench::kNoChartDatabases);
    for (auto _ : state) {
        const ChartInputs in = chart_inputs(*b.context);
        benchmark::DoNotOptimize(in.fixed_points.size());
    }
}
BENCHMARK(BM_ChartInputs)->Unit(benchmark::kMicrosecond);

// Shows every run as the console does and keeps the CPU time of each, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            cpu_[run.benchmark_name()] = run.GetAdjustedCPUTime();
            real_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    void print_ratios() const {
        for (const char* days : {"0", "1"}) {
            const std::string d = std::string("/days:") + days;
            const char* path = days[0] == '0' ? "random instants" : "consecutive days";
            print(path, "without motion", "BM_CalculateChart/with_motion:0" + d, "BM_ReferenceChart/speeds:0" + d);
            print(path, "with motion", "BM_CalculateChart/with_motion:-1" + d, "BM_ReferenceChart/speeds:1" + d);
        }
        print("random instants", "plain, without motion", "BM_CalculateChartPlain/with_motion:0",
              "BM_ReferenceChart/speeds:0/days:0");
        print("random instants", "plain, with motion", "BM_CalculateChartPlain/with_motion:-1",
              "BM_ReferenceChart/speeds:1/days:0");
    }

private:
    void print(const char* path, const char* what, const std::string& ours, const std::string& reference) const {
        const auto o = cpu_.find(ours);
        const auto r = cpu_.find(reference);
        if (o == cpu_.end() || r == cpu_.end() || r->second <= 0.0) return;
        std::printf("calculate_chart, %s, %s: %.1f us, reference %.1f us, ratio %.2f (CPU); %.1f / %.1f us, %.2f (real)\n",
                    path, what, o->second, r->second, o->second / r->second, real_.at(ours), real_.at(reference),
                    real_.at(ours) / real_.at(reference));
    }

    std::map<std::string, double> cpu_, real_;
};

// N charts of each case, for an instruction count under callgrind.
[[gnu::noinline]] void count_ours(ChartBench& b, int calls, std::int16_t with_motion, bool plain = false,
                                  const RandomEvents& events = random_events()) {
    b.calculation.series_term_by_term = plain;
    for (int i = 0; i < calls; ++i) {
        if (plain) b.context->record_values = {};
        const int instant = i % kInstants;
        calculate_chart(*b.context, ChartBench::table_of(instant, events),
                        static_cast<std::int16_t>(instant % kSlotsPerTable), with_motion);
    }
}
[[gnu::noinline]] void count_ours_without_motion(ChartBench& b, int calls) { count_ours(b, calls, 0); }
[[gnu::noinline]] void count_ours_with_motion(ChartBench& b, int calls) { count_ours(b, calls, -1); }
[[gnu::noinline]] void count_ours_days_without_motion(ChartBench& b, int calls) {
    count_ours(b, calls, 0, false, consecutive_days());
}
[[gnu::noinline]] void count_ours_days_with_motion(ChartBench& b, int calls) {
    count_ours(b, calls, -1, false, consecutive_days());
}
[[gnu::noinline]] void count_plain_without_motion(ChartBench& b, int calls) { count_ours(b, calls, 0, true); }
[[gnu::noinline]] void count_plain_with_motion(ChartBench& b, int calls) { count_ours(b, calls, -1, true); }

#if VELMORAK_HAVE_SWE
[[gnu::noinline]] double count_reference(int calls, int flags, const RandomEvents& events = random_events()) {
    double sum = 0.0;
    for (int i = 0; i < calls; ++i) sum += reference_chart(events.instants[static_cast<std::size_t>(i % kInstants)], flags);
    return sum;
}
[[gnu::noinline]] double count_reference_without_speeds(int calls) { return count_reference(calls, SEFLG_SWIEPH); }
[[gnu::noinline]] double count_reference_with_speeds(int calls) {
    return count_reference(calls, SEFLG_SWIEPH | SEFLG_SPEED);
}
[[gnu::noinline]] double count_reference_days_without_speeds(int calls) {
    return count_reference(calls, SEFLG_SWIEPH, consecutive_days());
}
[[gnu::noinline]] double count_reference_days_with_speeds(int calls) {
    return count_reference(calls, SEFLG_SWIEPH | SEFLG_SPEED, consecutive_days());
}
#endif

int count_instructions(int calls) {
    ChartBench b;
    if (!b.open()) {
        std::fprintf(stderr, "no option, outer3, asteroid and stars databases in VELMORAK_DATA\n");
        return 1;
    }
    // Every instant once first, so that the parts of the tables they need are read
    // before counting, as in a long run.
    count_ours(b, kInstants, 0);
    count_ours(b, kInstants, 0, false, consecutive_days());
    count_ours_without_motion(b, calls);
    count_ours_with_motion(b, calls);
    count_ours_days_without_motion(b, calls);
    count_ours_days_with_motion(b, calls);
    count_plain_without_motion(b, calls);
    count_plain_with_motion(b, calls);
#if VELMORAK_HAVE_SWE
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    // The reference opens its files on its first call; that is not counted.
    double sum = reference_chart(random_events().instants[0], SEFLG_SWIEPH | SEFLG_SPEED);
    sum += count_reference_without_speeds(calls);
    sum += count_reference_with_speeds(calls);
    sum += count_reference_days_without_speeds(calls);
    sum += count_reference_days_with_speeds(calls);
    swe_close();
    std::printf("%d charts of each case (%g)\n", calls, sum);
#endif
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = bench::run_as_child(argc, argv, {{"first_chart", first_chart_in_this_process}}); status >= 0)
        return status;
    if (argc == 3 && std::string(argv[1]) == "--instructions") return count_instructions(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
