/*
 * Turns one body's values, with angles in radians, into the columns of a listing row, either alone
 * or set against a heliocentric element.
 */
#include "listings/body_rows.h"

#include "core/angle_text.h"
#include "core/angles.h"

namespace velmorak {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308238;

}  // namespace

void make_planetary_row(const BodyValues& values, bool sign_mode, ListingRow& row) {
    const double l = values.longitude;
    row.zodiac_position = format_zodiac_position_dm(l, sign_mode);
    row.tropical_position = format_zodiac_position_dm(l - values.zodiac_offset, sign_mode);
    row.separation = format_longitude_dms(l);
    row.motion = values.retrograde;
    // Radians become degrees before the wrap: a longitude of -0.5 is about -28.65 degrees and
    // sorts as 331.35.
    row.sort_key = modulo_360(l * kDegreesPerRadian);
}

bool make_elements_row(const BodyValues& values, const std::string& body_glyph, const AspectSet& aspects,
                       const AspectRowSettings& settings, ListingRow& row) {
    const SideValues body{values.longitude, 0.0, values.retrograde};
    // An element has no retrograde mark, so a blank fills its place.
    const SideValues element{values.element, 0.0, ' '};
    return make_aspect_row(body, element, orb_class(body_glyph, std::string()), aspects, settings, row);
}

}  // namespace velmorak
