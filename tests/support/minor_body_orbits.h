#pragma once
// The orbit of each minor body (Chiron and the four asteroids) as the reference ephemeris
// gives it at an instant: the longitude of the ascending node and the longitude of the
// perihelion (node plus argument of perihelion), osculating, heliocentric, referred to
// the mean ecliptic and equinox of the date, worked out here from the body's position and
// velocity. Also the body's heliocentric longitude, by which a test finds the entry a
// calculated chart lists the body under without the program's own tables of glyphs or
// constants. The program's mean elements follow these within a few degrees over the
// centuries around 2000 (the osculating orbits turn faster over millennia).

#include "core/calculation_state.h"
#include "core/chart_pipeline.h"
#include "core/legacy_numeric.h"
#include "core/time_calendar.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#ifdef VELMORAK_HAVE_SWE
#include <swephexp.h>

namespace velmorak::testing {

struct MinorBody {
    const char* name;
    int reference;  // the reference ephemeris's number of the body
};
inline constexpr MinorBody kMinorBodies[] = {
    {"Chiron", SE_CHIRON}, {"Juno", SE_JUNO}, {"Vesta", SE_VESTA}, {"Ceres", SE_CERES}, {"Pallas", SE_PALLAS}};

// 1 January of 1900, 1950, 2000, 2050 and 2100, 0h Universal Time (Julian days): the
// span where mean elements hold.
inline constexpr double kOrbitInstants[] = {2415020.5, 2433282.5, 2451544.5, 2469807.5, 2488069.5};
// How far a mean element may lie from the osculating one there, in degrees. A body's node
// or perihelion taken for another's, or an argument of perihelion for a longitude, lies
// tens of degrees away.
inline constexpr double kOrbitTolerance = 6.0;

// Degrees, of the date.
struct OsculatingOrbit {
    double longitude = 0.0;
    double node = 0.0;
    double perihelion = 0.0;
};

inline double degrees_in_turn(double degrees) {
    const double d = std::fmod(degrees, 360.0);
    return d < 0.0 ? d + 360.0 : d;
}

// The angle between two longitudes in degrees, 0 to 180.
inline double degrees_apart(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

// The orbit of the body at the Universal Time Julian day jd.
inline OsculatingOrbit osculating_orbit(int reference, double jd) {
    swe_set_ephe_path(const_cast<char*>(VELMORAK_SWE_EPHE_PATH));
    double x[6];
    char error[AS_MAXCH];
    const double jde = jd + swe_deltat(jd);
    if (swe_calc(jde, reference, SEFLG_SWIEPH | SEFLG_HELCTR | SEFLG_XYZ | SEFLG_SPEED | SEFLG_TRUEPOS | SEFLG_NONUT,
                 x, error) < 0) {
        throw std::runtime_error(error);
    }
    const double r[3] = {x[0], x[1], x[2]};
    const double v[3] = {x[3], x[4], x[5]};
    // The orbit's pole h = r x v and its eccentricity vector e = v x h / mu - r / |r|.
    const double h[3] = {r[1] * v[2] - r[2] * v[1], r[2] * v[0] - r[0] * v[2], r[0] * v[1] - r[1] * v[0]};
    const double mu = 0.01720209895 * 0.01720209895;  // the Sun's, in AU and days
    const double distance = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    const double vh[3] = {v[1] * h[2] - v[2] * h[1], v[2] * h[0] - v[0] * h[2], v[0] * h[1] - v[1] * h[0]};
    double e[3];
    for (int k = 0; k < 3; ++k) e[k] = vh[k] / mu - r[k] / distance;
    const double node = std::atan2(h[0], -h[1]);
    // The argument of perihelion: from the node to e, in the orbit's plane.
    const double n[3] = {std::cos(node), std::sin(node), 0.0};
    const double along = n[0] * e[0] + n[1] * e[1];
    const double ne[3] = {n[1] * e[2], -n[0] * e[2], n[0] * e[1] - n[1] * e[0]};
    const double pole = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    const double across = (ne[0] * h[0] + ne[1] * h[1] + ne[2] * h[2]) / pole;
    const double argument = std::atan2(across, along);
    OsculatingOrbit orbit;
    orbit.longitude = degrees_in_turn(std::atan2(r[1], r[0]) * kRadToDeg);
    orbit.node = degrees_in_turn(node * kRadToDeg);
    orbit.perihelion = degrees_in_turn((node + argument) * kRadToDeg);
    return orbit;
}

// A birth at Greenwich at 0h Universal Time of the Gregorian date of jd.
inline ChartSlotColumns greenwich_slot(double jd) {
    const CalendarDate date = jd_to_date(jd, "G");
    ChartSlotColumns s;
    const std::pair<int, std::string> fields[] = {
        {1, "Birth"}, {4, "Test"}, {6, "Greenwich"}, {7, "51"}, {8, "N"}, {9, "28"}, {10, "0"}, {11, "0"},
        {12, "W"}, {13, "0"}, {14, "0"}, {15, std::to_string(static_cast<int>(date.day))},
        {16, std::to_string(date.month)}, {17, std::to_string(date.year)}, {18, "G"}, {19, "0"}, {20, "0"},
        {21, "0"}, {22, "0"}, {23, "GMT"}, {24, "Z"}, {25, "0"}, {26, "W"}, {27, "0"}, {28, "0"}, {45, "Asc"}};
    for (const auto& [column, value] : fields) s[static_cast<std::size_t>(column)] = value;
    return s;
}

// The heliocentric entry of the state's lists nearest to that longitude (degrees of the
// date, the zodiac offset left out), within a tenth of a degree; 0 when there is none.
inline int helio_entry_at(const CalculationState& state, double longitude) {
    const PositionLists& p = state.position_lists;
    int found = 0;
    double nearest = 0.1;
    for (int k = 1; k <= p.helio_count; ++k) {
        const double apart = degrees_apart(
            (p.helio_longitudes[static_cast<std::size_t>(k)] - state.zodiac_offset) * kRadToDeg, longitude);
        if (apart < nearest) {
            nearest = apart;
            found = k;
        }
    }
    return found;
}

}  // namespace velmorak::testing

#endif
