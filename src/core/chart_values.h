#pragma once
// The values a chart calculation leaves beside the position lists: the zodiac offset
// in degrees, the place's latitude, the two computed chart points, the number of
// lemnicentric fixed points and the progressed sidereal time.

#include <cstdint>

namespace velmorak {

struct ChartValues {
    double zodiac_offset_deg = 0.0;          // [0, 360); zodiac_offset holds the radians
    double place_latitude = 0.0;             // radians, north positive
    double part_of_fortune_longitude = 0.0;  // radians, not reduced
    double extra_point_longitude = 0.0;      // radians, not reduced
    // Fixed points appended to the lemnicentric list by the last calculation.
    std::int16_t fixed_point_count = 0;
    double progressed_sidereal_time = 0.0;   // hours
};

}  // namespace velmorak
