// Whole pages of the monthly ephemeris and the star calendar over the databases of a
// data folder (VELMORAK_DATA, default build/testdata): a year of geocentric pages with
// each month's phenomena and wheel, and a year of star calendar pages, drawn on the
// recording surface (the calculation, searches and layout without a painter), and the
// year of geocentric pages printed to a PDF file.

#include "../biography_bench.h"
#include "display/chart_context.h"
#include "display/qt_surface.h"
#include "display/recording_surface.h"
#include "ephemeris/ephemeris_run.h"
#include "ephemeris/monthly_ephemeris.h"
#include "ephemeris/star_calendar.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace velmorak;

// The order of the members matters: offline is a reference into b, and wheels is built from
// canvas, offline and the members above it, so each has to be declared after what it uses. A copy
// of this struct would keep offline bound to the b of the first object.
struct PagesBench {
    bench::BiographyBench b;
    SimpleCanvasSources sources;
    DisplayState display;
    RecordingPrintControl recording{12000, 16000};
    PrinterSurface pdf;
    Canvas canvas{display, sources, b.messages};
    std::string aspect_set_name = "Standard";
    SimpleChartSources chart_sources;
    ChartDrawingState drawing;
    OfflineBiography& offline = b.offline;
    ChartContext wheels{canvas,          offline.calculation, offline.slots, offline.current, offline.zodiac,
                        aspect_set_name, chart_sources,       drawing,       {},              {}};
    SilentEphemerisHost host;

    // Has to succeed before year is called, because year loads the colour sets that are filled
    // here. When the data folder cannot be opened it returns before any colour is set, and the
    // callers skip their benchmark.
    bool open() {
        if (!b.open("Standard")) return false;
        auto& set = sources.colour_sets["Screen"];
        for (const char* f : {"text_outside", "lines_outside", "Lines_inside", "text_inside"}) set[f] = kBlack;
        // Paper is copied once the loop has filled Screen, so both sets hold the same four black
        // fields. Fields added to Screen after this line would not reach Paper.
        sources.colour_sets["Paper"] = set;
        sources.display_set = "Screen";
        sources.print_set = "Paper";
        return true;
    }

    // Runs a year (January to December 2000) to the printer and ends the document.
    void year(PrintControl& printer, bool star_calendar) {
        display.surfaces.printer = &printer;
        // Set on each call, since finish_printing at the end of the previous year may have changed
        // it. The colour sets are loaded after the printer has been chosen.
        display.print_to_printer = true;
        load_colour_sets(canvas);
        MonthlyRequest r;
        r.start_month = 1;
        r.start_year = 2000;
        r.end_month = 12;
        r.end_year = 2000;
        r.phenomena = !star_calendar;
        r.world_view = "Geocentric";
        // The request and the calculation context each carry a world view, and this keeps the two
        // the same.
        offline.calculation_context->world_view = r.world_view;
        // Built anew for each year, so the zodiac table lookup is part of the timed work.
        EphemerisContext context{wheels,
                                 *offline.calculation_context,
                                 offline.aspect_set,
                                 offline.chart_options,
                                 zodiac_table_lookup(offline.chart_options.zodiac_recordset.get()),
                                 offline.zodiac,
                                 offline.current,
                                 {},
                                 host};
        if (star_calendar) {
            display_star_calendar(context, r);
        } else {
            display_monthly_ephemeris(context, r);
        }
        finish_printing(canvas);
    }
};

void recorded_year(benchmark::State& state, bool star_calendar) {
    PagesBench p;
    if (!p.open()) {
        // SkipWithError only marks the run as failed and does not leave the function, so the
        // return has to follow it.
        state.SkipWithError("no option.mdb or planet tables in the data folder");
        return;
    }
    for (auto _ : state) {
        // Keeps the recorded calls from piling up in memory from one year to the next. Only the
        // list of calls is emptied here, not the page count.
        p.recording.paper.calls.clear();
        p.year(p.recording, star_calendar);
    }
    // The page count runs on over all passes, so it is divided by their number: 36 pages after 3
    // passes would be reported as 12.
    state.counters["pages"] = static_cast<double>(p.recording.pages_emitted) / static_cast<double>(state.iterations());
}

void BM_GeocentricYearWithPhenomenaRecorded(benchmark::State& state) { recorded_year(state, false); }
BENCHMARK(BM_GeocentricYearWithPhenomenaRecorded)->Unit(benchmark::kMillisecond);

void BM_StarCalendarYearRecorded(benchmark::State& state) { recorded_year(state, true); }
BENCHMARK(BM_StarCalendarYearRecorded)->Unit(benchmark::kMillisecond);

void BM_GeocentricYearWithPhenomenaToPdf(benchmark::State& state) {
    PagesBench p;
    if (!p.open()) {
        state.SkipWithError("no option.mdb or planet tables in the data folder");
        return;
    }
    const auto file = std::filesystem::temp_directory_path() /
                      ("velmorak-bench-ephemeris-" + std::to_string(::getpid()) + ".pdf");
    p.pdf.set_pdf_file(file.string());
    for (auto _ : state) {
        // Opens the document that year ends through finish_printing, so each pass produces a
        // complete document. The file name is set once, before the loop.
        p.pdf.begin_document();
        p.year(p.pdf, false);
    }
    state.counters["pages"] = static_cast<double>(p.pdf.pages_started());
    std::filesystem::remove(file);
}
BENCHMARK(BM_GeocentricYearWithPhenomenaToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The platform variable has to be in place before this line, as Qt picks its platform plugin
    // here. The application object keeps using argc and argv, which live as long as main.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
