#pragma once
// The chart point table: what one ring of a wheel shows, staged between the position
// lists and the glyph placement. Each entry is a label (what is drawn) and a wheel
// angle in degrees (the longitude with the wheel's rotation added, 0..360). A wheel
// clears the table, fills it for one ring and hands it to plot_planets.
//
// Labels: "" a free entry; " " a house-cusp marker (a fixed barrier, never drawn);
// one glyph character or an angle letter "A", "D", "M", "I"; two characters, a body
// glyph followed by a node or apsis mark.
//
// Every point of a ring has an entry of its own (no band shares an entry with
// another, however long the lists are):
//   1..12    house cusps                 13..51   geocentric bodies (12 + k)
//   52..55   Ascendant, Descendant, Midheaven, Imum Coeli
//   1..35    heliocentric bodies (k)     36..70   ascending nodes (35 + k)
//   71..105  descending nodes (70 + k)   106..140 perihelia (105 + k)
//   141..175 aphelia (140 + k)           1..36    lemnicentric bodies (k)

#include "core/calculation_state.h"

#include <array>
#include <cstdint>
#include <string>

namespace velmorak {

inline constexpr int kChartPointCount = 200;

namespace chart_band {
inline constexpr int geo_bodies = 12;
inline constexpr int ascendant = 52, descendant = 53, midheaven = 54, imum_coeli = 55;
inline constexpr int ascending_nodes = 35;
inline constexpr int descending_nodes = 70;
inline constexpr int perihelia = 105;
inline constexpr int aphelia = 140;
}  // namespace chart_band

struct ChartPointTable {
    static constexpr int kSize = kChartPointCount;
    // Entries 1..200; element 0 unused.
    std::array<std::string, kChartPointCount + 1> chart_point_labels{};
    std::array<float, kChartPointCount + 1> chart_point_longitudes{};

    // Every label empty, every longitude 0.
    void clear();
    // Writes one entry; the longitude is (value + rotation) in radians, stored as
    // degrees in [0, 360).
    void set(int entry, std::string label, double value, double rotation);
};

// The wheel angle in degrees, [0, 360), of a longitude plus a rotation (radians).
float wheel_degrees(double value, double rotation);

// The glyph text of a node or apsis point of a heliocentric body: the body's glyph
// followed by the mark.
std::string element_label(const std::string& body_glyph, std::uint8_t mark);

// The house-cusp markers of the current chart: none for "None", cusps 1, 4, 7, 10
// for "Asc. MC only", else every cusp.
void add_house_points(ChartPointTable& table, const Houses& houses, double rotation);

// The geocentric bodies and, with_angles, the angle letters of the angles that are
// not already a house cusp (more than 0.001 radian from both cusps standing for them).
void add_geocentric_points(ChartPointTable& table, const PositionLists& lists,
                           const Houses& houses, double rotation, bool with_angles);

// The heliocentric bodies and, when helio_elem is above 0, the nodes (not of the
// Earth, entry 1) and apsides of every body whose glyph is none of the chart stars'.
void add_heliocentric_points(ChartPointTable& table, const PositionLists& lists,
                             double rotation, std::int16_t helio_elem,
                             const std::array<std::string, 8>& chart_star_glyphs);

void add_lemnicentric_points(ChartPointTable& table, const PositionLists& lists,
                             double rotation);

}  // namespace velmorak
