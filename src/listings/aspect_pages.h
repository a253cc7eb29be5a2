#pragma once
// The pages of the aspect listing: one pair's sorted rows under a heading that names
// the world view, the two sides and the page number, and a line of column headings.
// A screen page ends when it is full or the pair's rows end; the counters keep where
// the next page goes on. On paper every page of the pair is written in one call.

#include "display/canvas.h"
#include "listings/aspect_pairs.h"
#include "listings/listing_rows.h"

namespace velmorak {

// Lines to a page: heading, an empty line, column headings and the rows (40 on the
// screen, 80 on paper), and two lines kept free at the foot.
inline constexpr int kScreenLines = 45;
inline constexpr int kPaperLines = 85;

// Writes the rows of the pair from the one after counters.current_row (row 1 when it
// is 1). On the screen it sets stop when the page is full or the pair's last row is
// written, and moves the counters on; a pair without rows left draws nothing, moves
// the resume point past the pair and leaves stop as it is.
void write_aspect_listing_page(Canvas& canvas, const TakenPair& pair, const ListingRows& rows,
                               AspectListingKind kind, ListingCounters& counters, bool& stop);

}  // namespace velmorak
