#pragma once
// Printing a chosen set of chart pages in one print job: for the birth chart of the
// active event and for its epoch chart, every ticked page of each world view in a
// fixed order, one printed page each.

#include "core/messages.h"
#include "data/chart_slots.h"
#include "display/canvas.h"
#include "display/double_chart_request.h"
#include "display/output_drivers.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace velmorak {

// The boxes of the chart print window; true is ticked.
struct ChartPrintChoices {
    bool geo_standard = false, geo_star = false, geo_compare = false, geo_harmonics = false;
    bool lemni_standard = false, lemni_star = false, lemni_compare = false, lemni_harmonics = false;
    bool helio_standard = false, helio_star = false, helio_triple = false, helio_compare = false,
         helio_harmonics = false;
    bool geo_helio_standard = false, geo_helio_star = false;
    bool all_planets = false;
    bool hermetic_standard = false, hermetic_star = false, hermetic_compare = false,
         hermetic_harmonics = false;
    bool birth = true;
    bool epoch = false;
};

// What a print of the choices is refused for, before the print dialog, as it would print
// no page: no chart page ticked ("NO CHART SELECTED"), or neither "Birth Charts" nor
// "Epoch Charts" (offered with an epoch only). Nothing when a page is chosen.
std::optional<Message> nothing_chosen_to_print(const ChartPrintChoices& choices);

// The page routines of the batch. Page kinds are "Standard", "Star" and, for the
// heliocentric page, "Triple". An unset routine draws nothing.
struct BatchPageRoutines {
    std::function<void()> read_aspect_set;
    std::function<void(const std::string& kind)> geo_page, lemni_page, helio_page, geo_helio_page;
    std::function<void()> geo_harmonics, lemni_harmonics, helio_harmonics, all_planets_page;
    std::function<void()> geo_double, lemni_double, helio_double;
};

struct BatchPrint {
    Canvas& canvas;
    ChartSlots& chart_slots;
    const std::string& current_zodiac;
    std::int16_t moon_node;
    DoubleChartRequest& double_chart;
    OutputDriverWindows& windows;
    BatchPageRoutines& routines;
};

// The epoch slot the batch draws its epoch pages from.
inline constexpr std::int16_t kBatchEpochSlot = 6;

// Prints every ticked page in one document: the print dialog first (a cancelled
// dialog shows the main window and prints nothing), then the birth pages, then the
// epoch pages drawn from an epoch copy of the active event in slot 6. The document
// is finished at the end, so a batch with nothing ticked leaves no job open and no
// sheet. Refuses the Draconic zodiac without a Moon-node option, before any dialog.
void print_charts(BatchPrint& batch, const ChartPrintChoices& choices);

}  // namespace velmorak
