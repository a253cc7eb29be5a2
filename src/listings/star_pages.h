#pragma once
// The pages of a star listing block: the star's heading (the listing's title, the
// Bayer letter or star number, constellation and name, the data line, the meaning of
// the name, the description, the column titles) over the block's sorted rows.
// A screen page ends when it is full or the block ends; on paper every sheet of the
// block is written in one call, each with the whole heading.

#include "data/star_choice.h"
#include "display/canvas.h"
#include "listings/star_rows.h"

#include <vector>

namespace velmorak {

// Lines to a page and the lines a page holds before it is full (two fewer).
inline constexpr int kStarScreenLines = 44;
inline constexpr int kStarPaperLines = 83;

struct StarPageBlock {
    StarListingKind kind;
    const StarEntry& star;
    std::size_t body;  // in star_bodies(); the aspect listings
    const std::vector<StarRow>& rows;
    std::int32_t left_out = 0;  // charts that could not be calculated
};

// The rows a page holds under a heading of this star: 39, 38 or 37 on the screen
// (a meaning or description line each takes one), 78, 77 or 76 on paper, before the
// blank lines of the longitude listing's aspect groups.
int star_page_capacity(const StarEntry& star, bool paper);

// Writes from row (1-based) on and leaves row at the next row to write and page at
// the next page's number. On the screen one page; on paper every page of the block
// and the block's last sheet ended. The page number goes up at each page end within
// the block; on paper it starts again at 1 after the block.
bool write_star_pages(Canvas& canvas, const StarPageBlock& block, int& row, int& page);

}  // namespace velmorak
