#pragma once
// The star listing windows of the running program: STAR LISTINGS (Listings > "List
// aspects between planets and stars for selected events") and LIST STARS (Listings >
// "List selected stars"), whose pages are drawn on LISTINGS DISPLAY and paged,
// restarted and printed through its commands. The
// listing state lives here for the program's run.

#include "display/output_drivers.h"
#include "listings/star_listing.h"
#include "listings/star_positions.h"
#include "windows/listings/listing_windows.h"
#include "windows/stars/list_stars_window.h"
#include "windows/stars/star_listings_window.h"

#include <functional>
#include <memory>

namespace velmorak {

class Program;
struct Canvas;

class StarListingWindows {
public:
    StarListingWindows(Program& program, Canvas& canvas, ListingWindows& listings, HandlerGuard guard);
    ~StarListingWindows();
    StarListingWindows(const StarListingWindows&) = delete;
    StarListingWindows& operator=(const StarListingWindows&) = delete;

    // Listings > "List aspects between planets and stars for selected events".
    void open_star_listings();
    // Listings > "List selected stars".
    void open_list_stars();
    // The page routines of the listing keys "stars listing" and "list only stars".
    void add_routines(PageRoutines& routines);

    StarListingsWindow* star_listings() const { return window_.get(); }
    StarListing& listing() { return listing_; }
    ListStarsWindow* list_stars_window() const { return list_window_.get(); }
    StarPositionsListing& positions() { return positions_; }

private:
    void command(ListingCommand command);
    void run_listing();
    void redraw();
    void positions_command(ListingCommand command);
    // The context of the star positions listing, or the message that the star
    // database is not open.
    void with_positions_context(const std::function<void(StarPositionsContext&)>& use);
    // Calls `use` with the star listings' context, or says the star database is not open.
    void with_listing_context(const std::function<void(StarListingContext&)>& use);
    void run_positions();
    // LISTINGS DISPLAY took a new size: the positions page on show is drawn again.
    void redraw_positions();

    Program& program_;
    Canvas& canvas_;
    ListingWindows& listings_;
    HandlerGuard guard_;
    StarListing listing_;
    std::unique_ptr<StarListingsWindow> window_;
    StarPositionsListing positions_;
    std::unique_ptr<ListStarsWindow> list_window_;
};

}  // namespace velmorak
