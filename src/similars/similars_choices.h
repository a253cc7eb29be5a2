#pragma once
// What the user chose on the search window for a similar-chart search: the
// world-view pair, the charts compared, the comparison with its own options, the orb
// and hits boxes, the extra check boxes and the ticks of the four body panels. A run
// works on a copy taken when it starts.

#include "similars/similar_bodies.h"

#include <array>
#include <cstdint>
#include <string>

namespace velmorak {

// Codes of the option groups, as the option record stores them (0: none selected).
namespace similars_code {
// World views: 1 Geocentric, 2 Tychonic, 3 Heliocentric, 4 Lemnicentric,
// 5 Geocentric/Heliocentric, 6 Heliocentric/Geocentric.
inline constexpr std::int16_t geo = 1, her = 2, hel = 3, lem = 4, geo_hel = 5, hel_geo = 6;
// Charts: 1 birth chart only, 2 epoch chart only, 3 both.
inline constexpr std::int16_t birth = 1, epoch = 2, both = 3;
// Comparisons.
inline constexpr std::int16_t similar_planets = 1, similar_angles = 2, similar_elements = 3,
                              same_constellation = 4, similar_charts = 5;
// Variants of the similar charts comparison.
inline constexpr std::int16_t same_same = 1, same_orientation = 2, all_same = 3, all_orientation = 4;
}  // namespace similars_code

struct SimilarsChoices {
    std::int16_t world_view = similars_code::geo;
    std::int16_t epoch = similars_code::birth;
    std::int16_t comparison = similars_code::similar_planets;
    std::int16_t planets = 1;   // 1 the same bodies in both charts, 2 different bodies
    std::int16_t angles = 1;
    std::int16_t elements = 1;  // 1 own elements, 2 elements of other bodies
    std::int16_t same = 1;
    std::int16_t similar = similars_code::same_same;
    std::string aspect_set = "Standard";
    // The texts of the orb and hits boxes.
    std::string similar_orb_degs = "2", similar_orb_mins = "0", similar_hits = "5";
    std::string angles_orb_degs = "1", angles_orb_mins = "0";
    std::string orb_elements_degs = "1", orb_elements_mins = "0";
    bool complementary = false;
    bool elements_nodes = false, elements_apsides = false, nodes_square = false, apsides_square = false;
    bool in_constellation = false, in_decan = false, in_house = false;
    std::array<PanelTicks, 4> panels{};

    PanelTicks& panel(Panel p) { return panels[static_cast<std::size_t>(p)]; }
    const PanelTicks& panel(Panel p) const { return panels[static_cast<std::size_t>(p)]; }
};

// The world views of the two sides of the chosen pair ("Geocentric", "Tychonic",
// "Heliocentric", "Lemnicentric").
struct SimilarsWorldViews {
    std::string event_side = "Geocentric";
    std::string table_side = "Geocentric";
    // The word the page title begins with.
    std::string title_word = "Geocentric ";
};
SimilarsWorldViews similars_world_views(std::int16_t world_view);

// Degrees plus minutes / 60 of two orb boxes, each read as the number its text
// begins with (none: 0).
float orb_from_texts(const std::string& degrees, const std::string& minutes);

// The minimum number of hits of a whole-number text; false for any other text.
bool hits_from_text(const std::string& text, std::int32_t& hits);

}  // namespace velmorak
