#pragma once
// The aspect listing outside the program's windows, for the benchmarks and the tests:
// the option state of a data folder with the listings' option set, the tabulated
// bodies, the five listing tables held in memory, and a canvas whose surfaces the
// caller attaches.

#include "data/event_options.h"
#include "data/offline_options.h"
#include "display/canvas.h"
#include "display/canvas_sources.h"
#include "listings/aspect_listing.h"

#include <memory>
#include <string>

namespace velmorak {

struct OfflineListings : OfflineOptions {
    explicit OfflineListings(Messages& messages) : OfflineOptions(messages) {}

    // Opens the folder's option database, outer-planet and asteroid tables, takes the
    // listings' option set in the zodiac given and reads the aspect set given (empty:
    // the listings' own). False when a database is missing.
    bool open(const std::string& folder, const std::string& zodiac = "Tropical", const std::string& aspect_set_name = "");
    // Listing table 1 is `table` of the events database `path`; the others are free.
    void use_table(const std::string& path, const std::string& table);
    // A run's context over this state.
    AspectListingContext context(ListingHost& host);

    MemoryEventOptions tables;
    AspectListing listing;

    SimpleCanvasSources sources;
    DisplayState display;
    Canvas canvas{display, sources, messages};
};

}  // namespace velmorak
