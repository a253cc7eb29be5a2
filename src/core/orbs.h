#pragma once
// Orbs: how close a fixed star must be to count as conjunct (by its brightness, in
// one of nine star orb sets), and the orb an aspect set allows for a pair of bodies.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velmorak {

class Messages;

// The star orb fields of the option record. Every orb is degrees + minutes / 60.
// Class arrays are indexed by magnitude class 1..6 (entry 0 unused).
struct StarOrbOptions {
    double orb_1_magnitude = 0.0;  // visual magnitude limit
    double orb_1_degs = 0.0, orb_1_mins = 0.0;
    double orb_2_magnitude = 0.0;  // absolute magnitude limit
    double orb_2_degs = 0.0, orb_2_mins = 0.0;
    double orb_3_magnitude = 0.0;  // visual magnitude limit
    double orb_3_mag1_degs = 0.0, orb_3_mag1_mins = 0.0;  // orb at visual magnitude 1
    double orb_3_mag6_degs = 0.0, orb_3_mag6_mins = 0.0;  // orb at visual magnitude 6
    double orb_4_magnitude = 0.0;  // absolute magnitude limit
    double orb_4_mag1_degs = 0.0, orb_4_mag1_mins = 0.0;  // orb at absolute magnitude -8
    double orb_4_mag6_degs = 0.0, orb_4_mag6_mins = 0.0;  // orb at absolute magnitude 4
    std::array<double, 7> orb_5_mag_degs{}, orb_5_mag_mins{};  // per visual magnitude class
    std::array<double, 7> orb_6_mag_degs{}, orb_6_mag_mins{};  // per absolute magnitude class
};

// The orb in degrees for a star of visual magnitude v and absolute magnitude m in the
// orb set "1".."9"; 0 when the star is excluded or the set text is none of these.
// Sets 1 and 2 give a fixed orb up to a visual or absolute magnitude; 3 both, the
// smaller orb; 4 grades its orb along the visual magnitude (orb_3_mag1 at 1,
// orb_3_mag6 at 6) and 5 along the absolute magnitude (orb_4_mag1 at -8, orb_4_mag6
// at 4), both beyond those magnitudes too, an orb below 0 giving 0; 6 both of these;
// 7 and 8 take one orb per visual or absolute magnitude class; 9 the smaller of those.
float star_orb(const StarOrbOptions& options, std::string_view orb_set, float v, float m);

// The per-aspect orbs of the loaded aspect set, in degrees, indexed 1..aspect_count
// (entry 0 unused) in the order of the set's aspect angles.
struct AspectOrbTables {
    std::vector<float> orbs_sun;
    std::vector<float> orbs_moon;
    std::vector<float> orbs_planets;
    std::vector<float> orbs_elements;
    std::vector<float> orbs_stars;
};

// The orb for an aspect of a pair of bodies. Every caller passes the orb rule "B";
// any other rule is an internal fault that ends the program through messages. An
// aspect number outside the tables raises the subscript-out-of-range error.
float aspect_orb_geo(const AspectOrbTables& orbs, Messages& messages, std::string_view orb_rule,
                     std::int16_t body_1, std::int16_t body_2, std::int16_t aspect);
float aspect_orb_helio(const AspectOrbTables& orbs, Messages& messages, std::string_view orb_rule,
                       std::int16_t body, std::int16_t aspect);
float aspect_orb_helio_default(const AspectOrbTables& orbs, Messages& messages,
                               std::string_view orb_rule, std::int16_t aspect);
float aspect_orb_elements(const AspectOrbTables& orbs, Messages& messages,
                          std::string_view orb_rule, std::int16_t aspect);
float aspect_orb_lemniscate(const AspectOrbTables& orbs, Messages& messages,
                            std::string_view orb_rule, std::int16_t body_1, std::int16_t body_2,
                            std::int16_t aspect);

}  // namespace velmorak
