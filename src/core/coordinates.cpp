/*
 * Converts directions between coordinate systems by spherical trigonometry: angles around the
 * circle come from a two-argument arctangent, which keeps the quadrant, and latitudes and
 * declinations from an arcsine. Conversions of date read the obliquity, the sidereal time or the
 * powers of time from the calculation state, which must be set first; the J2000 conversion needs
 * no state. The lemnicentric rotation works on vectors instead and rewrites the list entries in
 * place.
 */
#include "core/coordinates.h"

#include "core/angles.h"
#include "core/legacy_numeric.h"
#include "core/planet_vectors.h"

#include <cmath>

namespace velmorak {

namespace {

constexpr double kArcsecondToRad = kDegToRad / 3600.0;

void equatorial_to_ecliptic(double sin_e, double cos_e, double ra, double dec, double& longitude,
                            double& latitude) {
    // Both arguments are the true components divided by cos(dec), which is not negative, so the
    // quadrant stays right. A point at right ascension 90° and declination 0 gets longitude 90°
    // and latitude minus the obliquity.
    longitude = arc_tangent_2(std::sin(ra) * cos_e + std::tan(dec) * sin_e, std::cos(ra));
    latitude = arc_sine(std::sin(dec) * cos_e - std::cos(dec) * sin_e * std::sin(ra));
}

}  // namespace

void convert_ecliptic_to_equatorial(const CalculationState& state, const double& longitude,
                                    const double& latitude, double& right_ascension, double& declination) {
    const double sin_e = state.sin_obliquity;
    const double cos_e = state.cos_obliquity;
    const double ra = arc_tangent_2(std::sin(longitude) * cos_e - std::tan(latitude) * sin_e, std::cos(longitude));
    const double dec = arc_sine(std::sin(latitude) * cos_e + std::cos(latitude) * sin_e * std::sin(longitude));
    // Written only after both results exist, so a caller may pass the same variables as input and
    // output.
    right_ascension = ra;
    declination = dec;
}

void convert_equatorial_to_ecliptic(const CalculationState& state, const double& right_ascension,
                                    const double& declination, double& longitude, double& latitude) {
    double l = 0.0;
    double b = 0.0;
    equatorial_to_ecliptic(state.sin_obliquity, state.cos_obliquity, right_ascension, declination, l, b);
    longitude = l;
    latitude = b;
}

void convert_equatorial_to_ecliptic_j2000(const double& right_ascension, const double& declination,
                                          double& longitude, double& latitude) {
    const double e = kObliquityJ2000Degrees * kDegToRad;
    double l = 0.0;
    double b = 0.0;
    equatorial_to_ecliptic(std::sin(e), std::cos(e), right_ascension, declination, l, b);
    longitude = l;
    latitude = b;
}

void convert_horizontal_to_equatorial(const CalculationState& state, double place_latitude,
                                      const double& azimuth, const double& altitude,
                                      double& right_ascension, double& declination) {
    const double phi = place_latitude;
    const double a = azimuth;
    const double h = altitude;
    const double dec = arc_sine(std::sin(phi) * std::sin(h) + std::cos(phi) * std::cos(h) * std::cos(a));
    // Both arguments carry the common factor cos(phi)·cos(dec), which cancels in the angle away
    // from the poles. An object due east on the horizon at latitude 0 has declination 0 and hour
    // angle -90°, hence a right ascension 90° ahead of the sidereal time.
    const double hour_angle =
        arc_tangent_2(-std::cos(h) * std::cos(phi) * std::sin(a), std::sin(h) - std::sin(phi) * std::sin(dec));
    declination = dec;
    right_ascension = state.time.local_sidereal_time * 15.0 * kDegToRad - hour_angle;
}

void precess_ecliptic_from_j2000(const CalculationState& state, double& longitude, double& latitude) {
    const double t = state.time.time_te[0];
    const double t2 = state.time.time_te[1];
    const double t3 = state.time.time_te[2];
    const double eta = (47.0029 * t - 0.03302 * t2 + 0.00006 * t3) * kArcsecondToRad;
    const double pi_node = 174.876384 * kDegToRad + (-869.8089 * t + 0.03536 * t2) * kArcsecondToRad;
    const double p = (5029.0966 * t + 1.11113 * t2 - 0.000006 * t3) * kArcsecondToRad;
    const double l = longitude;
    const double b = latitude;
    const double a_term = std::cos(eta) * std::cos(b) * std::sin(pi_node - l) - std::sin(eta) * std::sin(b);
    const double b_term = std::cos(b) * std::cos(pi_node - l);
    const double c_term = std::cos(eta) * std::sin(b) + std::sin(eta) * std::cos(b) * std::sin(pi_node - l);
    // At t = 0 both eta and p vanish, the arctangent gives pi_node - l, and the input longitude
    // comes back, up to whole turns. At t = 1 p is 5030.2 arcseconds, about 1.397°.
    longitude = p + pi_node - arc_tangent_2(a_term, b_term);
    latitude = arc_sine(c_term);
}

void rotate_lemnicentric_list(CalculationState& state, float& a, float& b, float& c,
                              std::int16_t chart_star_count, std::int16_t fixed_point_count) {
    // The caller's variables are overwritten, so they must be loaded with degrees again before
    // another call.
    a = static_cast<float>(a * kDegToRad);
    b = static_cast<float>(b * kDegToRad);
    c = static_cast<float>(c * kDegToRad);
    const double ca = std::cos(a), sa = std::sin(a);
    const double cb = std::cos(b), sb = std::sin(b);
    const double cc = std::cos(c), sc = std::sin(c);
    // The turn by c acts first and the turn by a last. With b = 0 the two add up: a = 30° and c =
    // 20° move a longitude by 50°.
    const double r[3][3] = {
        {ca * cb * cc - sa * sc, -ca * cb * sc - sa * cc, ca * sb},
        {sa * cb * cc + ca * sc, -sa * cb * sc + ca * cc, sa * sb},
        {-sb * cc, sb * sc, cb},
    };
    auto& lists = state.position_lists;
    // A list of 14 entries with 3 stars and 1 fixed point leaves entries 1 to 10 to turn; both
    // counts must match what was appended.
    const int bodies = lists.lemni_count - chart_star_count - fixed_point_count;
    for (int i = 1; i <= bodies; ++i) {
        check_list_entry(i, kLemniSize);
        const double l = lists.lemni_longitudes[i];
        const double lat = lists.lemni_latitudes[i];
        const double dist = lists.lemni_distances[i];
        const Vector3 v = {dist * std::cos(l) * std::cos(lat), dist * std::sin(l) * std::cos(lat), dist * std::sin(lat)};
        Vector3 turned{};
        for (int row = 0; row < 3; ++row) turned[row] = r[row][0] * v[0] + r[row][1] * v[1] + r[row][2] * v[2];
        spherical_from_vector(turned, lists.lemni_longitudes[i], lists.lemni_latitudes[i], lists.lemni_distances[i]);
    }
}

}  // namespace velmorak
