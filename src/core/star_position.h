#pragma once
// Where a catalogue star stands at a calculated instant: its J2000 place moved by its
// proper motion, turned to the ecliptic of J2000 and precessed to the date, with the
// annual aberration (unless true places are asked for), the nutation in longitude and
// the zodiac offset. One routine serves the chart stars, the star listings and the
// star analysis pages, so a star stands at the same place in each of them.

#include "core/calculation_state.h"

namespace velmorak {

// A star of the catalogue, J2000: radians, and radians per year of proper motion (the
// motion in right ascension as an arc on the sky's coordinate).
struct StarJ2000 {
    double right_ascension = 0.0;
    double declination = 0.0;
    double pm_ra = 0.0;
    double pm_dec = 0.0;
};

struct EclipticPlace {
    double longitude = 0.0;  // radians
    double latitude = 0.0;   // radians
};

// The place of the mean ecliptic and equinox of date at T = time_te[0] (tropical,
// without nutation or aberration), longitude in (-pi, pi] + precession.
EclipticPlace star_mean_place_of_date(const CalculationState& state, const StarJ2000& star);

// The annual aberration added to a place of date, from the Sun's tropical longitude
// of the instant and the Earth's orbit at T. At an ecliptic pole the longitude is
// left as it is (its correction would divide by cos 0).
void add_annual_aberration(double t, double tropical_sun, double& longitude, double& latitude);

// The star's place in the chart's geocentric frame and zodiac, as the bodies of the
// calculated chart stand: the mean place of date, the aberration unless
// actual_position (against the list's Sun taken back to the tropical zodiac), the
// geocentric frame shift (the nutation in the tropical zodiac) and the zodiac offset.
// A longitude below 0 gains a turn once.
EclipticPlace star_position_at_event(const CalculationState& state, const StarJ2000& star, bool actual_position);

// The star's tropical longitude of the true equinox of date (the place the horizon
// conversions take) from a place star_position_at_event gave.
inline double true_equinox_longitude(const CalculationState& state, double zodiac_longitude) {
    return zodiac_longitude - state.true_equinox_zodiac_offset;
}

}  // namespace velmorak
