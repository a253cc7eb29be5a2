// A geocentric wheel drawn on the recording surface: twelve houses, a full list of
// bodies, degree texts and the aspect figure.

#include "core/constant_tables.h"
#include "core/legacy_numeric.h"
#include "core/messages.h"
#include "display/recording_surface.h"
#include "display/wheels.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velmorak;

// Reads no data folder: positions and houses are made up by formula, so the wheel is the same on
// every machine and only the drawing is timed.
void BM_GeocentricWheel(benchmark::State& state) {
    RecordingMessages messages;
    SimpleCanvasSources sources;
    auto& set = sources.colour_sets["Screen"];
    for (const char* f : {"sun", "moon", "mercury", "Lines_inside", "text_inside", "aries_b",
                          "opposition", "trine", "Square", "chart_background"}) {
        set[f] = 0x204060;
    }
    sources.display_set = "Screen";
    sources.plan_degs = 2;
    sources.keldra = 1;
    DisplayState display;
    RecordingSurface window(SurfaceKind::Window, 12000, 9000);
    display.surfaces.chart_display = &window;
    display.display_destination = "Chart";
    Canvas canvas{display, sources, messages};
    load_colour_sets(canvas);

    CalculationState calculation;
    PositionLists& lists = calculation.position_lists;
    lists.geo_count = 16;
    lists.display_count = 16;
    for (int k = 1; k <= lists.geo_count; ++k) {
        // Spreads the bodies unevenly: the first three fall at 25.2, 50.4 and 71.1 degrees. The
        // values are not brought back below 360, so the sixteenth is 380.7. They are stored in
        // radians.
        const double degrees = k * 23.7 + (k % 3) * 1.5;
        lists.geo_longitudes[k] = degrees * kDegToRad;
        lists.display_longitudes[k] = lists.geo_longitudes[k];
        // The first ten glyphs come from the table, whose index starts at 0; bodies 11 to 16 take
        // the codes 181 to 186.
        lists.geo_glyphs[k] = glyph_text(static_cast<GlyphCode>(k <= 10 ? glyph_bodies[k - 1] : 170 + k));
        lists.display_glyphs[k] = lists.geo_glyphs[k];
    }
    Houses& houses = calculation.houses;
    houses.houses_in_use = "Placidus";
    houses.house_count = 12;
    houses.ascendant = 123.0 * kDegToRad;
    houses.midheaven = 35.0 * kDegToRad;
    // The cusps start at the ascendant and are 29 degrees apart, so the twelfth is at 442 degrees,
    // again not reduced to a single turn. The gap from there back to the first is 41 degrees.
    for (int k = 1; k <= 12; ++k) houses.house_cusps[k] = (123.0 + (k - 1) * 29.0) * kDegToRad;

    ChartSlots slots;
    CurrentOptionSet option_set;
    option_set.zodiac_direction = 1;
    option_set.current_zodiac = "Tropical";
    ZodiacState zodiac;
    for (int k = 1; k <= 12; ++k) zodiac.sign_boundaries[k] = static_cast<float>((k - 1) * 30);
    std::string aspect_set_name = "Standard";
    SimpleChartSources chart_sources;
    ChartDrawingState drawing;
    ChartContext context{canvas, calculation, slots, option_set, zodiac, aspect_set_name,
                         chart_sources, drawing, {}, {}, {}};
    // Stands in for a calculated aspect matrix. The figure is given its size before its lists are
    // written, and the longitudes go back from radians to degrees. It captures the local lists by
    // reference, so they have to live as long as the context is drawn.
    context.aspect_figure = [&](AspectPairs, AspectFigure& figure) {
        const int n = lists.display_count;
        figure.dimension(n, n);
        for (int i = 1; i <= n; ++i) {
            figure.first_longitudes[i] = static_cast<float>(lists.display_longitudes[i] * kRadToDeg);
            figure.second_longitudes[i] = figure.first_longitudes[i];
        }
        // Marks a few neighbouring pairs: with 16 bodies i takes 1, 4, 7, 10 and 13, which gives
        // five glyphs, the first at (2, 1) and the last at (14, 13). Stopping below n keeps i + 1
        // within the figure.
        for (int i = 1; i < n; i += 3) figure.glyph(i + 1, i) = glyph_text(198);
    };
    for (auto _ : state) {
        window.clear();
        // Restored for each wheel, so that a change made while drawing cannot carry over into the
        // next pass.
        auto& da = display.drawing_area;
        da[area::left] = 0;
        da[area::right] = 12000;
        da[area::top] = 0;
        da[area::bottom] = 9000;
        display_geo_chart(context);
        benchmark::DoNotOptimize(window.calls.size());
    }
    // With this flag the library divides the number of passes by the measured time, which gives
    // wheels per second.
    state.counters["wheels/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GeocentricWheel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
