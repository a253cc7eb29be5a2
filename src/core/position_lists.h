#pragma once
// The position lists every calculation writes and every drawing, listing and search
// reads: geocentric, heliocentric, lemnicentric and display lists with their counts,
// the calculation switches, and the fixed entries of each body. Entry numbers start
// at 1; element 0 of every array is unused.

#include <array>
#include <cstdint>
#include <string>

namespace velmorak {

inline constexpr int kGeoSize = 39;
inline constexpr int kHelioSize = 35;
inline constexpr int kLemniSize = 36;
inline constexpr int kDisplaySize = 39;

// Fixed entries of the bodies in each list.
namespace geo_entry {
inline constexpr int sun = 1, moon = 2, mercury = 3, venus = 4, mars = 5, jupiter = 6,
                     saturn = 7, uranus = 8, neptune = 9, pluto = 10;
}
namespace helio_entry {
inline constexpr int earth = 1, mercury = 2, venus = 3, mars = 4, jupiter = 5, saturn = 6,
                     uranus = 7, neptune = 8, pluto = 9;
}

// Counts every position calculation starts from, whatever the switches.
inline constexpr std::int16_t kGeoFixedCount = 10;
inline constexpr std::int16_t kHelioFixedCount = 9;
inline constexpr std::int16_t kLemniFixedCount = 10;

struct PositionLists {
    std::int16_t geo_count = kGeoFixedCount;
    std::int16_t geo_base_count = kGeoFixedCount;
    std::array<double, kGeoSize + 1> geo_longitudes{};
    std::array<double, kGeoSize + 1> geo_latitudes{};
    std::array<double, kGeoSize + 1> geo_distances{};
    std::array<std::string, kGeoSize + 1> geo_glyphs{};
    std::array<std::string, kGeoSize + 1> geo_retrograde{};
    std::array<double, kGeoSize + 1> geo_motion{};

    std::int16_t helio_count = kHelioFixedCount;
    std::int16_t helio_base_count = kHelioFixedCount;
    std::array<double, kHelioSize + 1> helio_longitudes{};
    std::array<double, kHelioSize + 1> helio_latitudes{};
    std::array<double, kHelioSize + 1> helio_distances{};
    std::array<double, kHelioSize + 1> helio_nodes{};
    std::array<double, kHelioSize + 1> helio_perihelia{};
    std::array<std::string, kHelioSize + 1> helio_glyphs{};
    std::array<double, kHelioSize + 1> helio_motion_longitudes{};
    std::array<double, kHelioSize + 1> helio_motion_nodes{};
    std::array<double, kHelioSize + 1> helio_motion_perihelia{};

    std::int16_t lemni_count = kLemniFixedCount;
    std::array<double, kLemniSize + 1> lemni_longitudes{};
    std::array<double, kLemniSize + 1> lemni_latitudes{};
    std::array<double, kLemniSize + 1> lemni_distances{};
    std::array<std::string, kLemniSize + 1> lemni_glyphs{};
    std::array<std::string, kLemniSize + 1> lemni_retrograde{};
    std::array<double, kLemniSize + 1> lemni_motion_longitudes{};

    std::int16_t display_count = 0;
    std::array<double, kDisplaySize + 1> display_longitudes{};
    std::array<std::string, kDisplaySize + 1> display_glyphs{};
};

// Set by every caller before a calculation; flags are True = -1, False = 0 and the
// pipeline tests for non-zero.
struct CalculationSwitches {
    std::int16_t planets = 0;
    std::int16_t sun = 0;
    std::int16_t moon_longitude = 0;
    std::int16_t moon_latitude = 0;
    std::int16_t moon_distance = 0;
    std::int16_t moon_node = 0;
    // Truncation level of every series: 3 (or more) coarse, 2 medium, 1 (or less) full.
    std::int16_t series_level = 0;
};

// Raises "Subscript out of range" unless 1 <= entry <= size.
void check_list_entry(int entry, int size);

// Gives a further body the next entry of the geocentric, heliocentric and lemnicentric
// lists at once, under its glyph text; its positions are the caller's to fill. Raises
// "Subscript out of range" when any list is full, before anything changes.
void add_body_entry(PositionLists& lists, const std::string& glyph);

}  // namespace velmorak
