#pragma once
// The stars listing: for the stars chosen in the star options, three listings over
// every event of the listing tables and every stored epoch, one after another: where
// each star stood on the horizon or at the zenith or nadir, which ticked bodies stood
// within its orb in longitude and latitude, and which made an aspect of the listings
// aspect set with it in longitude. One block of rows per star (and body), sorted and
// written under the star's heading.
//
// On the screen each run writes one page and stops; the position kept here carries
// the listing to the next page. A printed run writes every block of the three.

#include "core/calculation_state.h"
#include "core/orbs.h"
#include "display/canvas.h"
#include "listings/listing_host.h"
#include "listings/star_bodies.h"
#include "listings/star_charts.h"
#include "listings/star_rows.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmorak {

struct AspectSet;
class EventOptions;
struct ProgramOptions;
struct ZodiacState;

// The ticks of the STAR LISTINGS window.
struct StarListingChoices {
    StarBodyTicks bodies{};
    bool horizon = false;  // "List stars on the Horizon"
    bool grouped = false;  // "Group Aspects" (no listing reads it)
};

// Where a screen listing goes on: the listing (1 horizon, 2 longitude and latitude,
// 3 longitude, 4 finished), the star (its 1-based place in the catalogue's order),
// the body (1-based in star_bodies()), the next row of the block to write, and the
// page number of the next heading.
struct StarListingPosition {
    int phase = 1;
    int star = 1;
    int body = 1;
    int row = 1;
    int page = 1;
    bool operator==(const StarListingPosition&) const = default;
};

struct StarListing {
    StarListingChoices choices;
    StarListingPosition at;
    // Each display or print starts a new session; kept charts and rows serve only it.
    std::int32_t session = 0;

    // The block on show: its rows and what they were collected for.
    std::vector<StarRow> rows;
    StarListingPosition rows_for{0, 0, 0, 0, 0};
    std::int32_t rows_session = -1;

    StarCharts charts;
    CalculationState scratch;
    // The screen page on show, to draw again when the window takes a new size.
    std::optional<StarListingPosition> shown;
    std::vector<std::string> unopened;
    std::int32_t left_out = 0;
};

// What a run reads.
struct StarListingContext {
    Canvas& canvas;
    // The chart inputs of the listings' option set (messages, tables, zodiac).
    const ChartInputs& inputs;
    const AspectSet& aspect_set;
    // The star group choices, the group names and the date format.
    const ProgramOptions& program_options;
    const StarOrbOptions& orbs;
    const ZodiacState& zodiac;
    const EventOptions& listing_tables;
    // The star table, read afresh at each run in the order of its index "star".
    db::Recordset& stars;
    ListingHost& host;
};

// The DISPLAY / Restart and PRINT starts.
void start_star_listing_screen(StarListing& listing);
void start_star_listing_print(StarListing& listing);

// The routine of the listing key "stars listing". Returns false when cancelled (the
// position stays at the block being collected).
bool list_stars(StarListing& listing, StarListingContext& context);

// Draws the screen page on show again from the kept rows.
void redraw_star_listing_page(StarListing& listing, StarListingContext& context);

}  // namespace velmorak
