/*
 * Prepares everything a wheel needs, so that a benchmark can time the drawing by itself or
 * together with its calculations. A benchmark calls open first and gives up if it returns false;
 * open fills the options, colours and event slots and calculates the first chart into the state
 * that the chart context shares with the calculation context. For comparison wheels,
 * calculate_comparisons then installs callbacks through which the drawing code asks for
 * calculations while it works. Before each wheel the caller clears the window and calls square.
 */
#pragma once
// The wheel benchmarks' shared set-up: a recording surface, the options, aspect set,
// star catalogue and tables of a data folder (VELMORAK_DATA, default build/testdata),
// and two London events in slots 1 and 2 with the first one's chart calculated.

#include "../bench_data.h"
#include "../option_state.h"
#include "data/aspect_set.h"
#include "data/chart_calculation.h"
#include "data/options_state.h"
#include "data/star_catalogue.h"
#include "display/bi_wheels.h"
#include "display/recording_surface.h"

#include <memory>

namespace velmorak::bench {

// The option records, option set, aspect and colour sets come from OptionState.
struct WheelBench : OptionState {
    SimpleCanvasSources sources;
    DisplayState display;
    RecordingSurface window{SurfaceKind::Window, 12000, 9000};
    Canvas canvas{display, sources, messages};
    CalculationState calculation;
    ReferenceDatabases databases;
    ZodiacState zodiac;
    ChartSlots slots;
    SimpleChartSources chart_sources;
    ChartDrawingState drawing;
    // Built from the members above it, so it has to stay below them. Its callbacks start empty;
    // calculate_comparisons assigns two of them, and a benchmark may assign its own.
    ChartContext context{canvas, calculation, slots, current, zodiac, aspect_set.aspect_set_name,
                         chart_sources, drawing, {}, {}, {}};
    // Null until open has run, because building it needs a recordset from the opened databases.
    std::unique_ptr<ChartCalculationContext> calculation_context;

    // Returns false as soon as the databases cannot be opened, and the calculation context is then
    // still null. A caller must not go on to calculate or draw after that.
    bool open() {
        if (!bench::open_databases({program_options, chart_options, current, aspect_set, colour_set}, databases,
                                   messages)) {
            return false;
        }
        load_chart_options(chart_options, current);
        current.current_zodiac = "Tropical";
        current.zodiac_direction = 1;
        read_aspect_set(aspect_set, messages, "Standard");
        // These two are local, so they serve only to load the star catalogue and are released when
        // open returns.
        auto options = db::Database::open(bench::data_folder() + "/option.mdb");
        auto chart_options_table = options->open_table("options");
        load_star_catalogue(chart_sources.catalogue, *databases.stars_recordset, *chart_options_table, messages);
        for (int k = 1; k <= 12; ++k) zodiac.sign_boundaries[k] = static_cast<float>((k - 1) * 30);

        auto& set = sources.colour_sets["Screen"];
        for (const char* f : {"sun", "moon", "mercury", "Lines_inside", "text_inside", "aries_b", "opposition",
                              "trine", "Square", "chart_background", "stars_in_zodiac", "ecliptic", "equator",
                              "horizon", "meridian", "mega_stars", "stars_in_conjunction", "aries_g"}) {
            set[f] = 0x204060;
        }
        sources.display_set = "Screen";
        sources.plan_degs = 2;
        sources.keldra = 1;
        display.surfaces.chart_display = &window;
        display.display_destination = "Chart";
        display.world_view = "Geocentric";
        load_colour_sets(canvas);

        set_start_glyphs(calculation.position_lists);
        // Built after the databases have been opened, since it takes a plain pointer to the fixed
        // points recordset. The databases member goes on owning that recordset and the tabulated
        // tables, so it must not be reset while this context is in use.
        calculation_context.reset(new ChartCalculationContext{calculation, program_options, current, zodiac,
                                                              chart_sources.catalogue,
                                                              databases.fixed_points_recordset.get(), messages});
        calculation_context->tabulated_tables = &databases.tabulated_tables;
        // The two events share place and clock time, 9:40 GMT, and differ only in name and date:
        // 14 March 1987 in slot 1 and 2 March 1999 in slot 2.
        for (int slot : {1, 2}) {
            auto& s = slots.slots[static_cast<std::size_t>(slot)];
            s[1] = "Birth"; s[4] = slot == 1 ? "Inner" : "Outer";
            s[7] = "51"; s[8] = "N"; s[9] = "30";
            s[11] = "0"; s[12] = "W"; s[13] = "7";
            s[15] = slot == 1 ? "14" : "2"; s[16] = "3"; s[17] = slot == 1 ? "1987" : "1999"; s[18] = "G";
            s[19] = "9"; s[20] = "40"; s[23] = "GMT"; s[24] = "Z"; s[25] = "0"; s[26] = "W"; s[28] = "0";
        }
        slots.display_slot = 1;
        slots.first_chart_slot = 1;
        slots.second_chart_slot = 2;
        auto& sw = calculation.calculation_switches;
        sw.planets = sw.sun = sw.moon_longitude = sw.moon_latitude = sw.moon_node = -1;
        sw.series_level = 1;
        // The tabulated tables are read into memory on their first use.
        calculate_chart(*calculation_context, slots, 1, -1);
        return true;
    }
    // The charts of a comparison calculated as the wheel asks for them, and its aspect
    // figure from the progressed geocentric aspects (with their glyphs when `glyphs`).
    void calculate_comparisons(bool glyphs) {
        // To be called after open, since this callback dereferences the calculation context. Both
        // callbacks hold the address of this object, which must therefore not move afterwards;
        // glyphs is captured by value because the callback outlives this call.
        context.calculate_chart = [this](std::int16_t slot, std::int16_t with_motion) {
            calculate_chart(*calculation_context, slots, slot, with_motion);
        };
        context.aspect_figure = [this, glyphs](AspectPairs, AspectFigure& figure) {
            // The matrix is calculated again each time the figure is asked for, so this work
            // counts in the time of every wheel.
            aspect_matrix_geo_progressed(*calculation_context, slots, aspect_set);
            const AspectMatrix& m = calculation.aspect_matrices.geo;
            figure.dimension(m.columns(), m.rows());
            // The borders of the matrix carry the longitudes: row 0 has one for each column,
            // column 0 one for each row. The aspects themselves start at row 1, column 1.
            for (int i = 1; i <= m.columns(); ++i) figure.first_longitudes[static_cast<std::size_t>(i)] = m.angle(0, i);
            for (int j = 1; j <= m.rows(); ++j) figure.second_longitudes[static_cast<std::size_t>(j)] = m.angle(j, 0);
            // Without glyphs the figure keeps its size and longitudes, and its glyph cells stay as
            // dimension left them.
            if (!glyphs) return;
            for (int j = 1; j <= m.rows(); ++j) {
                for (int i = 1; i <= m.columns(); ++i) figure.glyph(j, i) = m.code(j, i, 2);
            }
        };
    }

    // Sets the drawing area to the full 12000 by 9000 of the window. It is called before every
    // wheel, so each pass starts from the same rectangle even if drawing has changed it.
    void square() {
        auto& da = display.drawing_area;
        da[area::left] = 0;
        da[area::right] = 12000;
        da[area::top] = 0;
        da[area::bottom] = 9000;
    }
};

}  // namespace velmorak::bench
