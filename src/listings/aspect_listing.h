#pragma once
// The aspect listing: for every pair the user ticks, the separation of its two sides
// in every event (and stored epoch) of the listing tables, or only the aspects they
// form, sorted and written page by page on the listings window or on paper.
//
// A screen run writes one page and stops; the counters and the kept rows carry the
// listing to the next page. A printed run writes every ticked pair.

#include "core/calculation_state.h"
#include "core/messages.h"
#include "display/canvas.h"
#include "listings/aspect_pairs.h"
#include "listings/listing_host.h"
#include "listings/listing_rows.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmorak {

struct AspectSet;
class EventOptions;
struct ChartCalculationContext;
struct ProgramOptions;
struct ZodiacState;

// The aspect listing's state, kept for the program's run.
struct AspectListing {
    AspectListing();

    AspectPairChoices choices;
    ListingCounters counters;
    // The rows of the pair listed last, kept while its pages are shown.
    ListingRows rows;
    // Each display or print of a listing window starts a new session; kept rows serve
    // only the session they were collected in.
    std::int32_t session = 0;
    // The listing's own calculation, so the charts on show keep theirs.
    CalculationState calculation;

    // The screen page on show: its pair and the counters it began with, so the page
    // can be drawn again when the window takes a new size.
    struct ShownPage {
        TakenPair pair;
        ListingCounters counters;
        AspectListingKind kind = AspectListingKind::Separations;
    };
    std::optional<ShownPage> shown_page;
    // The filled listing tables the last collection could not open ("TABLE 2: ..."),
    // so the window can name them.
    std::vector<std::string> unopened;
};

// What a run works with.
struct AspectListingContext {
    Canvas& canvas;
    // The option set of the listings and the zodiac set up for them.
    ChartCalculationContext& calculation;
    const AspectSet& aspect_set;
    const ProgramOptions& program_options;
    const ZodiacState& zodiac;
    // The five listing tables.
    const EventOptions& listing_tables;
    ListingHost& host;
};

enum class ListingRunEnd { Finished, Cancelled };

// The routine of the listing key "aspects listing". An aspect set without aspects is
// told ("No aspect set selected") and nothing is listed. A cancel during a
// collection leaves the counters at the pair being collected, from its first row.
ListingRunEnd list_aspect_pairs(AspectListing& listing, AspectListingContext& context);

// Draws the screen page on show again, from the kept rows; the counters stay as they
// are. Nothing is drawn when the rows of that page are no longer kept.
void redraw_aspect_listing_page(AspectListing& listing, Canvas& canvas);

}  // namespace velmorak
