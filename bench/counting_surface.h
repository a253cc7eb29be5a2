#pragma once
// A surface and printer for the benchmarks of long listings: they draw nothing and keep
// nothing, but count the drawing calls and the printed pages, and measure text as the
// recording surface does (so the pages break as they do on it). A listing is timed on
// them without the cost of logging each of its million calls.

#include "display/print_control.h"
#include "display/recording_surface.h"

#include <optional>
#include <string>

namespace velmorak::bench {

class CountingSurface : public RecordingSurface {
public:
    using RecordingSurface::RecordingSurface;

    void show_and_clear() override { ++clears; }
    void set_background(Colour colour) override { background = colour; }
    void set_font_size(float points) override { font_size = points; }
    void set_line_width(int width) override { line_width = width; }
    void print_text(float, float, const std::string&) override { drawn(); }
    void print_turned_text(float, float, int, const std::string&) override { ++drawings; }
    void print_rotated_text(float, float, const std::string&, int, int) override { drawn(); }
    void line(float, float, float, float, Colour, LineStyle) override { drawn(); }
    void circle(float, float, float, std::optional<Colour>, std::optional<Colour>) override { drawn(); }
    void pie(float, float, float, double, double, Colour, std::optional<Colour>) override { drawn(); }

    long long drawings = 0;

private:
    void drawn() {
        if (pages != nullptr) pages->before_drawing();
        ++drawings;
    }
};

// The printer of RecordingPrintControl without its log: the pages are counted the way
// the printer counts them.
class CountingPrintControl : public PrintControl {
public:
    CountingPrintControl(float page_width, float page_height) : paper(SurfaceKind::Paper, page_width, page_height) {
        paper.pages = &tracker;
    }
    Surface& surface() override { return paper; }
    void print_dialog() override {}
    int status() const override { return 0; }
    void begin_document() override { tracker.begin_document(); }
    void end_page() override { tracker.end_page(); }
    void end_document() override {
        const int pages = tracker.pages();
        if (tracker.end_document()) pages_emitted += pages;
    }

    CountingSurface paper;
    PageTracker tracker;
    int pages_emitted = 0;
};

}  // namespace velmorak::bench
