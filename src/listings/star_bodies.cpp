/*
 * Holds the fixed table that ties each check box to a world view, a glyph and the option that
 * enables it. The chart collection looks a body up in a chart by view and glyph together, since
 * the same glyph stands in up to three runs. The position of a row is its identity elsewhere:
 * ticks, the index of kept bodies and the listing's resume point all count along this table, so
 * its order is also the order in which a star's bodies are listed.
 */
#include "listings/star_bodies.h"

namespace velmorak {

namespace {

using O = BodyOption;
// These spellings are compared as text. The chart collection treats a view that is neither of the
// first two as lemnicentric, so a misspelt one would read the wrong lists without an error.
constexpr std::string_view G = "Geocentric";
constexpr std::string_view H = "Heliocentric";
constexpr std::string_view L = "Lemnicentric";

// Counting from 0, the geocentric run fills places 0 to 18, the heliocentric 19 to 32 and the
// lemnicentric 33 to 47. A new row needs kStarBodies raised with it: too many rows do not compile,
// while too few compile and leave blank rows at the end.
constexpr std::array<StarBody, kStarBodies> kBodies = {{
    {"ascendant", "Ascendant", G, glyph_ascendant, false, O::none},
    {"mc", "MC", G, glyph_midheaven, false, O::none},
    {"geo_sun", "Sun", G, glyph_bodies[0], true, O::none},
    {"moon", "Moon", G, glyph_bodies[1], true, O::none},
    {"geo_mercury", "Mercury", G, glyph_bodies[2], true, O::none},
    {"geo_venus", "Venus", G, glyph_bodies[3], true, O::none},
    {"geo_mars", "Mars", G, glyph_bodies[4], true, O::none},
    {"geo_jupiter", "Jupiter", G, glyph_bodies[5], true, O::none},
    {"geo_saturn", "Saturn", G, glyph_bodies[6], true, O::none},
    {"geo_uranus", "Uranus", G, glyph_bodies[7], true, O::none},
    {"geo_neptune", "Neptune", G, glyph_bodies[8], true, O::none},
    {"geo_pluto", "Pluto", G, glyph_bodies[9], true, O::none},
    {"moon_asc", "Moon's ascending node", G, glyph_moon_nodes[0], false, O::moon_node},
    {"moon_perigee", "Moon's perigee", G, glyph_moon_apsides[0], false, O::moon_peri},
    {"geo_chiron", "Chiron", G, glyph_chiron, true, O::chiron},
    {"geo_vesta", "Vesta", G, glyph_vesta, true, O::asteroids},
    {"geo_juno", "Juno", G, glyph_juno, true, O::asteroids},
    {"geo_ceres", "Ceres", G, glyph_ceres, true, O::asteroids},
    {"geo_pallas", "Pallas", G, glyph_pallas, true, O::asteroids},
    {"hel_earth", "Earth", H, glyph_bodies[10], true, O::none},
    {"hel_mercury", "Mercury", H, glyph_bodies[2], true, O::none},
    {"hel_venus", "Venus", H, glyph_bodies[3], true, O::none},
    {"hel_mars", "Mars", H, glyph_bodies[4], true, O::none},
    {"hel_jupiter", "Jupiter", H, glyph_bodies[5], true, O::none},
    {"hel_saturn", "Saturn", H, glyph_bodies[6], true, O::none},
    {"hel_uranus", "Uranus", H, glyph_bodies[7], true, O::none},
    {"hel_neptune", "Neptune", H, glyph_bodies[8], true, O::none},
    {"hel_pluto", "Pluto", H, glyph_bodies[9], true, O::none},
    {"hel_chiron", "Chiron", H, glyph_chiron, true, O::chiron},
    {"hel_vesta", "Vesta", H, glyph_vesta, true, O::asteroids},
    {"hel_juno", "Juno", H, glyph_juno, true, O::asteroids},
    {"hel_ceres", "Ceres", H, glyph_ceres, true, O::asteroids},
    {"hel_pallas", "Pallas", H, glyph_pallas, true, O::asteroids},
    {"lem_sun", "Sun", L, glyph_bodies[0], true, O::none},
    {"lem_earth", "Earth", L, glyph_bodies[10], true, O::none},
    {"lem_mercury", "Mercury", L, glyph_bodies[2], true, O::none},
    {"lem_venus", "Venus", L, glyph_bodies[3], true, O::none},
    {"lem_mars", "Mars", L, glyph_bodies[4], true, O::none},
    {"lem_jupiter", "Jupiter", L, glyph_bodies[5], true, O::none},
    {"lem_saturn", "Saturn", L, glyph_bodies[6], true, O::none},
    {"lem_uranus", "Uranus", L, glyph_bodies[7], true, O::none},
    {"lem_neptune", "Neptune", L, glyph_bodies[8], true, O::none},
    {"lem_pluto", "Pluto", L, glyph_bodies[9], true, O::none},
    {"lem_chiron", "Chiron", L, glyph_chiron, true, O::chiron},
    {"lem_vesta", "Vesta", L, glyph_vesta, true, O::asteroids},
    {"lem_juno", "Juno", L, glyph_juno, true, O::asteroids},
    {"lem_ceres", "Ceres", L, glyph_ceres, true, O::asteroids},
    {"lem_pallas", "Pallas", L, glyph_pallas, true, O::asteroids},
}};

}  // namespace

// The span points at a constant with static lifetime, so callers may keep it.
std::span<const StarBody> star_bodies() { return kBodies; }

}  // namespace velmorak
