#include "core/horizon.h"

#include <cmath>

#include "core/angles.h"
#include "core/legacy_numeric.h"

namespace velmorak {

namespace {

// Arc sine of a sine computed from products of sines and cosines. A point exactly at
// a pole, the zenith or the nadir gives ±π/2 (rounding may carry the sine a hair
// beyond 1 there), where the written-out form would divide by zero.
double arc_sine_of_sine(double s) {
    if (s >= 1.0) return kHalfPi;
    if (s <= -1.0) return -kHalfPi;
    if (s == 0.0) return 0.0;
    return std::atan(s / std::sqrt(1.0 - s * s));
}

}  // namespace

void ecliptic_to_equatorial(const HorizonFrame& frame, double longitude, double latitude,
                            double& right_ascension, double& declination) {
    right_ascension = arc_tangent_2(
        std::sin(longitude) * frame.cos_obliquity - std::tan(latitude) * frame.sin_obliquity,
        std::cos(longitude));
    const double s = std::sin(latitude) * frame.cos_obliquity +
                     (std::cos(latitude) * frame.sin_obliquity) * std::sin(longitude);
    declination = arc_sine_of_sine(checked_result(s));
}

void equatorial_to_horizontal(const HorizonFrame& frame, double right_ascension, double declination,
                              double& azimuth, double& altitude) {
    const double phi = frame.place_latitude;
    const double h = (frame.local_sidereal_time * 15.0) * kDegToRad - right_ascension;
    azimuth = arc_tangent_2(std::sin(h), std::cos(h) * std::sin(phi) - std::tan(declination) * std::cos(phi));
    const double s = std::sin(phi) * std::sin(declination) + (std::cos(phi) * std::cos(declination)) * std::cos(h);
    altitude = arc_sine_of_sine(checked_result(s));
}

void ecliptic_to_horizontal(const HorizonFrame& frame, double longitude, double latitude,
                            double& azimuth, double& altitude) {
    double right_ascension = 0.0;
    double declination = 0.0;
    ecliptic_to_equatorial(frame, longitude, latitude, right_ascension, declination);
    equatorial_to_horizontal(frame, right_ascension, declination, azimuth, altitude);
}

}  // namespace velmorak
