#pragma once
// The aspect listing outside the program's windows, for the benchmarks and the tests:
// the option state of a data folder with the listings' option set, the tabulated
// bodies, the five listing tables held in memory, and a canvas whose surfaces the
// caller attaches.

#include "common/zodiac_setup.h"
#include "data/chart_calculation.h"
#include "data/event_options.h"
#include "data/options_state.h"
#include "data/reference_databases.h"
#include "data/star_catalogue.h"
#include "display/canvas.h"
#include "display/canvas_sources.h"
#include "listings/aspect_listing.h"

#include <memory>
#include <string>

namespace velmorak {

struct OfflineListings {
    explicit OfflineListings(Messages& messages) : messages(messages) {}
    OfflineListings(const OfflineListings&) = delete;
    OfflineListings& operator=(const OfflineListings&) = delete;

    // Opens the folder's option database, outer-planet and asteroid tables, takes the
    // listings' option set in the zodiac given and reads the aspect set given (empty:
    // the listings' own). False when a database is missing.
    bool open(const std::string& folder, const std::string& zodiac = "Tropical", const std::string& aspect_set_name = "");
    // Listing table 1 is `table` of the events database `path`; the others are free.
    void use_table(const std::string& path, const std::string& table);
    // A run's context over this state.
    AspectListingContext context(ListingHost& host);

    Messages& messages;
    ProgramOptions program_options;
    ChartOptions chart_options;
    CurrentOptionSet current;
    AspectSet aspect_set;
    ColourSet colour_set;
    ReferenceDatabases databases;
    StarCatalogue stars;
    ZodiacState zodiac;
    MemoryEventOptions tables;
    CalculationState calculation;
    std::unique_ptr<ChartCalculationContext> calculation_context;
    AspectListing listing;

    SimpleCanvasSources sources;
    DisplayState display;
    Canvas canvas{display, sources, messages};
};

}  // namespace velmorak
