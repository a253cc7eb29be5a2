/*
 * Assembles the state an aspect listing runs on: open loads options, zodiac, aspect set and tables
 * from a data folder, use_table names the table to list, and context binds the lot to a host. Call
 * open before context, which dereferences the calculation context made there.
 */
#include "listings/offline_listings.h"

#include "data/event_store.h"

#include <filesystem>

namespace velmorak {

bool OfflineListings::open(const std::string& folder, const std::string& zodiac_name,
                           const std::string& aspect_set_name) {
    // The three files are looked for before any is read, so false leaves the state untouched.
    for (const std::string_view file : {std::string_view(kOptionDatabaseFile), kOuter3DatabaseFile,
                                        kAsteroidDatabaseFile}) {
        if (!std::filesystem::exists(folder + "/" + std::string(file))) return false;
    }
    read_option_database(folder);
    load_listings_options(program_options, chart_options, current);
    current.current_zodiac = zodiac_name;
    set_zodiac(zodiac_name, true, nullptr, zodiac);
    read_aspect_set(aspect_set, messages, aspect_set_name.empty() ? current.current_aspect_set : aspect_set_name);
    open_tabulated_tables(folder);
    set_start_glyphs(calculation.position_lists);
    make_calculation_context();
    calculation_context->tabulated_tables = &databases.tabulated_tables;
    return true;
}

void OfflineListings::use_table(const std::string& path, const std::string& table) {
    const std::filesystem::path file(path);
    // Blank every entry first, so that a table from an earlier call is not listed too.
    for (auto& entry : tables.listing_tables) entry = {" ", " ", " "};
    tables.listing_tables[0] = {file.parent_path().string(), file.filename().string(), table};
}

AspectListingContext OfflineListings::context(ListingHost& host) {
    return AspectListingContext{canvas, *calculation_context, aspect_set, program_options, zodiac, tables, host};
}

}  // namespace velmorak
