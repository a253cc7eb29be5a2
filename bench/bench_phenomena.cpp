// The planetary phenomena listing over the databases of a data folder (VELMORAK_DATA,
// default build/testdata), every page printed to a printer that only counts its pages
// and drawing calls (counting_surface.h), so that the listing is timed and not a log
// of its calls: the eclipses of 1900-1999; a geocentric century of the Sun and Mercury
// to Pluto in both columns with the aspect set "Standard", aspects, ingresses and
// stations, without and with the Moon; and the first screen page of each of these runs.

#include "biography_bench.h"
#include "counting_surface.h"
#include "data/aspect_set.h"
#include "display/canvas.h"
#include "display/chart_context.h"
#include "ephemeris/phenomena_run.h"

#include <benchmark/benchmark.h>

namespace velmorak::bench {
namespace {

using B = PhenomenaBody;

// Holds together what a phenomena listing needs: the opened databases, the display state, two
// counting surfaces and the canvas that joins them. Once open() has run, the display state points
// at this object's own screen and printer, so the object must stay where it is and outlive the
// listings made from it.
struct PhenomenaBench {
    BiographyBench b;
    SimpleCanvasSources sources;
    DisplayState display;
    CountingSurface screen{SurfaceKind::Window, 1000, 800};
    CountingPrintControl printer{1000, 1500};
    // Built from display, sources and b.messages, so it has to stay declared after them: members
    // are initialised in the order of declaration.
    Canvas canvas{display, sources, b.messages};
    std::string aspect_set_name = "Standard";
    SimpleChartSources chart_sources;
    ChartDrawingState drawing;
    // Null until open() succeeds; context() dereferences it without a check.
    std::unique_ptr<ChartContext> wheels;
    SilentEphemerisHost host;

    // Must return true before context() is called. On false it stops before the surfaces are set
    // and wheels is made.
    bool open() {
        if (!b.open("Standard")) return false;
        b.offline.open_tables(data_folder());
        display.surfaces.phenomena_display = &screen;
        display.surfaces.printer = &printer;
        wheels = std::make_unique<ChartContext>(ChartContext{canvas, b.offline.calculation, b.offline.slots,
                                                             b.offline.current, b.offline.zodiac, aspect_set_name,
                                                             chart_sources, drawing, {}, {}});
        return true;
    }

    // Gives a new context on each call, over the same opened databases and chart context, so an
    // iteration pays for the context but not for the opening.
    EphemerisContext context() {
        return EphemerisContext{*wheels,
                                *b.offline.calculation_context,
                                b.offline.aspect_set,
                                b.offline.chart_options,
                                zodiac_table_lookup(b.offline.chart_options.zodiac_recordset.get()),
                                b.offline.zodiac,
                                b.offline.current,
                                {},
                                host};
    }
};

// The request shared by the printing and the screen runs, so that their figures describe the same
// search. Without the Moon it has nine bodies in each column, with it ten.
PhenomenaRequest century(PhenomenaView view, bool moon) {
    PhenomenaRequest r;
    r.view = view;
    r.start_year = 1900;
    r.end_year = 1999;
    r.aspect_set = "Standard";
    r.search = {true, true, true, false};
    // The chained assignment ticks the body in both columns.
    for (const B b : {B::sun, B::mercury, B::venus, B::mars, B::jupiter, B::saturn, B::uranus, B::neptune, B::pluto})
        r.bodies.first(b) = r.bodies.second(b) = true;
    if (moon) r.bodies.first(B::moon) = r.bodies.second(B::moon) = true;
    return r;
}

// Times a whole printed listing. The opening stays outside the loop, while making the context and
// the listing is timed with the printing.
void print_run(benchmark::State& state, PhenomenaView view, bool moon) {
    PhenomenaBench p;
    if (!p.open()) {
        state.SkipWithError("no option.mdb in the data folder");
        return;
    }
    const PhenomenaRequest r = century(view, moon);
    int pages = 0;
    long long drawings = 0;
    for (auto _ : state) {
        // The printer's totals run on from one iteration to the next, so each run is taken as a
        // difference: from 40 pages before to 100 after gives 60. The counters report the last
        // iteration.
        const long long drawn_before = p.printer.paper.drawings;
        const int before = p.printer.pages_emitted;
        EphemerisContext c = p.context();
        PhenomenaListing listing(c, r);
        p.display.print_to_printer = true;
        listing.print_all();
        finish_printing(p.canvas);
        // Read after finish_printing, so that a page emitted there is counted too.
        pages = p.printer.pages_emitted - before;
        drawings = p.printer.paper.drawings - drawn_before;
    }
    state.counters["pages"] = pages;
    state.counters["drawing_calls"] = static_cast<double>(drawings);
}

void first_page(benchmark::State& state, PhenomenaView view, bool moon) {
    PhenomenaBench p;
    if (!p.open()) {
        state.SkipWithError("no option.mdb in the data folder");
        return;
    }
    const PhenomenaRequest r = century(view, moon);
    for (auto _ : state) {
        EphemerisContext c = p.context();
        // A new listing in each iteration makes next_screen_page() draw the first page every time,
        // not the one after it.
        PhenomenaListing listing(c, r);
        p.display.print_to_printer = false;
        listing.next_screen_page();
        benchmark::DoNotOptimize(p.screen.drawings);
    }
}

void BM_PhenomenaEclipsesCentury(benchmark::State& s) { print_run(s, PhenomenaView::eclipses, false); }
void BM_PhenomenaGeocentricCentury(benchmark::State& s) { print_run(s, PhenomenaView::geocentric, false); }
void BM_PhenomenaGeocentricCenturyWithMoon(benchmark::State& s) { print_run(s, PhenomenaView::geocentric, true); }
void BM_PhenomenaFirstScreenPageEclipses(benchmark::State& s) { first_page(s, PhenomenaView::eclipses, false); }
void BM_PhenomenaFirstScreenPageGeocentric(benchmark::State& s) { first_page(s, PhenomenaView::geocentric, false); }
void BM_PhenomenaFirstScreenPageWithMoon(benchmark::State& s) { first_page(s, PhenomenaView::geocentric, true); }

// The printed centuries run once each; the screen pages below set no count, so the library repeats
// them until the timing is long enough.
BENCHMARK(BM_PhenomenaEclipsesCentury)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PhenomenaGeocentricCentury)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PhenomenaGeocentricCenturyWithMoon)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PhenomenaFirstScreenPageEclipses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhenomenaFirstScreenPageGeocentric)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhenomenaFirstScreenPageWithMoon)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmorak::bench
