/*
 * Solves an orbit for the state's dynamical time and appends the body to the position lists. The
 * rectangular J2000 vector becomes spherical, is precessed to the date and takes the zodiac
 * offset, and the geocentric entry is then derived from that heliocentric one. The time and the
 * zodiac offset in the state must therefore be set beforehand.
 */
#include "core/kepler_bodies.h"

#include "core/angles.h"
#include "core/constant_tables.h"
#include "core/coordinates.h"
#include "core/legacy_numeric.h"
#include "core/planet_vectors.h"
#include "core/time_calendar.h"

#include <cmath>

namespace velmorak {

namespace {

void append_body(CalculationState& state, const OrbitalElements& elements, GlyphCode glyph) {
    auto& lists = state.position_lists;
    add_body_entry(lists, glyph_text(glyph));

    double x = 0.0, y = 0.0, z = 0.0;
    kepler_position(elements, state.time.time_te[0], x, y, z);
    // Read after add_body_entry, so that k is the entry just added for this body.
    const int k = lists.helio_count;
    spherical_from_vector({x, y, z}, lists.helio_longitudes[k], lists.helio_latitudes[k], lists.helio_distances[k]);
    precess_ecliptic_from_j2000(state, lists.helio_longitudes[k], lists.helio_latitudes[k]);
    lists.helio_longitudes[k] = lists.helio_longitudes[k] + state.zodiac_offset;
    geocentric_from_heliocentric(state, k);
    const double node = modulo_two_pi(elements.ascending_node * kDegToRad);
    const double perihelion = modulo_two_pi(elements.perihelion_argument * kDegToRad);
    lists.helio_nodes[k] = node + state.zodiac_offset;
    // The sum is not reduced again: Sedna's 144.49288 + 311.82711 gives 456.31999 degrees before
    // the offset.
    lists.helio_perihelia[k] = node + perihelion + state.zodiac_offset;
}

}  // namespace

void kepler_position(const OrbitalElements& el, double t, double& x, double& y, double& z) {
    const double days = (t - julian_centuries(kKeplerEpochJde)) * 36525.0;
    const double m = modulo_two_pi((el.mean_anomaly + el.daily_motion * days) * kDegToRad);
    const double w = modulo_two_pi(el.perihelion_argument * kDegToRad);
    const double node = modulo_two_pi(el.ascending_node * kDegToRad);
    const double i = el.inclination * kDegToRad;
    const double e = el.eccentricity;

    double ea = m + e * std::sin(m) * (1.0 + e * std::cos(m));
    // The number of steps is fixed, with no convergence test. For an eccentricity below 1 the
    // divisor is at least 1 - e, about 0.14 for Sedna, so it cannot reach zero.
    for (int step = 0; step < 10; ++step) {
        ea += (m - ea + e * std::sin(ea)) / (1.0 - e * std::cos(ea));
    }
    // Position in the orbit's own plane in units of the semi-major axis, x towards perihelion; the
    // next lines turn it by ω, the inclination and Ω.
    const double xp = std::cos(ea) - e;
    const double yp = std::sqrt(1.0 - e * e) * std::sin(ea);
    const double r_cos_u = el.semi_major_axis * (xp * std::cos(w) - yp * std::sin(w));
    const double r_sin_u = el.semi_major_axis * (yp * std::cos(w) + xp * std::sin(w));
    x = r_cos_u * std::cos(node) - r_sin_u * std::cos(i) * std::sin(node);
    y = r_cos_u * std::sin(node) + r_sin_u * std::cos(i) * std::cos(node);
    z = r_sin_u * std::sin(i);
}

void add_kepler_bodies(CalculationState& state, std::int16_t quaoar, std::int16_t sedna) {
    if (quaoar != 0) append_body(state, kQuaoarElements, glyph_quaoar);
    if (sedna != 0) append_body(state, kSednaElements, glyph_sedna);
}

}  // namespace velmorak
