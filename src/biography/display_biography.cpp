/*
 * Runs one biography call from start to finish on the shared display state. display_biography
 * loads the aspect set and can refuse the zodiac before anything is drawn; it then initialises the
 * display, sets the margins and, when printing, asks for the printer and begins the document. Only
 * after that does it build the page, the context and the kind, and hand all three to
 * run_biography, which does the listing. The early returns leave run_biography uncalled.
 */
#include "biography/display_biography.h"

#include "biography/biography_kinds.h"
#include "biography/phenomena_page.h"
#include "data/aspect_set.h"
#include "data/chart_calculation.h"
#include "data/option_views.h"
#include "data/options_state.h"
#include "display/canvas.h"
#include "display/output_drivers.h"
#include "display/print_control.h"
#include "platform/runtime_error.h"

namespace velmorak {

namespace {

// Clears the hourglass however the run ends.
struct Hourglass {
    explicit Hourglass(OutputDriverWindows& w) : windows(w) { windows.set_busy(true); }
    ~Hourglass() { windows.set_busy(false); }
    OutputDriverWindows& windows;
};

}  // namespace

void set_biography_margins(Canvas& canvas, float w, float h) {
    DisplayState& d = canvas.display;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    if (d.print_to_printer) {
        left = w * 5.0f / 100.0f;
        right = w - left;
        top = h * 5.0f / 100.0f;
        // The extra half margin makes the foot deeper: with h = 3000, top is 150 and bottom is
        // 3000 - 150 - 75 = 2775, leaving 225 below.
        bottom = h - top - top / 2.0f;
        // Paper coordinates start at the page's corner; the area lies in its printable part.
        if (Surface* paper = d.surfaces.printer != nullptr ? &d.surfaces.printer->surface() : nullptr) {
            // Opposite edges move by the same offset, so the area shifts without changing size.
            // With no printer surface the edges stay as computed.
            left += paper->left_offset();
            right += paper->left_offset();
            top += paper->top_offset();
            bottom += paper->top_offset();
        }
    } else {
        left = w * 1.0f / 100.0f;
        right = w - left;
        top = h * 1.0f / 100.0f;
        bottom = h - top;
    }
    d.drawing_area[area::left] = d.drawing_area[area::page_left] = left;
    d.drawing_area[area::right] = d.drawing_area[area::page_right] = right;
    d.drawing_area[area::top] = d.drawing_area[area::page_top] = top;
    d.drawing_area[area::bottom] = d.drawing_area[area::page_bottom] = bottom;
}

void display_biography(BiographyRun& run, BiographyDisplay& in) {
    Canvas& canvas = in.canvas;
    DisplayState& d = canvas.display;
    ChartCalculationContext& calculation = in.calculation;
    const CurrentOptionSet& options = calculation.current_option_set;
    read_aspect_set(in.aspect_set, calculation.messages, options.current_aspect_set);
    d.display_destination = "AB";
    if (options.current_zodiac == "Draconic" && options.moon_node == 0) {
        calculation.messages.show(
            "ERROR USING DRACONIC ZODIAC",
            "For the Draconic Zodiac either the Osculating or the Mean Moon Node Option must be selected",
            MessageIcon::None, MessageButtons::Ok);
        return;
    }
    initialise_display(canvas, d.drawable_width, d.drawable_height);
    set_biography_margins(canvas, d.drawable_width, d.drawable_height);
    if (d.print_to_printer) {
        PrintControl* printer = d.surfaces.printer;
        if (printer == nullptr) throw RuntimeError(91, "Object variable or With block variable not set");
        printer->print_dialog();
        // The cancel check comes before begin_document, so a cancelled dialog leaves no print job
        // open, and before the hourglass is set.
        if (printer->status() == kPrintDialogCancelled) {
            in.windows.show_main_window();
            return;
        }
        printer->begin_document();
    }
    // Declared ahead of the page, context and kind, so it is destroyed after them and the busy
    // state lasts through their cleanup, also when the run throws.
    Hourglass hourglass(in.windows);
    if (d.chart_key != "biog_transit") return;
    if (run.biography_state == 0) display_line_width(canvas, 1.0f);
    PhenomenaPage page(PhenomenaPageInputs{canvas, in.chart_slots, in.aspect_set, options, calculation.state,
                                           calculation.zodiac.sign_mode,
                                           date_text_options(calculation.program_options)});
    BiographyContext context{calculation, in.chart_slots, in.aspect_set, page, in.host};
    // Owned here for the whole call; run_biography only borrows it by reference.
    const std::unique_ptr<BiographyKind> kind = make_biography_kind(run.biography_kind);
    run_biography(run, *kind, context);
}

}  // namespace velmorak
