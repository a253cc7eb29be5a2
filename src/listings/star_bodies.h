#pragma once
// The bodies the star aspect listings compare the stars with: one check box of the
// STAR LISTINGS window each, in three runs (geocentric, heliocentric, lemnicentric),
// with the world view and glyph by which a chart's lists hold the body.

#include "core/constant_tables.h"
#include "listings/listed_bodies.h"

#include <array>
#include <span>
#include <string_view>

namespace velmorak {

struct StarBody {
    std::string_view box;      // "ascendant", "geo_sun", "hel_mars" ...
    std::string_view caption;  // "Ascendant", "Sun" ...
    std::string_view view;     // "Geocentric", "Heliocentric", "Lemnicentric"
    GlyphCode glyph;
    // False for the Ascendant, the MC, the Moon's ascending node and perigee: the
    // longitude-and-latitude listing leaves them out.
    bool long_lat;
    // The option that enables the body's box on STAR LISTINGS.
    BodyOption enabled_by;
};

inline constexpr std::size_t kStarBodies = 48;

// The 48 bodies in listing order.
std::span<const StarBody> star_bodies();

// The ticks of the 48 boxes, in the order of star_bodies().
using StarBodyTicks = std::array<bool, kStarBodies>;

}  // namespace velmorak
