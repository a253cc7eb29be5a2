#pragma once
// The choices of the biography window as a run reads them: one block copied from the
// window's controls before a run starts. Option buttons keep the window's encoding
// (-1 chosen, 0 not), check boxes theirs (1 ticked, 0 clear; t_mars is held as a
// double), texts are kept exactly as shown or typed.

#include <cstdint>
#include <string>

namespace velmorak {

struct BiographyParameters {
    // Type of biography (kind "B"; kind "P" captions them "Normal" and "Transits of
    // Prog. Chart").
    std::int16_t prenatal = 0;
    std::int16_t lifetime = 0;
    // Progression method and direction (kind "P").
    std::int16_t pr_secondary = 0;
    std::int16_t pr_primary = 0;
    std::int16_t pr_solar_arc = 0;
    std::int16_t pr_od = 0;
    std::int16_t pr_forward = 0;
    std::int16_t pr_backward = 0;
    // Prenatal direction (kind "B"): epoch to birth, birth forward, birth to epoch.
    std::int16_t eb = 0;
    std::int16_t bf = 0;
    std::int16_t be = 0;
    // Time ratio and projection (kind "B").
    std::int16_t tr1 = 0;
    std::int16_t tr2 = 0;
    std::int16_t tr3 = 0;
    std::int16_t tr4 = 0;
    std::int16_t tr5 = 0;
    std::int16_t linear_time = 0;
    std::int16_t linear_angle = 0;
    // World view; "TYCHONIC" has no field: all four are 0 then.
    std::int16_t geo = 0;
    std::int16_t helio = 0;
    std::int16_t geo_helio = 0;
    std::int16_t lemniscate = 0;

    // Comparisons.
    std::int16_t ab = 0;
    std::int16_t epoch_transits = 0;
    std::int16_t birth_transits = 0;
    std::int16_t transit_transit = 0;
    std::int16_t transit_event = 0;
    std::int16_t pr_progressed = 0;
    std::int16_t pr_event = 0;

    // Phenomena.
    std::int16_t aspects = 0;
    std::int16_t orb = 0;
    std::int16_t recur = 0;
    std::int16_t houses = 0;
    std::int16_t signs = 0;
    std::int16_t constellations = 0;
    std::int16_t retro = 0;
    std::int16_t eclipses = 0;
    std::int16_t c_helio_nodes = 0;
    std::int16_t c_helio_perihelions = 0;

    // Bodies: transiting (t_) and partner (c_).
    std::int16_t t_sun = 0, c_sun = 0;
    std::int16_t t_moon = 0, c_moon = 0;
    std::int16_t t_earth = 0, c_earth = 0;
    std::int16_t t_mercury = 0, c_mercury = 0;
    std::int16_t t_venus = 0, c_venus = 0;
    double t_mars = 0.0;
    std::int16_t c_mars = 0;
    std::int16_t t_jupiter = 0, c_jupiter = 0;
    std::int16_t t_saturn = 0, c_saturn = 0;
    std::int16_t t_uranus = 0, c_uranus = 0;
    std::int16_t t_neptune = 0, c_neptune = 0;
    std::int16_t t_pluto = 0, c_pluto = 0;
    std::int16_t t_node = 0, c_node = 0;
    std::int16_t t_perigee = 0, c_perigee = 0;
    std::int16_t t_ascendant = 0, c_ascendant = 0;
    std::int16_t t_mid_heaven = 0, c_mid_heaven = 0;
    std::int16_t t_chiron = 0, c_chiron = 0;
    std::int16_t t_asteroids = 0, c_asteroids = 0;
    std::int16_t c_parts = 0;
    std::int16_t c_stars = 0;
    // "No Cross Aspects": each moving body only with its own place in a stored chart.
    std::int16_t self = 0;

    // Texts.
    std::string time_zone;
    std::string output_format;
    std::string start_day, start_month, start_year;
    std::string end_day, end_month, end_year;
};

// A check box counts as ticked only when it holds exactly 1.
inline bool ticked(std::int16_t box) { return box == 1; }
inline bool ticked(double box) { return box == 1.0; }

}  // namespace velmorak
