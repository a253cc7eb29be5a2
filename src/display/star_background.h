#pragma once
// The star band of the star-zodiac charts: in place of the plain zodiac ring, a wide
// band carrying the signs of the current zodiac, the great circles of the sky
// (ecliptic, celestial equator, horizon and meridian of the event's place), the
// fixed stars of the catalogue with the lines that join them into constellation
// figures, and optionally the bodies at their ecliptic latitude. A point of ecliptic
// latitude beta stands at radius r(beta), the ecliptic on a circle between the inner
// and the outer radius; nothing clips.

#include "display/chart_context.h"

namespace velmorak {

// The radii of one band: full radius R (the sign backgrounds reach it), inner and
// outer radius of the stars and curves, and the ecliptic between them.
struct StarBandRadii {
    float full = 0.0f;
    float inner = 0.0f;
    float outer = 0.0f;

    double ecliptic() const { return inner + (outer - inner) / 1.75; }
    // Latitude 0 on the ecliptic, +0.36 rad on the outer radius.
    double at_latitude(double latitude) const;
};

// The whole band centred at (cx, cy), drawn in this order: sign backgrounds, degree
// scales, ecliptic, equator, horizon, meridian, sign boundaries and glyphs, stars
// with their figures, bodies. The chart has been calculated; the settings are read
// once here. Leaves the font at outer / 400 and the rotated-glyph mode off.
void draw_star_background(ChartContext& context, float centre_x, float centre_y, float full_radius,
                          float inner_radius, float outer_radius, double rotation);

// A five-pointed star outline of the radius centred on (x, y), turned by rotation.
void draw_star_symbol(ChartContext& context, float x, float y, float radius, float rotation, Colour colour);

// One line of a wheel from (radius_1, angle_1) to (radius_2, angle_2) about the centre.
void display_polar_line(ChartContext& context, float centre_x, float centre_y, float radius_1, float radius_2,
                        float angle_1, float angle_2, Colour colour);

// Where a catalogue star stands on the band at the chart's instant: its J2000 place
// moved by its proper motion, carried to the ecliptic and equinox of date, with the
// nutation in longitude and, unless actual_position, the annual aberration; the
// zodiac offset added. Longitude without the wheel rotation, radians.
struct StarPlace {
    double longitude = 0.0;
    double latitude = 0.0;
};
StarPlace catalogue_star_place(const CalculationState& calculation, double right_ascension, double declination,
                               double pm_ra, double pm_dec, bool actual_position);

// The size of a star's symbol: R / 50 for magnitude 0, smaller for fainter stars;
// the divisor 1 + 0.3 m is held at 0.4 or more for very bright magnitudes.
float star_symbol_radius(float full_radius, float magnitude);

// Whether a horizon or meridian point of this latitude is joined to the one before:
// strictly within 25 degrees, compared in single precision.
bool band_curve_point_drawn(double latitude);

// The conjunction test takes the visual-magnitude set of the chosen group of three:
// "2" and "3" read as "1", "5" and "6" as "4", "8" and "9" as "7".
std::string conjunction_orb_set(const std::string& chosen);

}  // namespace velmorak
