/*
 * Prints the ticked chart pages as one print job. print_charts makes its checks and shows the
 * dialog, opens the document, and runs a Batch once for each section chosen. Batch sets the world
 * view before each group of boxes and sends each page through page(), which prepares the area,
 * draws and turns the page. The page routines take no chart argument, so the display state, the
 * chart slots and the double chart request have to be set before a routine is called. Once the
 * document is open, it is finished on the normal path and on the exception path alike.
 */
#include "display/batch_printing.h"

#include "display/print_control.h"
#include "platform/runtime_error.h"

namespace velmorak {
namespace {

enum class Section { Birth, Epoch };

// The chart page boxes, each a page of each section ticked.
using PrintChoices = ChartPrintChoices;
// Read by nothing_chosen_to_print only; sequence() tests the boxes by itself. A new page box
// therefore has to be added in both places, or a print with just that box ticked is refused. The
// birth and epoch boxes are left out because they choose sections, not pages.
constexpr bool PrintChoices::*kChartPages[] = {
    &PrintChoices::geo_standard, &PrintChoices::geo_star, &PrintChoices::geo_compare,
    &PrintChoices::geo_harmonics, &PrintChoices::lemni_standard, &PrintChoices::lemni_star,
    &PrintChoices::lemni_compare, &PrintChoices::lemni_harmonics, &PrintChoices::helio_standard,
    &PrintChoices::helio_star, &PrintChoices::helio_triple, &PrintChoices::helio_compare,
    &PrintChoices::helio_harmonics, &PrintChoices::geo_helio_standard, &PrintChoices::geo_helio_star,
    &PrintChoices::all_planets, &PrintChoices::hermetic_standard, &PrintChoices::hermetic_star,
    &PrintChoices::hermetic_compare, &PrintChoices::hermetic_harmonics};

struct Batch {
    BatchPrint& b;
    const ChartPrintChoices& c;

    DisplayState& display() { return b.canvas.display; }

    // The aspect set is read and the display area set again for every page, so a page does not
    // depend on what the one before left there. The page is turned after drawing, even if the
    // routine is unset.
    void page(const std::function<void()>& draw) {
        if (b.routines.read_aspect_set) b.routines.read_aspect_set();
        set_display_area(b.canvas);
        if (draw) draw();
        print_new_page(b.canvas);
    }
    void kind_page(const std::function<void(const std::string&)>& routine, const char* kind) {
        page([&] {
            if (routine) routine(kind);
        });
    }
    // The request and both slots are written before page() runs the routine. set_flags is true for
    // the pages drawn by geo_double; for the others the flags keep their earlier values.
    void compare_page(const std::function<void()>& routine, Section section, bool set_flags) {
        b.double_chart.double_chart_kind = "C";
        // A comparison page shows both charts in the page's world view, whatever
        // view the last comparison of the main window asked for its outer chart.
        b.double_chart.tychonic_view = false;
        if (set_flags) b.double_chart.double_chart_flags = {true, true};
        // The section decides the first (inner) chart only: the active event or its epoch copy.
        // Both are compared with the same second chart.
        b.chart_slots.first_chart_slot =
            section == Section::Birth ? b.chart_slots.active_slot : kBatchEpochSlot;
        b.chart_slots.second_chart_slot = b.chart_slots.compare_slot;
        page(routine);
    }

    // The view is set even when no box of its group is ticked, so each group starts from its own
    // view whatever was skipped.
    void sequence(Section section) {
        const BatchPageRoutines& r = b.routines;
        display().world_view = "Geocentric";
        if (c.geo_standard) kind_page(r.geo_page, "Standard");
        if (c.geo_star) kind_page(r.geo_page, "Star");
        if (c.geo_compare) compare_page(r.geo_double, section, true);
        if (c.geo_harmonics) page(r.geo_harmonics);

        display().world_view = "Lemnicentric";
        if (c.lemni_standard) kind_page(r.lemni_page, "Standard");
        if (c.lemni_star) kind_page(r.lemni_page, "Star");
        if (c.lemni_compare) compare_page(r.lemni_double, section, false);
        if (c.lemni_harmonics) page(r.lemni_harmonics);

        display().world_view = "Heliocentric";
        if (c.helio_standard) kind_page(r.helio_page, "Standard");
        if (c.helio_star) kind_page(r.helio_page, "Star");
        if (c.helio_triple) kind_page(r.helio_page, "Triple");
        // The two sections differ in order here: birth prints the comparison before the harmonics,
        // epoch the harmonics before the comparison.
        if (section == Section::Birth) {
            if (c.helio_compare) compare_page(r.helio_double, section, false);
            if (c.helio_harmonics) page(r.helio_harmonics);
        } else {
            if (c.helio_harmonics) page(r.helio_harmonics);
            if (c.helio_compare) compare_page(r.helio_double, section, false);
        }

        display().world_view = "Geo/Helio";
        if (c.geo_helio_standard) kind_page(r.geo_helio_page, "Standard");
        if (c.geo_helio_star) kind_page(r.geo_helio_page, "Star");

        display().world_view = "All Planets";
        if (c.all_planets) page(r.all_planets_page);

        // The hermetic boxes share the geocentric routines, so the world view is what tells these
        // pages from the geocentric ones.
        display().world_view = "Tychonic";
        if (c.hermetic_standard) kind_page(r.geo_page, "Standard");
        if (c.hermetic_compare) compare_page(r.geo_double, section, true);
        if (c.hermetic_harmonics) page(r.geo_harmonics);
        if (c.hermetic_star) kind_page(r.geo_page, "Star");
    }
};

}  // namespace

std::optional<Message> nothing_chosen_to_print(const ChartPrintChoices& choices) {
    bool page = false;
    for (bool PrintChoices::*box : kChartPages) page = page || choices.*box;
    // The pages are tested first: with no page and no section ticked, the message asks for charts.
    const char* text = !page                               ? "You must select one or more charts to print"
                       : !(choices.birth || choices.epoch) ? "You must select Birth Charts or Epoch Charts to print"
                                                           : nullptr;
    if (text == nullptr) return std::nullopt;
    return Message{"NO CHART SELECTED", text, MessageIcon::Information, MessageButtons::Ok};
}

void print_charts(BatchPrint& batch, const ChartPrintChoices& choices) {
    Canvas& canvas = batch.canvas;
    DisplayState& display = canvas.display;
    display.print_to_printer = true;
    load_colour_sets(canvas);
    display.round_page_shape = true;

    if (batch.current_zodiac == "Draconic" && batch.moon_node == 0) {
        canvas.messages.show("ERROR USING DRACONIC ZODIAC",
                             "For the Draconic Zodiac either the Osculating or the Mean Moon Node Option "
                             "must be selected",
                             MessageIcon::None, MessageButtons::Ok);
        return;
    }
    PrintControl* printer = display.surfaces.printer;
    if (printer == nullptr) throw RuntimeError(91, "Object variable or With block variable not set");
    printer->print_dialog();
    if (printer->status() == kPrintDialogCancelled) {
        batch.windows.show_main_window();
        return;
    }
    printer->begin_document();
    batch.windows.set_busy(true);
    // The document is open from here on, so an exception must clear the busy state and finish the
    // job before it is passed on.
    try {
        initialise_display(canvas, display.drawable_width, display.drawable_height);
        Batch run{batch, choices};
        if (choices.birth) run.sequence(Section::Birth);
        if (choices.epoch) {
            // Done after the birth pages, which would otherwise start with the epoch slot on
            // display. The copy must exist before the sequence, since compare_page names this slot
            // as the first chart.
            batch.chart_slots.display_slot = kBatchEpochSlot;
            make_epoch_slot(batch.chart_slots, batch.chart_slots.active_slot, kBatchEpochSlot);
            run.sequence(Section::Epoch);
        }
    } catch (...) {
        batch.windows.set_busy(false);
        finish_printing(canvas);
        throw;
    }
    batch.windows.set_busy(false);
    // One job for the whole batch: finishing it writes the document; with no page
    // drawn nothing is printed and no job stays open.
    finish_printing(canvas);
}

}  // namespace velmorak
