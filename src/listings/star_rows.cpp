/*
 * Tests one star against each kept chart in turn and turns the hits into display-ready rows.
 * collect_star_rows places the star for the chart, passes the figures to the test of the listing
 * kind, and formats a row only when that test succeeds. Angles are computed in radians, except
 * that the longitude listing matches aspects in degrees. Rows come out in chart order with a
 * numeric key beside their text, and sort_star_rows orders them by that key afterwards.
 */
#include "listings/star_rows.h"

#include "core/angle_text.h"
#include "core/angles.h"
#include "core/horizon.h"
#include "core/legacy_numeric.h"
#include "data/aspect_set.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmorak {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308238;
constexpr double kQuarter = kPi / 2.0;

}  // namespace

// The zenith test runs second and overwrites a horizon hit, so it wins when an orb above 45
// degrees lets both hold. With an orb of 2 degrees, altitude 89 gives 1, altitude -89 gives -1 and
// altitude -1 stays -1.
std::optional<double> horizon_distance(double altitude, float orb_radians) {
    std::optional<double> d;
    if (std::fabs(static_cast<float>(altitude)) < orb_radians) d = altitude;
    if (std::fabs(altitude) > kQuarter - orb_radians) {
        d = kQuarter - std::fabs(altitude);
        if (altitude < 0.0) d = -*d;
    }
    return d;
}

// Treats longitude and latitude as flat coordinates, without shrinking longitude by the cosine of
// the latitude: differences of 3 and 4 degrees give 5 at any latitude.
double long_lat_separation(double star_longitude, double star_latitude, double body_longitude,
                           double body_latitude) {
    const double dl = signed_difference_rad(star_longitude, body_longitude);
    const double db = signed_difference_rad(star_latitude, body_latitude);
    return std::sqrt(dl * dl + db * db);
}

// Set order decides, not closeness: where orbs overlap, the earlier aspect is returned even if a
// later one is nearer.
StarAspect star_aspect(double separation_degrees, const AspectSet& aspects, float orb) {
    // Aspect numbers start at 1 because 0 means no aspect; the size test keeps a count larger than
    // the angle table from reading past its end.
    for (int k = 1; k <= aspects.aspect_count && static_cast<std::size_t>(k) < aspects.aspect_angles.size(); ++k) {
        const float angle = aspects.aspect_angles[static_cast<std::size_t>(k)];
        float d = static_cast<float>(separation_degrees - angle);
        if (std::fabs(d) <= orb) return {k, d};
        // The same aspect on the other side of the circle: for 90 degrees, a separation of 268
        // gives 268 - 360 + 90 = -2.
        d = static_cast<float>((separation_degrees - 360.0) + angle);
        if (std::fabs(d) <= orb) return {k, d};
    }
    return {};
}

std::string star_data_line(const StarEntry& star, bool short_form) {
    const StarParallaxFigures figures = star_parallax_figures(star);
    std::string line = "m: " + star_number_text(star.magnitude);
    if (!short_form) line += "  M: " + star_number_text(figures.absolute_magnitude);
    line += "  Spectra: " + star.spectral_type + " " + star.luminosity_class;
    if (!short_form) {
        line += "  ly: " + star_number_text(figures.distance) + "  L: " + star_number_text(figures.luminosity);
    }
    return line;
}

std::vector<StarRow> collect_star_rows(StarListingKind kind, const StarEntry& star, std::size_t star_body,
                                       const StarRowContext& context, CalculationState& scratch) {
    std::vector<StarRow> rows;
    if (context.orb == 0.0f || !star.has_position()) return rows;
    // This return lets the longitude branch dereference context.aspects without a further null
    // test.
    if (kind == StarListingKind::longitude && (context.aspects == nullptr || context.aspects->aspect_count == 0))
        return rows;
    const StarJ2000 j2000{*star.right_ascension, *star.declination, *star.pm_ra, *star.pm_dec};
    const StarCharts& charts = context.charts;
    const float orb_radians = static_cast<float>(context.orb * 0.017453292519943278);
    for (std::size_t c = 0; c < charts.charts.size(); ++c) {
        const StarChart& chart = charts.charts[c];
        const StarChartBody* body = nullptr;
        if (kind != StarListingKind::horizon) {
            body = charts.body(c, star_body);
            // A chart without a usable position for this body gives no row; the horizon listing
            // never looks up star_body.
            if (body == nullptr || !body->found) continue;
        }
        const EclipticPlace place = star_place_at(chart, j2000, context.actual_position, scratch);
        StarRow row;
        if (kind == StarListingKind::horizon) {
            // The horizon does not depend on the zodiac: the true-equinox longitude.
            const HorizonFrame frame{chart.sin_obliquity, chart.cos_obliquity, chart.sidereal_time,
                                     chart.place_latitude};
            double azimuth = 0.0, altitude = 0.0;
            // Uses the scratch that star_place_at was just given for this chart, so the two calls
            // must keep this order.
            ecliptic_to_horizontal(frame, true_equinox_longitude(scratch, place.longitude), place.latitude, azimuth,
                                   altitude);
            const std::optional<double> d = horizon_distance(altitude, orb_radians);
            if (!d) continue;
            row.star_position = format_longitude_dms(azimuth);
            row.star_latitude = format_latitude_compact(altitude);
            row.orb = format_signed_angle_dms(*d);
            row.key = modulo_360_single(static_cast<float>(azimuth * kDegreesPerRadian));
        } else if (kind == StarListingKind::long_lat) {
            const double s = long_lat_separation(place.longitude, place.latitude, body->longitude, body->latitude);
            // Strictly under the orb, whereas star_aspect also accepts a deviation equal to it.
            // The negated form drops a NaN separation too.
            if (!(static_cast<float>(s) < orb_radians)) continue;
            row.key = s;
            row.star_position = format_zodiac_position_dm(place.longitude, context.sign_mode);
            row.star_latitude = format_latitude_compact(place.latitude);
            row.body_position = format_zodiac_position_dm(body->longitude, context.sign_mode);
            row.body_latitude = format_latitude_compact(body->latitude);
            row.retrograde = body->retrograde;
            row.orb = format_longitude_dms(s);
        } else {
            double s = signed_difference_rad(place.longitude, body->longitude);
            // Moves a negative difference into the 0 to 360 range star_aspect expects: -10 degrees
            // becomes 350.
            if (s < 0.0) s += kTwoPi;
            const double degrees = s * kDegreesPerRadian;
            const StarAspect aspect = star_aspect(degrees, *context.aspects, context.orb);
            if (aspect.aspect == 0) continue;
            // The key is the full separation, not the deviation, so sorting brings rows of like
            // separation together. Keys are degrees here and in the horizon listing but radians in
            // the long/lat one, so rows of different kinds don't sort together meaningfully.
            row.key = degrees;
            row.star_position = format_zodiac_position_dm(place.longitude, context.sign_mode);
            row.body_position = format_zodiac_position_dm(body->longitude, context.sign_mode);
            row.retrograde = body->retrograde;
            row.orb = format_signed_deg_min(aspect.deviation);
            const auto k = static_cast<std::size_t>(aspect.aspect);
            // A set with fewer glyphs than aspects shows a blank instead of reading past the end.
            row.aspect_glyph = k < context.aspects->aspect_set_glyphs.size() ? context.aspects->aspect_set_glyphs[k]
                                                                             : std::string(" ");
        }
        row.event = chart.event;
        row.name = chart.name;
        row.date = chart.date;
        rows.push_back(std::move(row));
    }
    return rows;
}

void sort_star_rows(std::vector<StarRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const StarRow& a, const StarRow& b) { return a.key < b.key; });
}

}  // namespace velmorak
