/*
 * Turns each catalogue star into one new entry in each of the four position lists. A star's J2000
 * place is first carried to the date; the heliocentric and lemnicentric lists take that mean
 * place, while the geocentric list also takes aberration and the frame shift. The Sun's longitude
 * must already stand in geocentric entry 1, because the aberration is computed from it.
 */
#include "core/chart_stars.h"

#include "core/coordinates.h"
#include "core/star_position.h"
#include "core/legacy_numeric.h"

#include <cmath>

namespace velmorak {

void add_chart_stars(CalculationState& state, const ChartStarsView& stars, bool actual_position) {
    auto& p = state.position_lists;
    for (int i = 1; i <= stars.chart_star_count; ++i) {
        const auto& coordinates = (*stars.chart_star_coordinates)[i];
        const auto& data = (*stars.chart_star_data)[i];
        const StarJ2000 star{coordinates[1], coordinates[2], static_cast<double>(data[3]),
                             static_cast<double>(data[4])};
        const EclipticPlace mean = star_mean_place_of_date(state, star);
        const double l = mean.longitude;
        const double b = mean.latitude;
        // The next index is checked before the count is raised, here and for the lists below, so a
        // check that throws leaves this count on the last filled entry.
        check_list_entry(p.geo_count + 1, kGeoSize);
        ++p.geo_count;
        double apparent_l = l;
        double apparent_b = b;
        if (!actual_position) {
            // The Sun's longitude from the true equinox, whatever the zodiac.
            add_annual_aberration(state.time.time_te[0], p.geo_longitudes[1] - state.true_equinox_zodiac_offset,
                                  apparent_l, apparent_b);
        }
        // With actual_position set both differences are 0, and the geocentric longitude is the
        // mean one plus the frame shift and zodiac offset.
        const double dl = apparent_l - l;
        const double db = apparent_b - b;
        const std::string& glyph = (*stars.chart_star_glyphs)[i];
        p.geo_longitudes[p.geo_count] = l + dl + geocentric_frame_shift(state) + state.zodiac_offset;
        p.geo_latitudes[p.geo_count] = b + db;
        p.geo_glyphs[p.geo_count] = glyph;
        check_list_entry(p.display_count + 1, kDisplaySize);
        ++p.display_count;
        p.display_longitudes[p.display_count] = p.geo_longitudes[p.geo_count];
        p.display_glyphs[p.display_count] = glyph;
        check_list_entry(p.helio_count + 1, kHelioSize);
        ++p.helio_count;
        p.helio_longitudes[p.helio_count] = l + state.zodiac_offset;
        p.helio_latitudes[p.helio_count] = b;
        p.helio_glyphs[p.helio_count] = glyph;
        check_list_entry(p.lemni_count + 1, kLemniSize);
        ++p.lemni_count;
        p.lemni_longitudes[p.lemni_count] = l + state.zodiac_offset;
        p.lemni_latitudes[p.lemni_count] = b;
        p.lemni_glyphs[p.lemni_count] = glyph;
    }
}

}  // namespace velmorak
