/*
 * Computes the twelve house cusps, ascendant and midheaven from sidereal time, latitude and
 * obliquity. calculate_houses packs the inputs into a HouseFrame, finds the two angles, and lets
 * one function per house system fill c[1] to c[12] in radians. Those functions may leave values
 * beyond a full turn, because the zodiac offset and the reduction to one turn come afterwards. The
 * options for direction, start and half-turn are applied last, in that order, and change the cusps
 * but not the stored ascendant and midheaven.
 */
#include "core/houses.h"

#include <cmath>
#include <optional>

#include "core/angles.h"
#include "core/calculation_state.h"
#include "core/legacy_numeric.h"

namespace velmorak {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308238;

// The Placidus iteration stops once a pass moves the cusp by less than this many
// degrees, or after this many passes.
constexpr double kPlacidusTolerance = 1e-7;
constexpr int kPlacidusPassLimit = 1000;

// The place and moment in the form the cusp formulas need; e is the obliquity in radians, se and
// ce its sine and cosine.
struct HouseFrame {
    double ramc;   // radians
    double phi;    // radians
    double t_phi;  // tan phi
    double e, se, ce;
};

// Ecliptic longitude where the circle through the point theta of the equator (measured
// from the RAMC-based origin) with pole tangent t meets the ecliptic.
double cusp_longitude(const HouseFrame& f, double theta, double t) {
    return arc_tangent_2(std::sin(theta), std::cos(theta) * f.ce - t * f.se);
}

// Distance of cusp k from the meridian along the equator: 360° for cusp 10, 390° (that is 30°) for
// 11, 90° for 1.
double a_k(int k) { return (30 * k + 60) * kDegToRad; }

void set_four_angles(std::array<double, 13>& c, double ascendant, double midheaven) {
    c[10] = midheaven;
    c[4] = c[10] + kPi;
    c[1] = ascendant;
    c[7] = c[1] + kPi;
}

// With pole tangent 0 each cusp is the ecliptic point of equal right ascension. Cusps 1 and 7 stay
// equatorial divisions, so cusp 1 generally differs from the ascendant.
void meridian_cusps(std::array<double, 13>& c, const HouseFrame& f, double midheaven) {
    for (int k = 1; k <= 12; ++k) c[k] = cusp_longitude(f, f.ramc + a_k(k), 0.0);
    c[10] = midheaven;
    c[4] = c[10] + kPi;
}

// The pole grows from the meridian to the horizon: sin(a_k) is 0 at cusp 10, which gives the
// midheaven, 0.5 at cusp 11, and 1 at cusp 1, which gives the ascendant.
void regiomontanus_cusps(std::array<double, 13>& c, const HouseFrame& f) {
    for (int k = 1; k <= 12; ++k) c[k] = cusp_longitude(f, f.ramc + a_k(k), std::sin(a_k(k)) * f.t_phi);
}

// Trisects the two quadrants beside the ascendant in longitude. With midheaven 0° and ascendant
// 100°, q is 33.3° and r is 26.7°, so cusp 11 falls at 33.3° and cusp 2 at 126.7°. Writes all
// twelve cusps, which the Placidus fallback relies on.
void porphyry_cusps(std::array<double, 13>& c, double ascendant, double midheaven) {
    double q = ascendant - midheaven;
    if (q < 0) q += kTwoPi;
    q /= 3.0;
    c[5] = (kPi + midheaven) + q;
    c[6] = (kPi + midheaven) + 2.0 * q;
    double r = (kPi + midheaven) - ascendant;
    if (r < 0) r += kTwoPi;
    if (r > kTwoPi) r -= kTwoPi;
    r /= 3.0;
    for (int k = 1; k <= 3; ++k) c[k + 1] = k * r + ascendant;
    c[1] = ascendant;
    for (int k = 1; k <= 6; ++k) c[k + 6] = c[k] + kPi;
}

// Cusp 10 becomes the ascendant plus 270°, replacing the midheaven; set_four_angles must not
// follow, as it would break the equal spacing.
void equal_cusps(std::array<double, 13>& c, double ascendant) {
    c[1] = ascendant;
    for (int k = 2; k <= 12; ++k) c[k] = ((k - 1) * kPi) / 6.0 + ascendant;
}

void morinus_cusps(std::array<double, 13>& c, const HouseFrame& f) {
    for (int k = 1; k <= 12; ++k) {
        const double h = f.ramc + a_k(k);
        c[k] = arc_tangent_2(std::sin(h) * f.ce, std::cos(h));
    }
}

void koch_cusps(std::array<double, 13>& c, const HouseFrame& f) {
    // Ascensional difference of the MC degree at the place's pole.
    const double d_mc = arc_sine(std::sin(f.ramc) * f.t_phi * std::tan(f.e));
    for (int k = 1; k <= 12; ++k) {
        // The factor runs from -1 to just under 1 in each half turn: a = 0° gives -1, 30° gives
        // -2/3, 90° gives 0 and 180° starts again at -1 with the pole's sign reversed.
        const double a = modulo_360(30.0 * k + 60.0);
        double s, factor;
        if (a < 180.0) {
            s = 1.0;
            factor = a / 90.0 - 1.0;
        } else {
            s = -1.0;
            factor = a / 90.0 - 3.0;
        }
        const double theta =
            ((f.ramc * kDegreesPerRadian + a) + (factor * d_mc) * kDegreesPerRadian) * kDegToRad;
        c[k] = cusp_longitude(f, theta, s * f.t_phi);
    }
}

// Longitude where the pole circle of pole p through oblique ascension h meets the
// ecliptic, in [0, 2π): with M = atan(tan p / cos h), tan λ = cos M tan h / cos(M + e),
// taken in the half turn of h. Written with the two-argument arc tangent of the
// same ratio, sin h / (cos h cos e - tan p sin e), so that h at a quarter or three
// quarters of a turn gives the limit instead of dividing by a vanishing cosine.
double pole_circle_longitude(const HouseFrame& f, double h, double p) {
    double lam = modulo_floor(arc_tangent_2(std::sin(h), std::cos(h) * f.ce - std::tan(p) * f.se), kPi);
    if (std::sin(h) < 0) lam += kPi;
    return lam;
}

void topocentric_cusps(std::array<double, 13>& c, const HouseFrame& f) {
    const double p1 = std::atan(f.t_phi / 3.0);
    const double p2 = std::atan((2.0 * f.t_phi) / 3.0);
    const double h1 = 30.0 * kDegToRad + f.ramc;
    const double h2 = 30.0 * kDegToRad + h1;
    const double h3 = 60.0 * kDegToRad + h2;
    const double h4 = 30.0 * kDegToRad + h3;
    // h1 and h2 belong to cusps 11 and 12, so half a turn is added for the opposite cusps 5 and 6.
    // The loop below also reads c[1] and c[4], which the caller has already set.
    c[5] = pole_circle_longitude(f, h1, p1) + kPi;
    c[6] = pole_circle_longitude(f, h2, p2) + kPi;
    c[2] = pole_circle_longitude(f, h3, p2);
    c[3] = pole_circle_longitude(f, h4, p1);
    for (int k = 1; k <= 6; ++k) c[k + 6] = c[k] + kPi;
}

// One Placidus semi-arc iteration; no value when the semi-arc does not exist.
std::optional<double> placidus_cusp(const HouseFrame& f, double start_degrees, double divisor, bool above) {
    // r is the right ascension of the cusp, refined each pass from the semi-arc u at its own
    // declination. Above the horizon a part of u is counted from the meridian, below it back from
    // the lower meridian. On the equator u is 90°, so cusp 11 lies at 90 / 3 = 30° and cusp 2 at
    // 180 - 90 / 1.5 = 120°, exactly the starting values.
    double r = start_degrees * kDegToRad + f.ramc;
    for (int pass = 0; pass < kPlacidusPassLimit; ++pass) {
        const double x = (above ? -1.0 : 1.0) * std::sin(r) * std::tan(f.e) * f.t_phi;
        // Written as a negation so that a NaN also ends the iteration.
        if (!(std::fabs(x) < 1.0)) return std::nullopt;
        const double u = arc_cosine(x);
        const double next = above ? u / divisor + f.ramc : (f.ramc + kPi) - u / divisor;
        const double delta = (next - r) / kDegToRad;
        r = next;
        if (std::fabs(delta) < kPlacidusTolerance) return arc_tangent_2(std::sin(r), std::cos(r) * f.ce);
    }
    return std::nullopt;
}

bool placidus_cusps(std::array<double, 13>& c, const HouseFrame& f) {
    struct Row { int cusp; double start, divisor; bool above; };
    static constexpr Row rows[] = {{11, 30.0, 3.0, true}, {12, 60.0, 1.5, true},
                                   {2, 120.0, 1.5, false}, {3, 150.0, 3.0, false}};
    for (const Row& row : rows) {
        const std::optional<double> cusp = placidus_cusp(f, row.start, row.divisor, row.above);
        // Cusps already written stay in c; the caller's fallback overwrites them.
        if (!cusp) return false;
        c[row.cusp] = *cusp;
        c[(row.cusp + 5) % 12 + 1] = *cusp + kPi;  // 11->5, 12->6, 2->8, 3->9
    }
    return true;
}

void campanus_cusps(std::array<double, 13>& c, const HouseFrame& f) {
    for (int k = 1; k <= 12; ++k) {
        const double b = (60.000001 + 30 * k) * kDegToRad;
        // Projects equal 30° divisions of the prime vertical onto the equator: at latitude 60°,
        // 30° becomes atan(0.25 / 0.866) = 16.1°.
        const double p = arc_tangent_2(std::sin(b) * std::cos(f.phi), std::cos(b));
        c[k] = cusp_longitude(f, f.ramc + p, std::sin(p) * f.t_phi);
    }
}

}  // namespace

void calculate_houses(Houses& houses, double sidereal_time, double latitude,
                      const HouseOptions& options, const EclipticObliquity& obliquity,
                      double zodiac_offset, std::string_view moon_on_asc) {
    namespace hs = house_system_name;
    HouseFrame f{};
    f.e = obliquity.obliquity;
    f.se = obliquity.sin_obliquity;
    f.ce = obliquity.cos_obliquity;
    f.phi = latitude * kDegToRad;
    f.t_phi = std::tan(f.phi);
    f.ramc = (15.0 * sidereal_time) * kDegToRad;

    std::array<double, 13>& c = houses.house_cusps;
    c.fill(0.0);
    // Beyond the polar circle the polar system applies: with obliquity 23.44°, latitude 70 gives
    // -3.44 and latitude 60 gives 6.56. Latitude is in degrees here, the obliquity in radians.
    if (90.0 - f.e * kDegreesPerRadian - std::fabs(latitude) < 0)
        houses.houses_in_use = options.polar_house_system;
    else
        houses.houses_in_use = options.house_system;
    houses.house_count = 12;

    double mc = arc_tangent_2(std::sin(f.ramc), std::cos(f.ramc) * f.ce);
    if (mc < 0) mc += kTwoPi;
    houses.midheaven = mc;
    c[10] = mc;
    c[4] = c[10] + kPi;

    double asc = arc_tangent_2(std::cos(f.ramc), -std::sin(f.ramc) * f.ce - f.t_phi * f.se);
    if (asc < 0) asc += kTwoPi;
    houses.ascendant = asc;
    c[1] = asc;
    c[7] = c[1] + kPi;

    // A name that matches no branch leaves zeros in c except at cusps 1, 4, 7 and 10.
    const std::string_view system = houses.houses_in_use;
    if (system == hs::meridian) {
        meridian_cusps(c, f, mc);
    } else if (system == hs::regiomontanus) {
        regiomontanus_cusps(c, f);
        set_four_angles(c, asc, mc);
    } else if (system == hs::porphyry) {
        porphyry_cusps(c, asc, mc);
        set_four_angles(c, asc, mc);
    } else if (system == hs::equal) {
        equal_cusps(c, asc);
    } else if (system == hs::morinus) {
        morinus_cusps(c, f);
    } else if (system == hs::koch) {
        koch_cusps(c, f);
        set_four_angles(c, asc, mc);
    } else if (system == hs::topocentric) {
        topocentric_cusps(c, f);
        set_four_angles(c, asc, mc);
    } else if (system == hs::placidus) {
        if (!placidus_cusps(c, f)) {
            // No semi-arc at this latitude: fall back on the quadrant trisection.
            houses.houses_in_use = std::string(hs::porphyry);
            porphyry_cusps(c, asc, mc);
        }
        set_four_angles(c, asc, mc);
    } else if (system == hs::campanus) {
        campanus_cusps(c, f);
        set_four_angles(c, asc, mc);
    }

    houses.ascendant = modulo_two_pi(houses.ascendant + zodiac_offset);
    houses.midheaven = modulo_two_pi(houses.midheaven + zodiac_offset);
    for (int k = 1; k <= 12; ++k) c[k] = modulo_two_pi(zodiac_offset + c[k]);

    // Mirrors the numbering about cusp 1: 2 and 12 change places, as do 4 and 10, while 7 stays.
    if (options.house_direction == 0) {
        const std::array<double, 13> old = c;
        for (int k = 2; k <= 12; ++k) c[k] = old[14 - k];
    }

    if (options.house_start == 1) {
        // Taken before the loop, which moves both cusps it is measured from; every cusp then
        // shifts by the same half width.
        const double w = signed_difference_rad(c[2], c[1]);
        for (int k = 1; k <= 12; ++k) c[k] -= w / 2.0;
    } else if (options.house_start == 2) {
        // Each cusp shifts by half its own house, so the copy is needed: cusp 12 reads cusp 1,
        // which has already moved.
        const std::array<double, 13> old = c;
        for (int k = 1; k <= 12; ++k) c[k] = old[k] + signed_difference_rad(old[k], old[k % 12 + 1]) / 2.0;
    }

    // The cusps are not reduced to one turn again after these shifts.
    if (options.house_type == 0 && moon_on_asc == "Des")
        for (int k = 1; k <= 12; ++k) c[k] += kPi;
}

// The obliquity and zodiac offset already stored in the state must belong to the moment of
// sidereal_time.
void calculate_houses(CalculationState& state, double sidereal_time, double latitude,
                      const HouseOptions& options, std::string_view moon_on_asc) {
    const EclipticObliquity obliquity{state.obliquity, state.sin_obliquity, state.cos_obliquity};
    calculate_houses(state.houses, sidereal_time, latitude, options, obliquity, state.true_equinox_zodiac_offset,
                     moon_on_asc);
}

// The rotation that brings the ascendant to 180°: an ascendant of 30° gives 150°. It uses the
// stored ascendant, not cusp 1, which the options may have shifted.
double chart_rotation_angle(const Houses& houses) {
    if (houses.houses_in_use == house_system_name::none) return 0.0;
    return kPi - houses.ascendant;
}

}  // namespace velmorak
