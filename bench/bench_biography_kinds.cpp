// Whole biography runs of each kind through display_biography, on the databases of a
// data folder (VELMORAK_DATA, default build/testdata). The screen pages are drawn on a
// recording surface; the printed runs on a paper that counts what is drawn on it and
// measures texts as the recording surface does (the recorder's own log of a run of a
// thousand pages, a third of a million calls, is a test's tool, not the program's
// work: the transits are also timed on it):
// - transits, 80 years at a 2-day step (about 15,000 positions), Standard set, aspects,
//   orb edges, sign ingresses, stations and eclipses, every page printed; and the first
//   screen page of the same run;
// - a prenatal biography from the epoch to the birth (about 280 positions), printed;
// - a lifetime biography of 70 years at 1/30 day (about 16,400 positions), printed;
//   and its first screen page.

#include "biography_bench.h"

#include "biography/display_biography.h"
#include "display/canvas.h"
#include "display/output_drivers.h"
#include "display/recording_surface.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using namespace velmorak;
using namespace velmorak::bench;

constexpr const char* kNoData = "no option, outer3 and asteroid databases in VELMORAK_DATA";

// Paper that counts the texts drawn on it and the sheets of each document.
class CountingPaper : public Surface, public PrintControl {
public:
    long long texts = 0;
    int sheets = 0;
    SurfaceKind kind() const override { return SurfaceKind::Paper; }
    void show_and_clear() override {}
    float scale_width() const override { return 11906.0f; }
    float scale_height() const override { return 16838.0f; }
    void set_background(Colour) override {}
    void set_font(FontKind f) override { font_ = f; }
    void set_font_size(float points) override { size_ = points; }
    void set_bold(bool) override {}
    void set_fore_colour(Colour) override {}
    void print_text(float, float, const std::string&) override { drawn(); }
    void print_turned_text(float, float, int, const std::string&) override { drawn(); }
    void print_rotated_text(float, float, const std::string&, int, int) override { drawn(); }
    float text_width(const std::string& text) override {
        return static_cast<float>(text.size() * (font_ == FontKind::Text ? RecordingSurface::kTextWidth
                                                                          : RecordingSurface::kSymbolWidth) *
                                  size_ * 20.0);
    }
    float text_height(const std::string&) override {
        return static_cast<float>((font_ == FontKind::Symbol ? RecordingSurface::kSymbolHeight
                                                             : RecordingSurface::kTextHeight) *
                                  size_ * 20.0);
    }
    void set_line_width(int) override {}
    void line(float, float, float, float, Colour, LineStyle) override { pages_.before_drawing(); }
    void circle(float, float, float, std::optional<Colour>, std::optional<Colour>) override {}
    void pie(float, float, float, double, double, Colour, std::optional<Colour>) override {}

    Surface& surface() override { return *this; }
    void print_dialog() override {}
    int status() const override { return 0; }
    void begin_document() override { pages_.begin_document(); }
    void end_page() override { pages_.end_page(); }
    void end_document() override {
        sheets += pages_.pages();
        pages_.end_document();
    }

private:
    void drawn() {
        pages_.before_drawing();
        ++texts;
    }
    FontKind font_ = FontKind::Text;
    float size_ = 12.0f;
    PageTracker pages_;
};

// A run drawn through the canvas: a biography window of 1280 x 960 pixels and an A4
// page, both recording.
struct DrawnRun {
    BiographyBench b;
    SimpleCanvasSources sources;
    DisplayState display;
    RecordingSurface ab{SurfaceKind::Window, 1280.0f * 15.0f, 960.0f * 15.0f};
    CountingPaper paper;
    RecordingPrintControl recorder{11906.0f, 16838.0f};
    std::unique_ptr<Canvas> canvas;
    SilentWindows windows;
    std::unique_ptr<BiographyDisplay> entry;

    bool open(const char* kind) {
        if (!b.open("Standard")) return false;
        b.offline.current.current_aspect_set = "Standard";
        canvas = std::make_unique<Canvas>(Canvas{display, sources, b.messages});
        display.surfaces.ab_display = &ab;
        display.surfaces.printer = &paper;
        display.chart_key = "biog_transit";
        entry = std::make_unique<BiographyDisplay>(
            BiographyDisplay{*canvas, *b.offline.calculation_context, b.offline.slots, b.offline.aspect_set, b.host,
                             windows});
        b.run.biography_kind = kind;
        b.run.biography_world_view = "Geocentric";
        b.run.parameters.geo = -1;
        return true;
    }
    // All pages printed, or the first screen page.
    void printed(PrintControl& printer) {
        display.surfaces.printer = &printer;
        display.print_to_printer = true;
        b.run.biography_state = 0;
        display_biography(b.run, *entry);
        print_new_page(*canvas);
        finish_printing(*canvas);
        recorder.paper.clear();
    }
    void first_screen_page() {
        display.print_to_printer = false;
        b.run.biography_state = 0;
        display_biography(b.run, *entry);
        ab.clear();
    }
    void count(benchmark::State& state, double positions_per_step) {
        const int sheets = paper.sheets + recorder.pages_emitted;
        state.counters["pages"] = static_cast<double>(sheets) / static_cast<double>(state.iterations());
        const double span = b.run.window_lifetimes[5] - b.run.lifetime_start;
        const double steps = span / (b.run.time_ratio * static_cast<double>(b.run.window.step));
        state.counters["positions"] = steps * positions_per_step;
    }
};

void transits(DrawnRun& r) {
    BiographyParameters& p = r.b.run.parameters;
    p.transit_transit = p.transit_event = 1;
    p.aspects = p.orb = p.signs = p.retro = p.eclipses = 1;
    r.b.period("1920", "1999");
}

void BM_TransitsEightyYearsPrinted(benchmark::State& state) {
    DrawnRun r;
    if (!r.open("T")) return state.SkipWithError(kNoData);
    transits(r);
    for (auto _ : state) r.printed(r.paper);
    r.count(state, 1.0);
    state.counters["rows"] = static_cast<double>(r.b.run.phenomena_found);
}
BENCHMARK(BM_TransitsEightyYearsPrinted)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TransitsEightyYearsRecorded(benchmark::State& state) {
    DrawnRun r;
    if (!r.open("T")) return state.SkipWithError(kNoData);
    transits(r);
    for (auto _ : state) r.printed(r.recorder);
    r.count(state, 1.0);
}
BENCHMARK(BM_TransitsEightyYearsRecorded)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TransitsFirstScreenPage(benchmark::State& state) {
    DrawnRun r;
    if (!r.open("T")) return state.SkipWithError(kNoData);
    transits(r);
    for (auto _ : state) r.first_screen_page();
    state.counters["items"] = static_cast<double>(r.b.run.page_items.size());
}
BENCHMARK(BM_TransitsFirstScreenPage)->Unit(benchmark::kMillisecond);

// A prenatal biography of the birth, from its epoch: the moving sky against itself,
// the epoch chart and the birth chart.
void prenatal(DrawnRun& r, bool lifetime) {
    r.b.store_epoch();
    BiographyParameters& p = r.b.run.parameters;
    p.eb = p.tr1 = p.linear_time = -1;
    (lifetime ? p.lifetime : p.prenatal) = -1;
    p.ab = p.epoch_transits = p.birth_transits = 1;
    p.aspects = p.signs = p.retro = 1;
    // The lifetime sky is stepped at 1/30 day: neither the Moon nor Mercury.
    p.t_mercury = p.c_mercury = 0;
    r.b.period("1987", "2057");
}

void BM_PrenatalEpochToBirthPrinted(benchmark::State& state) {
    DrawnRun r;
    if (!r.open("B")) return state.SkipWithError(kNoData);
    prenatal(r, false);
    for (auto _ : state) r.printed(r.paper);
    r.count(state, 1.0);
}
BENCHMARK(BM_PrenatalEpochToBirthPrinted)->Unit(benchmark::kMillisecond);

void BM_LifetimeSeventyYearsPrinted(benchmark::State& state) {
    DrawnRun r;
    if (!r.open("B")) return state.SkipWithError(kNoData);
    prenatal(r, true);
    for (auto _ : state) r.printed(r.paper);
    r.count(state, 2.0);
    state.counters["rows"] = static_cast<double>(r.b.run.phenomena_found);
}
BENCHMARK(BM_LifetimeSeventyYearsPrinted)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LifetimeFirstScreenPage(benchmark::State& state) {
    DrawnRun r;
    if (!r.open("B")) return state.SkipWithError(kNoData);
    prenatal(r, true);
    for (auto _ : state) r.first_screen_page();
    state.counters["items"] = static_cast<double>(r.b.run.page_items.size());
}
BENCHMARK(BM_LifetimeFirstScreenPage)->Unit(benchmark::kMillisecond);

}  // namespace
