// The longest planetary motion chart the frame allows, drawn on the recording surface:
// 2000 years of the six bodies from Jupiter (Jupiter, Saturn, Uranus, Neptune, Pluto,
// Chiron) at 10 days, 73,000 steps, each a full set of positions at the coarse level.
// Uranus to Pluto and Chiron come from the tables of a prepared data folder:
// VELMORAK_TEST_DATA (./test.sh makes build/testdata).

#include "core/messages.h"
#include "core/tabulated_bodies.h"
#include "display/planetary_motion.h"
#include "display/recording_surface.h"
#include "platform/db/recordset.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace velmorak;

void BM_MotionChartTwoThousandYears(benchmark::State& st) {
    const char* folder = std::getenv("VELMORAK_TEST_DATA");
    // A path must not be built from a null pointer, so a variable that is not set becomes an empty
    // path.
    const std::filesystem::path data = folder ? folder : "";
    // The null test comes first for a reason: with an empty path the file names would be relative,
    // and databases that happen to lie in the working directory would be picked up.
    if (folder == nullptr || !std::filesystem::exists(data / "outer3.mdb") ||
        !std::filesystem::exists(data / "asteroid.mdb")) {
        st.SkipWithError("set VELMORAK_TEST_DATA to a prepared data folder");
        return;
    }
    auto outer = db::Database::open((data / "outer3.mdb").string());
    auto planets = outer->open_table("planets");
    planets->set_index(std::string(kDayNumberIndex));
    auto asteroid = db::Database::open((data / "asteroid.mdb").string());
    auto chiron_table = asteroid->open_table("chiron");
    chiron_table->set_index(std::string(kDayNumberIndex));
    // Both tables are loaded once, ahead of the timed loop, so reading the databases is not part
    // of the result. The chart inputs take only a pointer to this object, which therefore has to
    // outlive the drawing.
    TabulatedTables tables;
    tables.planets = load_tabulated_table(*planets, TabulatedTableKind::Planets);
    tables.chiron = load_tabulated_table(*chiron_table, TabulatedTableKind::Chiron);

    RecordingMessages messages;
    SimpleCanvasSources sources;
    auto& set = sources.colour_sets["Screen"];
    for (const char* f : {"jupiter", "saturn", "uranus", "neptune", "pluto", "chiron", "chart_background"})
        set[f] = 0x204060;
    sources.display_set = "Screen";
    DisplayState display;
    RecordingSurface window(SurfaceKind::Window, 12000, 9000);
    display.surfaces.chart_display = &window;
    display.display_destination = "Chart";
    Canvas canvas{display, sources, messages};
    load_colour_sets(canvas);

    CalculationState calculation;
    set_start_glyphs(calculation.position_lists);
    ChartSlots slots;
    CurrentOptionSet option_set;
    option_set.zodiac_direction = 1;
    option_set.current_zodiac = "Tropical";
    ZodiacState zodiac;
    // The boundaries count from 1: sign 1 starts at 0 degrees, sign 2 at 30 and sign 12 at 330.
    // Element 0 is not written.
    for (int k = 1; k <= 12; ++k) zodiac.sign_boundaries[k] = static_cast<float>((k - 1) * 30);
    std::string aspect_set_name = "Standard";
    SimpleChartSources chart_sources;
    ChartDrawingState drawing_state;
    ChartContext context{canvas, calculation, slots, option_set, zodiac, aspect_set_name,
                         chart_sources, drawing_state, {}, {}, {}};
    ChartInputs inputs;
    inputs.tabulated_tables = &tables;
    inputs.messages = &messages;
    // The callback ignores its number and answers true at once, so it adds next to nothing to the
    // time.
    MotionDrawing drawing{context, inputs, [](double) { return true; }};

    MotionSettings settings;
    settings.view = MotionView::geocentric;
    // From 1 January of year 0 to 1 January 2000 is about 2000 x 365.25 = 730,500 days, which at
    // 10 days a step gives the roughly 73,000 steps. Changing either date changes the work
    // measured, and results from before and after can then no longer be compared.
    settings.start_day = 1;
    settings.start_month = 1;
    settings.start_year = 0;
    settings.end_day = 1;
    settings.end_month = 1;
    settings.end_year = 2000;
    using enum MotionBody;
    // The ticks are indexed by the numeric value of the enumerator, hence the cast.
    for (MotionBody b : {jupiter, saturn, uranus, neptune, pluto, chiron}) settings.ticks[static_cast<std::size_t>(b)] = true;

    std::int64_t steps = 0;
    for (auto _ : st) {
        // Emptying the surface on each pass keeps the record to one chart. The line count reported
        // after the loop is therefore that of the last chart and not a sum over the passes.
        window.clear();
        // The drawing area is written again before each chart, so every pass starts from the same
        // rectangle even if drawing changes it.
        auto& da = display.drawing_area;
        da[area::left] = 0;
        da[area::right] = 12000;
        da[area::top] = 0;
        da[area::bottom] = 9000;
        steps = display_planets_motion(drawing, settings).steps;
        benchmark::DoNotOptimize(window.calls.size());
    }
    st.counters["steps"] = static_cast<double>(steps);
    st.counters["lines"] = static_cast<double>(window.of("line").size());
}
// The number of passes is fixed at 3; otherwise the library would choose it from the time a pass
// takes.
BENCHMARK(BM_MotionChartTwoThousandYears)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
