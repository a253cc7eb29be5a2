#pragma once
// The rules of the listing windows that start and page a listing: what each command
// sets before the listing runs, and the check boxes of the aspect pairs window with
// the options that enable them.

#include "data/chart_options.h"
#include "listings/aspect_pairs.h"
#include "listings/listed_bodies.h"
#include "listings/listing_rows.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmorak {

inline constexpr const char* kListingsDisplayCaption = "LISTINGS DISPLAY";
inline constexpr const char* kAspectPairsCaption = "ASPECTS AND PLANETARY SEPARATIONS LISTINGS";
inline constexpr const char* kListingActivityCaption = "LISTINGS ACTIVITY INDICATOR";

// DISPLAY and PRINT of a listing window; Continue, Restart and Print of the listings window.
enum class ListingCommand { display, print, continue_page, restart, print_listing };

// Sets the counters and the printer flag as the command asks. DISPLAY and PRINT start
// a new session (rows kept from an earlier listing are not used again); Restart and
// Print go on numbering the pages from the last page shown.
void start_listing_command(ListingCommand command, ListingCounters& counters, bool& print_to_printer,
                           std::int32_t& session);

// A check box of the aspect pairs window.
struct PairBox {
    std::string name;          // "geo_sun_1", "gh_asc", "hel_vesta_2" ...
    PairFrame frame;
    int column;                // 1 or 2 (in the geo/helio frame: 1 the left column, 2 the right)
    std::size_t position;      // in the frame's (column's) list, from 0
    std::string_view key;      // the body: "sun", "node" ...
    std::string_view caption;  // the body's name
    // The option of the listings' option set that enables the box (body_option_on);
    // a disabled box keeps its tick.
    BodyOption enabled_by;
};

// Every box, frame by frame, each frame column 1 then column 2, in list order.
std::span<const PairBox> pair_boxes();

// The tick the box stands for.
bool& pair_tick(AspectPairChoices& choices, const PairBox& box);

}  // namespace velmorak
