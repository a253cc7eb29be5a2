/*
 * Turns the chart or listing key held in the display state into a drawn page, on screen or on the
 * printer. Both drivers take the same path: start refuses a Draconic chart without a Moon node and
 * opens the print job, find_key looks the key up in the driver's own table, and run_page sets the
 * page shape and calls the routine the row names. State passes through the DisplayState behind the
 * canvas and the references in OutputDriver, so chart_key and print_to_printer must be set before
 * a driver is called.
 */
#include "display/output_drivers.h"

#include "display/print_control.h"
#include "platform/runtime_error.h"

namespace velmorak {
namespace {

// Keys are compared exactly, so their blanks and spelling must match what callers store in
// chart_key. The two lem_prenatal3d keys share one routine, which tells them apart by the last
// value, with_planets; rows that omit it pass false.
constexpr PageKey kChartKeys[] = {
    {"data1", "display_planetary_data", true, true},
    {"geo1", "display_geo_chart", true, true},
    {"helio1", "display_helio_chart", true, true},
    {"helio_triple", "display_helio_triple_chart", true, true},
    {"lem1", "display_lemni_chart", true, true},
    {"geo_helio1", "display_geo_helio_chart", true, true},
    {"geo_triple", "display_geo_triple_chart", true, true},
    {"display_all_planets", "display_all_world_views", true, true},
    {"star_geo", "display_star_geo_chart", true, true},
    {"star_sid_trop", "display_star_sid_trop_chart", true, true},
    {"star_geo_helio", "display_star_geo_helio_chart", true, true},
    {"star_helio", "display_star_helio_chart", true, true},
    {"star_lem", "display_star_lemni_chart", true, true},
    {"prenatal1", "display_prenatal_distances", true, true},
    {"prenatal2", "display_prenatal_latitudes", true, true},
    {"prenatal_rect", "display_prenatal_chart", false, true},
    {"prenatal_lem_rect", "display_prenatal_lemni_chart", false, true},
    {"prenatal_helio_rect", "display_prenatal_helio_chart", false, true},
    {"lem_prenatal1", "display_lemni_prenatal_distances", true, true},
    {"lem_prenatal3dwith", "display_lemni_prenatal_3d", true, true, true},
    {"lem_prenatal3dse", "display_lemni_prenatal_3d", true, true, false},
    {"plan display", "display_plan", true, true},
    {"planets motion", "display_planets_motion", true, true},
    {"star_analysis_conjunction", "display_star_analysis_conjunction", true, true},
    {"star_analysis_horizon", "display_star_analysis_horizon", true, true},
    {"biog_transit", "", true, true},
    {"geo_double", "display_geo_double", true, true},
    {"helio_double", "display_helio_double", true, true},
    {"lemni_double", "display_lemni_double", true, true},
    {"geo_helio_double", "display_geo_helio_double", true, true},
    {"helio_geo_double", "display_helio_geo_double", true, true},
    {"vav_event", "display_vav_event_chart", true, true},
    {"vav_spirit", "display_vav_spirit_chart", true, true},
    {"vav_identity", "display_vav_identity_chart", true, true},
    {"predictive", "print_predictive", true, false},
    {"monthly ephemeris", "display_monthly_ephemeris", true, false},
    {"star calender", "display_star_calendar", true, false},
};

constexpr PageKey kListingKeys[] = {
    {"planetary listing", "list_planetary", true, true},
    {"aspects listing", "list_aspect_pairs", true, true},
    {"elements listing", "list_elements", true, true},
    {"stars listing", "list_stars", true, true},
    {"list only stars", "list_star_positions", true, true},
};

// Returns the first exact match as a pointer into the table, or nullptr. Both tables have static
// storage, so the pointer stays valid after the call.
const PageKey* find_key(std::span<const PageKey> table, const std::string& key) {
    for (const PageKey& row : table) {
        if (row.key == key) return &row;
    }
    return nullptr;
}

// Clears the hourglass however the drawing ends.
struct Busy {
    explicit Busy(OutputDriverWindows& w) : windows(w) { windows.set_busy(true); }
    ~Busy() { windows.set_busy(false); }
    OutputDriverWindows& windows;
};

// Steps shared by both drivers: the Draconic check and the print start. False when
// nothing is to be drawn.
bool start(OutputDriver& driver) {
    // Tested before the printer is touched, so a refused chart opens neither the print dialog nor
    // a document.
    if (driver.current_zodiac == "Draconic" && driver.moon_node == 0) {
        driver.canvas.messages.show(
            "ERROR USING DRACONIC ZODIAC",
            "For the Draconic Zodiac either the Osculating or the Mean Moon Node Option must be selected",
            MessageIcon::None, MessageButtons::Ok);
        return false;
    }
    DisplayState& display = driver.canvas.display;
    if (display.print_to_printer) {
        PrintControl* printer = display.surfaces.printer;
        // Printing without a printer object ends in this RuntimeError instead of a null
        // dereference at the calls below.
        if (printer == nullptr) {
            throw RuntimeError(91, "Object variable or With block variable not set");
        }
        printer->print_dialog();
        // The dialog's outcome is read from status() before begin_document, so a cancelled dialog
        // leaves no document begun.
        if (printer->status() == kPrintDialogCancelled) {
            driver.windows.show_main_window();
            return false;
        }
        printer->begin_document();
    }
    return true;
}

void run_page(OutputDriver& driver, const PageKey& row) {
    DisplayState& display = driver.canvas.display;
    // Stored before set_display_area runs, so this page's shape is already in place when the area
    // is prepared.
    display.round_page_shape = row.portrait;
    if (row.prepare_area) set_display_area(driver.canvas);
    std::string_view routine = row.routine;
    // This row's routine is empty in the table; the biography kind picks it here, and a kind other
    // than "B" or "T" counts as progressions.
    if (row.key == "biog_transit") {
        routine = driver.biography_kind == "B"   ? "display_prenatal_lifetime"
                  : driver.biography_kind == "T" ? "display_transits"
                                                 : "display_progressions";
    }
    // A routine that is not registered, or is registered as an empty function, draws nothing and
    // raises no error; calling an empty std::function would throw.
    const auto found = driver.routines.find(routine);
    if (found != driver.routines.end() && found->second) found->second(row.with_planets);
}

}  // namespace

std::span<const PageKey> chart_keys() { return kChartKeys; }
std::span<const PageKey> listing_keys() { return kListingKeys; }

void screen_display(OutputDriver& driver) {
    DisplayState& display = driver.canvas.display;
    if (driver.flags.aspect_pattern_mode) driver.windows.set_aspect_pattern_frame_visible(false);
    display.display_destination = "Chart";
    if (!start(driver)) return;
    // A leftover adjustment is dropped when the chart may not be adjusted, so the test below
    // cannot redirect it to slot 5.
    if (!driver.flags.adjust_time_allowed) driver.flags.adjust_time_active = false;
    if (driver.flags.adjust_time_active) {
        driver.display_slot = 5;
        driver.first_chart_slot = 5;
    }
    driver.windows.set_adjust_time_frame_visible(driver.flags.adjust_time_allowed &&
                                                 driver.flags.chart_display_activated);
    // Created after start, so the hourglass is not up while the message or the print dialog waits
    // for the user.
    Busy busy(driver.windows);
    const PageKey* row = find_key(kChartKeys, display.chart_key);
    if (row == nullptr) fatal_error(driver.canvas.messages, "SCREEN DISPLAY", fatal_code_text("QZ67"));
    run_page(driver, *row);
    if (driver.flags.aspect_pattern_mode) driver.windows.set_aspect_pattern_frame_visible(true);
}

void screen_display_listings(OutputDriver& driver) {
    DisplayState& display = driver.canvas.display;
    display.display_destination = "Listings";
    if (!start(driver)) return;
    Busy busy(driver.windows);
    const PageKey* row = find_key(kListingKeys, display.chart_key);
    // run_page dereferences row, so this relies on fatal_error not returning.
    if (row == nullptr) fatal_error(driver.canvas.messages, "SCREEN DISPLAY", fatal_code_text("QZ66"));
    run_page(driver, *row);
}

}  // namespace velmorak
