// Drawing speed of the canvas: a whole test page on a window and on a PDF page,
// single glyphs, and text measurement.

#include "core/messages.h"
#include "display/canvas.h"
#include "display/qt_surface.h"
#include "display/test_page.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

using namespace velmorak;

// A Bench is built inside each benchmark function, after main has created the application: the
// window surface hands out a pixmap, and Qt needs its application object before any QPixmap
// exists. The canvas is constructed from display, sources and messages, so those members have to
// stay declared above it.
struct Bench {
    RecordingMessages messages;
    SimpleCanvasSources sources;
    DisplayState display;
    WindowSurface window{QSize(850, 1100), 96.0};
    PrinterSurface printer;
    Canvas canvas{display, sources, messages};

    Bench() {
        display.surfaces.chart_display = &window;
        display.surfaces.printer = &printer;
        display.display_destination = "Chart";
        auto& set = sources.colour_sets["Screen"];
        set["sun"] = rgb_colour(255, 200, 0);
        set["text_outside"] = kWhite;
        sources.display_set = "Screen";
        // The colours and the name of the set in use are filled in before this call, which is
        // given nothing but the canvas built on those sources.
        load_colour_sets(canvas);
    }
};

void BM_TestPageOnWindow(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        display_test_page(b.canvas);
        benchmark::DoNotOptimize(b.window.pixmap());
    }
}
BENCHMARK(BM_TestPageOnWindow)->Unit(benchmark::kMillisecond);

void BM_TestPageToPdf(benchmark::State& state) {
    Bench b;
    // The process id in the name keeps two runs that overlap in time from writing to the same
    // file.
    const auto file = std::filesystem::temp_directory_path() / ("velmorak_bench_page_" + std::to_string(::getpid()) + ".pdf");
    b.printer.set_pdf_file(file.string());
    b.display.chart_key = "geo1";
    for (auto _ : state) {
        // Set again on every pass, so the page goes to the printer whatever state the previous
        // finish_printing left behind. Beginning and ending the document are also inside the loop,
        // so the time is that of a whole one-page document and not of the drawing alone.
        b.display.print_to_printer = true;
        b.printer.begin_document();
        display_test_page(b.canvas);
        print_new_page(b.canvas);
        finish_printing(b.canvas);
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_TestPageToPdf)->Unit(benchmark::kMillisecond);

void BM_GlyphInside(benchmark::State& state) {
    Bench b;
    float size = 12;
    display_font_size(b.canvas, size);
    // A string of one byte. The cast is needed because 161 does not fit a signed char; the byte
    // itself keeps the value 161.
    const std::string sun(1, static_cast<char>(161));
    for (auto _ : state) {
        display_glyph_inside(b.canvas, 3000, 3000, sun);
    }
}
BENCHMARK(BM_GlyphInside);

void BM_RotatedSignGlyph(benchmark::State& state) {
    Bench b;
    float size = 12;
    display_font_size(b.canvas, size);
    b.display.glyph_position = {3000, 3000, 45, 2, 1};
    const std::string aries(1, static_cast<char>(209));
    for (auto _ : state) {
        display_sign_glyph_inside(b.canvas, 0, 0, aries);
    }
}
BENCHMARK(BM_RotatedSignGlyph);

void BM_TextExtent(benchmark::State& state) {
    Bench b;
    float size = 10;
    display_font_size(b.canvas, size);
    float w = 0, h = 0;
    for (auto _ : state) {
        display_text_w_h(b.canvas, "Jupiter 12 Leo 34", 1.0f, w, h);
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(BM_TextExtent);

void BM_Line(benchmark::State& state) {
    Bench b;
    Colour colour = kWhite;
    for (auto _ : state) {
        display_line(b.canvas, 100, 9000, 200, 8000, colour, 0);
    }
}
BENCHMARK(BM_Line);

}  // namespace

int main(int argc, char** argv) {
    // Qt reads the platform name while the application object is constructed, so the variable has
    // to be set first. A value already in the environment wins, which lets a caller choose another
    // platform.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // QApplication has by now taken the arguments it knows out of argc and argv, and the benchmark
    // library parses what remains.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
