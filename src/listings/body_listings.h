#pragma once
// The planetary listing (each ticked body's longitude in every event and stored epoch
// of the listing tables, sorted by longitude) and the elements listing (each ticked
// body against each ticked heliocentric node or perihelion, as separations or as
// aspects), written page by page on the listings window or on paper.
//
// A screen run writes one page and stops; the counters and the kept rows carry the
// listing to the next page. A printed run writes every ticked body or pair.

#include "core/calculation_state.h"
#include "listings/aspect_listing.h"
#include "listings/aspect_pairs.h"
#include "listings/listed_bodies.h"
#include "listings/listing_rows.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmorak {

// What both listings keep for the program's run.
struct BodyListingState {
    BodyListingState();

    ListingCounters counters;
    // The rows of the body or pair listed last, kept while its pages are shown.
    ListingRows rows;
    // Each display or print of the listing window starts a new session; kept rows serve
    // only the session they were collected in.
    std::int32_t session = 0;
    // The listing's own calculation, so the charts on show keep theirs.
    CalculationState calculation;
    // The screen page on show: its body (and element) and the counters it began with,
    // so it can be drawn again when the window takes a new size.
    struct ShownPage {
        std::int32_t body = 0;
        std::int32_t element = 0;
        ListingCounters counters;
    };
    std::optional<ShownPage> shown_page;
    // The filled listing tables the last collection could not open.
    std::vector<std::string> unopened;
};

struct PlanetaryListing : BodyListingState {
    PlanetaryChoices choices;
};

struct ElementsListing : BodyListingState {
    ElementsChoices choices;
};

// The routine of the listing key "planetary listing". A cancel during a collection
// leaves the counters at the body being collected, from its first row.
ListingRunEnd list_planetary(PlanetaryListing& listing, AspectListingContext& context);

// The routine of the listing key "elements listing": the kind ("Aspect listing" or
// separations) and "Group Aspects" are the aspect pairs window's choices. An aspect
// set without aspects is told ("No aspect set selected") and nothing is listed.
ListingRunEnd list_elements(ElementsListing& listing, const AspectPairChoices& kind, AspectListingContext& context);

// Draw the screen page on show again from the kept rows; the counters stay as they are.
void redraw_planetary_listing_page(PlanetaryListing& listing, Canvas& canvas);
void redraw_elements_listing_page(ElementsListing& listing, Canvas& canvas);

// The heading's world view of an aspecting body: "Geocentric" up to geocentric Pallas,
// "Heliocentric" from the Earth on.
const std::string& aspecting_world_view(std::int32_t body);

}  // namespace velmorak
