#pragma once
// The pages of the planetary listing and of the elements listing: one body's (or one
// body and element pair's) sorted rows under a heading with its name, the page number
// and the column headings. A screen page ends when it is full or the rows end, and the
// counters keep where the next page goes on; on paper every page is written in one
// call, and a sheet is started only for a row.

#include "display/canvas.h"
#include "listings/listing_rows.h"

#include <string>

namespace velmorak {

// Planetary pages: 39 rows on the screen, 70 on paper.
inline constexpr int kPlanetaryScreenLines = 44;
inline constexpr int kPlanetaryPaperLines = 75;
// Elements pages: 40 rows on the screen, 80 on paper.
inline constexpr int kElementsScreenLines = 45;
inline constexpr int kElementsPaperLines = 85;

// Writes the body's rows from the one after counters.current_row (row 1 when it is 1)
// under "Sorted Planetary listing for " and the body's name. On the screen a full page
// (the last row of the body included) moves the page number on and stops; the body's
// end stops and moves pair_count to the next body. A body without rows left draws
// nothing and, on the screen, moves pair_count on without stopping.
void write_planetary_listing_page(Canvas& canvas, const std::string& body_name, const ListingRows& rows,
                                  ListingCounters& counters, bool& stop);

// Writes the pair's rows under the world view, " Sorted Aspects listing for " and the
// two labels. A page is full after 40 rows (80 on paper) unless that row is the
// pair's last; the pair's end stops a screen page and moves line to the next element
// (after the 27th: line 1 and the next body). A pair without rows draws nothing and, on
// the screen, moves line on without stopping.
void write_elements_listing_page(Canvas& canvas, const std::string& world_view, const std::string& body_label,
                                 const std::string& element_label, const ListingRows& rows,
                                 ListingCounters& counters, bool& stop);

}  // namespace velmorak
