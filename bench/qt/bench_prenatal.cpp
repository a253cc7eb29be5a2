// The prenatal charts on a recording surface, with every body and option of the
// calculation on and the tabulated tables of the data folder: the geocentric
// rectangular chart of a 273-day period (274 daily charts) and the distance graph of
// the same period.

#include "../bench_data.h"
#include "data/every_option_chart.h"
#include "display/prenatal_charts.h"
#include "display/recording_surface.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velmorak;

// The calculation, option set, zodiac and messages come from the base, which is constructed before
// the members here, so canvas and chart can be built from them. Among the members, prenatal takes
// chart and has to stay below it.
struct PrenatalBench : testing::EveryOptionChart {
    SimpleCanvasSources sources;
    DisplayState display;
    RecordingSurface window{SurfaceKind::Window, 15000, 11000};
    Canvas canvas{display, sources, messages};
    ChartSlots slots;
    SimpleChartSources chart_sources;
    ChartDrawingState drawing;
    std::string aspect_set_name = "Standard";
    ChartContext chart{canvas, calculation, slots, current, zodiac, aspect_set_name, chart_sources, drawing,
                       {}, {}, {}};
    PrenatalContext prenatal{chart, {}, {}, {}};

    bool open() {
        if (!bench::have_chart_databases()) return false;
        const std::string folder = bench::data_folder();
        // The base class name is needed because the open declared here hides the one of the base.
        // The same folder serves for both arguments.
        EveryOptionChart::open(folder, folder);
        current.zodiac_direction = 1;
        for (int k = 1; k <= 12; ++k) zodiac.sign_boundaries[static_cast<std::size_t>(k)] = (k - 1) * 30.0f;
        display.surfaces.chart_display = &window;
        display.display_destination = "Chart";
        display.world_view = "Geocentric";
        display.drawable_width = 15000;
        display.drawable_height = 11000;
        auto& da = display.drawing_area;
        // The margins are one hundredth of the surface on each side: 150 of 15000 leaves a right
        // edge of 14850, and 110 of 11000 a bottom of 10890. The page rectangle and the drawing
        // area are the same.
        da[area::left] = da[area::page_left] = 150;
        da[area::right] = da[area::page_right] = 14850;
        da[area::top] = da[area::page_top] = 110;
        da[area::bottom] = da[area::page_bottom] = 10890;
        auto& set = sources.colour_sets["Screen"];
        // Gives each field a colour of its own, as the set grows by one with each new name. The
        // right side is evaluated before set[field] adds the name, so in a set that starts empty
        // sun gets 1000, moon 1001 and text_inside 1006.
        for (const char* field : {"sun", "moon", "mercury", "venus", "mars", "Lines_inside", "text_inside"})
            set[field] = 1000 + static_cast<int>(set.size());
        sources.display_set = "Screen";
        load_colour_sets(canvas);
        // The callback holds the address of this object, so a PrenatalBench must stay where it is
        // once it has been opened.
        prenatal.chart_inputs = [this] { return chart_inputs(*context); };
        // Born 1 March 1990 at 5:00 Universal Time, the epoch 273 days before.
        auto& event = slots.columns(1);
        // The empty text at index 0 makes each index equal to its column number: column 17 is the
        // birth year 1990 and column 40 the epoch year 1989. An entry added or dropped in the
        // middle would shift every later column.
        const char* fields[] = {"", "Birth", "", "", "Smith", "Anna", "London", "51", "N", "30", "0", "0", "W", "7",
                                "0", "1", "3", "1990", "G", "5", "0", "0", "", "GMT", "Z", "0", "W", "0", "0",
                                "London", "51", "N", "30", "0", "0", "W", "7", "0", "1", "6", "1989", "0", "0",
                                "0", "0"};
        // Copies columns 1 to 44 and leaves column 0 alone. Column 50 lies beyond the list and is
        // set by itself.
        for (int c = 1; c <= 44; ++c) event[static_cast<std::size_t>(c)] = fields[c];
        event[50] = "Y";
        slots.display_slot = 1;
        // The tabulated tables are read into memory on their first use.
        calculate_chart(*context, slots, 1, -1);
        return true;
    }
};

void BM_RectangularPrenatalChart(benchmark::State& state) {
    PrenatalBench b;
    if (!b.open()) return state.SkipWithError(bench::kNoChartDatabases);
    for (auto _ : state) {
        // Each pass records a single chart, so the line count after the loop belongs to the last
        // one.
        b.window.clear();
        display_prenatal_chart(b.prenatal, {});
        benchmark::DoNotOptimize(b.window.calls.size());
    }
    state.counters["lines"] = static_cast<double>(b.window.of("line").size());
}
BENCHMARK(BM_RectangularPrenatalChart)->Unit(benchmark::kMillisecond);

void BM_PrenatalDistanceGraph(benchmark::State& state) {
    // The set-up, with its first calculation, happens before the loop, so only the graph is timed.
    PrenatalBench b;
    if (!b.open()) return state.SkipWithError(bench::kNoChartDatabases);
    for (auto _ : state) {
        b.window.clear();
        display_prenatal_distances(b.prenatal);
        benchmark::DoNotOptimize(b.window.calls.size());
    }
}
BENCHMARK(BM_PrenatalDistanceGraph)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
