/*
 * Converts between spherical positions in the state's lists and rectangular vectors, where a
 * change of origin is a plain subtraction. A geocentric position comes from taking the Earth's
 * vector from the body's and converting the difference back. ChartInstantKeeper saves the entries
 * that a light-time pass overwrites, so it must be built before the pass and restored after it.
 */
#include "core/planet_vectors.h"

#include "core/angles.h"
#include "core/legacy_numeric.h"

#include <cmath>

namespace velmorak {


namespace {

void vector_from_spherical(double l, double b, double r, Vector3& v) {
    v[0] = std::cos(l) * r * std::cos(b);
    v[1] = std::sin(l) * r * std::cos(b);
    v[2] = std::sin(b) * r;
}

}  // namespace

void helio_body_vector(const CalculationState& state, int body, Vector3& vector) {
    check_list_entry(body, kHelioSize);
    const auto& lists = state.position_lists;
    vector_from_spherical(lists.helio_longitudes[body], lists.helio_latitudes[body],
                          lists.helio_distances[body], vector);
}

void earth_helio_vector(const CalculationState& state, Vector3& vector) {
    vector_from_spherical(state.earth_lbr[0], state.earth_lbr[1], state.earth_lbr[2], vector);
}

void spherical_from_vector(const Vector3& v, double& longitude, double& latitude, double& distance) {
    distance = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    longitude = arc_tangent_2(v[1], v[0]);
    if (distance == 0.0) {
        // A body at the observer has no direction: report it on the ecliptic.
        latitude = 0.0;
        return;
    }
    const double s = v[2] / distance;
    // Rounding can carry the ratio slightly past 1 or -1, where the arcsine is undefined, so the
    // poles are set directly.
    if (s >= 1.0) {
        latitude = kHalfPi;
    } else if (s <= -1.0) {
        latitude = -kHalfPi;
    } else {
        latitude = arc_sine(s);
    }
}

void store_geocentric_from_vector(CalculationState& state, int body, const Vector3& vector) {
    check_list_entry(body, kGeoSize);
    auto& lists = state.position_lists;
    spherical_from_vector(vector, lists.geo_longitudes[body], lists.geo_latitudes[body],
                          lists.geo_distances[body]);
}

// Copies the values at construction. There is no destructor to put them back, so restore must be
// called explicitly, and the state must outlive this object because it is held by reference.
ChartInstantKeeper::ChartInstantKeeper(CalculationState& state, int helio_entry)
    : state_(state), entry_(helio_entry), earth_(state.earth_lbr) {
    check_list_entry(helio_entry, kHelioSize);
    const auto& lists = state.position_lists;
    longitude_ = lists.helio_longitudes[helio_entry];
    latitude_ = lists.helio_latitudes[helio_entry];
    distance_ = lists.helio_distances[helio_entry];
}

void ChartInstantKeeper::restore() {
    auto& lists = state_.position_lists;
    lists.helio_longitudes[entry_] = longitude_;
    lists.helio_latitudes[entry_] = latitude_;
    lists.helio_distances[entry_] = distance_;
    state_.earth_lbr = earth_;
}

void geocentric_from_heliocentric(CalculationState& state, int body) {
    Vector3 earth;
    Vector3 planet;
    earth_helio_vector(state, earth);
    helio_body_vector(state, body, planet);
    for (int i = 0; i < 3; ++i) planet[i] = planet[i] - earth[i];
    // The geocentric list is shifted by one: heliocentric entry 2 is stored as geocentric entry 3.
    // Both the body and earth_lbr must already hold positions for the wanted instants.
    store_geocentric_from_vector(state, body + 1, planet);
}

}  // namespace velmorak
