#pragma once
// Ecliptic -> equatorial -> horizontal coordinates for the place and moment of the
// chart calculated last. All angles in radians; azimuth counts from the south point
// towards the west.

namespace velmorak {

// What the conversions read of the last calculation.
struct HorizonFrame {
    double sin_obliquity = 0.0;
    double cos_obliquity = 1.0;
    double local_sidereal_time = 0.0;  // hours
    double place_latitude = 0.0;       // radians, north positive
};

// Right ascension in [-π, π), declination in [-π/2, π/2].
void ecliptic_to_equatorial(const HorizonFrame& frame, double longitude, double latitude,
                            double& right_ascension, double& declination);

// Azimuth in [-π, π) (0 south, +π/2 west), altitude in [-π/2, π/2].
void equatorial_to_horizontal(const HorizonFrame& frame, double right_ascension, double declination,
                              double& azimuth, double& altitude);

void ecliptic_to_horizontal(const HorizonFrame& frame, double longitude, double latitude,
                            double& azimuth, double& altitude);

}  // namespace velmorak
