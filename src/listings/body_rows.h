#pragma once
// The rows of the planetary listing (one body's longitude in every event and stored
// epoch of the listing tables) and of the elements listing (a body against a
// heliocentric node or perihelion, as separations or, in an aspect listing, only the
// charts where the two form an aspect of the set within orb).

#include "listings/aspect_rows.h"
#include "listings/body_positions.h"
#include "listings/listing_collection.h"

namespace velmorak {

struct AspectSet;

// The planetary row of a body's values: the position in the listing zodiac and in the
// tropical zodiac, the longitude in degrees, minutes and seconds, the retrograde mark;
// the key is the longitude in degrees, 0 to under 360.
void make_planetary_row(const BodyValues& values, bool sign_mode, ListingRow& row);

// The elements row: the body's and the element's positions, the body's mark, the
// separation of the body from the element (0 to 360 degrees). False when an aspect
// listing keeps no row for the chart. The Sun's and the Moon's orbs serve those bodies,
// the planets' every other one.
bool make_elements_row(const BodyValues& values, const std::string& body_glyph, const AspectSet& aspects,
                       const AspectRowSettings& settings, ListingRow& row);

}  // namespace velmorak
