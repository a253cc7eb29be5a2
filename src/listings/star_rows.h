#pragma once
// The rows of the three star listings for one star (and, in the aspect listings, one
// body) over the kept charts: where the star stood on the horizon, at the zenith or
// at the nadir; which body stood within the star's orb in longitude and latitude
// taken together; which aspect of the listings aspect set a body made with the star
// in longitude. Each chart gives at most one row.

#include "data/star_choice.h"
#include "listings/star_charts.h"

#include <optional>
#include <string>
#include <vector>

namespace velmorak {

struct AspectSet;

enum class StarListingKind { horizon = 1, long_lat = 2, longitude = 3 };

// One row: the chart's event columns and the cells of its listing.
struct StarRow {
    std::string event, name, date;
    double key = 0.0;
    std::string star_position;   // horizon: azimuth; aspects: the star's longitude
    std::string star_latitude;   // horizon: altitude; long/lat: the star's latitude
    std::string body_position;   // the body's longitude
    char retrograde = ' ';
    std::string body_latitude;   // long/lat listing
    std::string orb;             // horizon: distance from horizon or zenith; aspects: separation/deviation
    std::string aspect_glyph;    // longitude listing
};

// The horizon and zenith test: a row when |altitude| is under the orb (d = the
// altitude) or over 90 degrees less the orb (d = 90 degrees less |altitude|, negative
// at the nadir). Both in radians; the orb taken as a single.
std::optional<double> horizon_distance(double altitude, float orb_radians);

// The longitude-and-latitude separation sqrt(dl^2 + db^2) in radians, a hit when it
// is (as a single) strictly under the orb.
double long_lat_separation(double star_longitude, double star_latitude, double body_longitude,
                           double body_latitude);

// The first aspect of the set the star's separation from the body (star minus body,
// 0 to 360 degrees) makes within the star's orb: its number (0 none) and deviation.
struct StarAspect {
    int aspect = 0;
    float deviation = 0.0f;
};
StarAspect star_aspect(double separation_degrees, const AspectSet& aspects, float orb);

// What a collection reads besides the charts.
struct StarRowContext {
    const StarCharts& charts;
    const AspectSet* aspects = nullptr;  // the longitude listing
    bool actual_position = false;
    bool sign_mode = true;
    // The orb of this star under the listing's orb set, degrees (0: no rows).
    float orb = 0.0f;
};

// The rows of a star (horizon) or a star and body (the two aspect listings), in
// chart order. star_body is the body's place in star_bodies().
std::vector<StarRow> collect_star_rows(StarListingKind kind, const StarEntry& star, std::size_t star_body,
                                       const StarRowContext& context, CalculationState& scratch);

// Ascending keys, equal keys in collection order.
void sort_star_rows(std::vector<StarRow>& rows);

// The star data line of the page headings: "m:  2.1  M: -0.6  Spectra: K5 III  ly:  65  L:  150";
// the short form (without M, ly and L) when short_form.
std::string star_data_line(const StarEntry& star, bool short_form);

}  // namespace velmorak
