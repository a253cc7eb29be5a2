#pragma once
// The star listing windows of the running program: STAR LISTINGS (Listings > "List
// aspects between planets and stars for selected events"), whose pages are drawn on
// LISTINGS DISPLAY and paged, restarted and printed through its commands. The
// listing state lives here for the program's run.

#include "display/output_drivers.h"
#include "listings/star_listing.h"
#include "windows/listing_windows.h"
#include "windows/star_listings_window.h"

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
    // The page routine of the listing key "stars listing".
    void add_routines(PageRoutines& routines);

    StarListingsWindow* star_listings() const { return window_.get(); }
    StarListing& listing() { return listing_; }

private:
    void command(ListingCommand command);
    void run_listing();
    void redraw();

    Program& program_;
    Canvas& canvas_;
    ListingWindows& listings_;
    HandlerGuard guard_;
    StarListing listing_;
    std::unique_ptr<StarListingsWindow> window_;
};

}  // namespace velmorak
