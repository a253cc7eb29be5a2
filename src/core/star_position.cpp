/*
 * Carries a star from its J2000 place to the chart's frame in steps that each work on the result
 * of the last: proper motion, the turn to the ecliptic, precession, aberration where asked for,
 * then frame shift and zodiac offset. Aberration has to come before the zodiac offset, because it
 * compares the star's longitude with the Sun's tropical one.
 */
#include "core/star_position.h"

#include "core/coordinates.h"
#include "core/legacy_numeric.h"

#include <cmath>

namespace velmorak {

namespace {

// 20.49552 arc seconds in radians, as 648000 arc seconds make pi.
constexpr double kAberrationConstant = 20.49552 * kPi / 648000.0;

}  // namespace

EclipticPlace star_mean_place_of_date(const CalculationState& state, const StarJ2000& star) {
    // T counts centuries and proper motion is per year: T = 0.24 gives 24 years.
    const double years = state.time.time_te[0] * 100.0;
    const double right_ascension = star.right_ascension + star.pm_ra * years;
    const double declination = star.declination + star.pm_dec * years;
    EclipticPlace place;
    convert_equatorial_to_ecliptic_j2000(right_ascension, declination, place.longitude, place.latitude);
    precess_ecliptic_from_j2000(state, place.longitude, place.latitude);
    return place;
}

void add_annual_aberration(double t, double tropical_sun, double& longitude, double& latitude) {
    const double e = 0.016708617 - 0.000042037 * t - 0.0000001236 * t * t;
    const double perihelion = (102.93735 + 1.71953 * t + 0.00046 * t * t) * kDegToRad;
    // Copies of the uncorrected place: the latitude formula needs the old longitude after the new
    // one is written.
    const double l = longitude;
    const double b = latitude;
    const double k = kAberrationConstant;
    const double cos_b = std::cos(b);
    // At the pole every longitude is the same point: nothing to correct.
    if (std::fabs(cos_b) > 1e-12) {
        longitude = l + (-k * std::cos(tropical_sun - l) + e * k * std::cos(perihelion - l)) / cos_b;
    }
    latitude = b - k * std::sin(b) * (std::sin(tropical_sun - l) - e * std::sin(perihelion - l));
}

EclipticPlace star_position_at_event(const CalculationState& state, const StarJ2000& star, bool actual_position) {
    EclipticPlace place = star_mean_place_of_date(state, star);
    if (!actual_position) {
        // The Sun of the list is in the chart's zodiac and frame; the aberration needs its
        // place against the true equinox.
        const double sun = state.position_lists.geo_longitudes[1] - state.true_equinox_zodiac_offset;
        add_annual_aberration(state.time.time_te[0], sun, place.longitude, place.latitude);
    }
    place.longitude += geocentric_frame_shift(state) + state.zodiac_offset;
    if (place.longitude < 0.0) place.longitude += kTwoPi;
    return place;
}

}  // namespace velmorak
